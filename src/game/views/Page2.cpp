/*
 * Builds the accessories page from a table of six categories and turns a chosen panel entry into a
 * change on the shared cat. The order of that table is a contract: the click handlers in the
 * header pass 0 to 5 as positions in it, and the random draw counts its choices the same way. An
 * entry's group name, not its position, decides which call on the cat applies it. Both arrows
 * reset the panel before they change the page.
 */
#include "views/Page2.h"

#include "classes/Globals.h"
#include "classes/Images.h"
#include "parts/popupResetCat2.h"
#include "views/Cat.h"
#include "views/MainView.h"

namespace {

// Append or reorder here only together with the numbers in the header's click handlers and the
// layers in drawChoice.
std::vector<CategoryScreen::Category> accessoryCategories() {
    std::vector<CategoryScreen::Category> c;
    c.push_back({"btnPnlHats", "btnHatOn", "imgHatOn", "btnHatOff", "imgHatOff",
                 std::make_unique<service_hats>()});
    c.push_back({"btnPnlTattoos", "btnTattooOn", "imgTattooOn", "btnTattooOff", "imgTattooOff",
                 std::make_unique<service_tattoos>()});
    c.push_back({"btnPnlCollars", "btnCollarOn", "imgCollarOn", "btnCollarOff", "imgCollarOff",
                 std::make_unique<service_collars>()});
    c.push_back({"btnPnlSunglasses", "btnSunglassesOn", "imgSunglassesOn", "btnSunglassesOff",
                 "imgSunglassesOff", std::make_unique<service_sunglasses>()});
    c.push_back({"btnPnlShoes", "btnShoesOn", "imgShoesOn", "btnShoesOff", "imgShoesOff",
                 std::make_unique<service_shoes>()});
    c.push_back({"btnPnlBackgrounds", "btnBackgroundOn", "imgBackgroundOn", "btnBackgroundOff",
                 "imgBackgroundOff", std::make_unique<service_backgrounds>()});
    return c;
}

} // namespace

Page2::Page2(MainView& main, GameContext& context, float width, float height)
    : CategoryScreen("page2", main, context, width, height, accessoryCategories()) {
    addArrows(
        Arrows::Both, [this] { btnPrevious_Click(); }, [this] { btnNext_Click(); });
    // The pop-up takes a reference to the cat, so main.cat must be set before this page is built.
    setResetMessage(std::make_unique<popupResetCat2>(
        *main.cat, [this] { resetPanel(); }, width, height));
}

// Groups are matched by exact text, and tattoos arrive as MARKS. A group not listed here leaves
// the cat unchanged.
void Page2::applyEntry(const PanelEntry& entry) {
    Cat& cat = *main_.cat;
    const int i = entry.itemIndex();
    if (entry.group == "HATS") {
        cat.putItem(Globals::HATS, i);
    } else if (entry.group == "MARKS") {
        cat.wearTattoo(i);
    } else if (entry.group == "COLLARS") {
        cat.putItem(Globals::COLLARS, i);
    } else if (entry.group == "SUNGLASSES") {
        cat.wearSunglasses(i);
    } else if (entry.group == "SHOES") {
        cat.putItem(Globals::SHOES, i);
    } else if (entry.group == "BACKGROUND") {
        // Background entries carry no value: the entry's place in the list is the background.
        cat.putBackground(entry.index);
    }
}

void Page2::drawChoice(Look& look, std::size_t i, std::mt19937& random) const {
    // In the order of the buttons: the five accessory layers, then the background.
    const std::pair<Look::Layer, const ui::Observable<Collection>*> layers[] = {
        {Look::Hat, &Globals::HATS},
        {Look::Tattoo, &Globals::TATTOOS},
        {Look::Collar, &Globals::COLLARS},
        {Look::Sunglasses, &Globals::SUNGLASSES},
        {Look::Shoes, &Globals::SHOES}};
    // With five layers, i = 1 draws a tattoo, while i = 5 falls through to the background, which
    // is counted from its icon pictures instead of a collection.
    if (i < std::size(layers)) {
        auto [layer, items] = layers[i];
        // The size is read at each draw, so the range follows the collection's present contents.
        look.items[layer] = pick(random, items->get().size());
    } else {
        look.background = pick(random, std::size_t(Images::familySize("icon_background")));
    }
}

// Back to the features leaves the timer alone: the ambient sounds go on.
void Page2::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    resetPanel();
    main_.goToPage(1, MainView::Direction::Backward);
}

void Page2::btnNext_Click() {
    Globals::playEffect(Globals::SND_NEXT);
    resetPanel();
    main_.goToPage(3, MainView::Direction::Forward);
}
