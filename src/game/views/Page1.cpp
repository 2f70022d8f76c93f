/*
 * Supplies the features screen with its six categories, what choosing an entry does to the cat,
 * and the way to the neighbouring screens. The base class runs the buttons and the panel, and
 * calls back into applyEntry for a chosen entry and drawChoice for a random one. The order of the
 * categories is shared between the button list and drawChoice, which know each other only by
 * index.
 */
#include "views/Page1.h"

#include "classes/Globals.h"
#include "parts/popupResetCat1.h"
#include "views/Cat.h"
#include "views/MainView.h"

namespace {

// The position in this list is the index i that drawChoice receives, so a category moved or added
// here must move there too.
std::vector<CategoryScreen::Category> featureCategories() {
    std::vector<CategoryScreen::Category> c;
    c.push_back({"btnPnlCat", "btnCatOn", "imgCatOn", "btnCatOff", "imgCatOff",
                 std::make_unique<service_cat>()});
    c.push_back({"btnPnlEars", "btnEarsOn", "imgEarsOn", "btnEarsOff", "imgEarsOff",
                 std::make_unique<service_ears>()});
    c.push_back({"btnPnlMouths", "btnMouthOn", "imgMouthOn", "btnMouthOff", "imgMouthOff",
                 std::make_unique<service_mouths>()});
    c.push_back({"btnPnlEyes", "btnEyeOn", "imgEyeOn", "btnEyeOff", "imgEyeOff",
                 std::make_unique<service_eyes>()});
    c.push_back({"btnPnlChests", "btnChestOn", "imgChestOn", "btnChestOff", "imgChestOff",
                 std::make_unique<service_chests>()});
    c.push_back({"btnPnlTails", "btnTailOn", "imgTailOn", "btnTailOff", "imgTailOff",
                 std::make_unique<service_tails>()});
    return c;
}

} // namespace

Page1::Page1(MainView& main, GameContext& context, float width, float height)
    : CategoryScreen("page1", main, context, width, height, featureCategories()) {
    addArrows(
        Arrows::Both, [this] { btnPrevious_Click(); }, [this] { btnNext_Click(); });
    // The pop-up works on the cat directly and is handed resetPanel as a callback, so it needs no
    // knowledge of this screen.
    setResetMessage(std::make_unique<popupResetCat1>(
        *main.cat, [this] { resetPanel(); }, width, height));
}

void Page1::applyEntry(const PanelEntry& entry) {
    Cat& cat = *main_.cat;
    // The fur is a colour matrix in Globals, while the other groups put an item index on a layer.
    // A colour text that can't be parsed leaves the fur as it is, and an unknown group changes
    // nothing.
    if (entry.group == "CAT") {
        // The colour is rebuilt from its text with the same facility the icon was drawn by.
        if (auto colour = service_cat::parseColourText(entry.colourText()))
            Globals::COLOR_FILTERS = service_cat::matrixOf(*colour);
    } else if (entry.group == "EARS") {
        cat.putItem(Globals::EARS, entry.itemIndex());
    } else if (entry.group == "MOUTH") {
        cat.putItem(Globals::MOUTHS, entry.itemIndex());
    } else if (entry.group == "EYES") {
        cat.putItem(Globals::EYES, entry.itemIndex());
    } else if (entry.group == "CHESTS") {
        cat.putItem(Globals::CHESTS, entry.itemIndex());
    } else if (entry.group == "TAIL") {
        cat.putItem(Globals::TAILS, entry.itemIndex());
    }
}

void Page1::drawChoice(Look& look, std::size_t i, std::mt19937& random) const {
    // In the order of the buttons: the fur, then the five feature layers.
    if (i == 0) {
        look.fur = service_cat::matrixOf(
            service_cat::PALETTE[std::size_t(pick(random, service_cat::PALETTE.size()))]);
        return;
    }
    const std::pair<Look::Layer, const ui::Observable<Collection>*> layers[] = {
        {Look::Ears, &Globals::EARS},
        {Look::Mouth, &Globals::MOUTHS},
        {Look::Eyes, &Globals::EYES},
        {Look::Chest, &Globals::CHESTS},
        {Look::Tail, &Globals::TAILS}};
    // The fur took index 0, so the layers start at 1: i = 3 reads layers[2], the eyes. Without the
    // early return above, i - 1 would wrap round at 0.
    if (i - 1 >= std::size(layers)) return;
    auto [layer, items] = layers[i - 1];
    look.items[layer] = pick(random, items->get().size());
}

void Page1::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    // Home is quiet: the ambient sounds stop, and the next Start counts from 0 again.
    main_.timer.reset();
    // Closed before the slide takes its picture, so the screen leaves and comes back closed.
    resetPanel();
    main_.goToPage(0, MainView::Direction::Backward);
}

void Page1::btnNext_Click() {
    Globals::playEffect(Globals::SND_NEXT);
    // The panel closes before the move takes its snapshot, as on the way back, but the timer runs
    // on, so the ambient sounds continue on the next screen.
    resetPanel();
    main_.goToPage(2, MainView::Direction::Forward);
}
