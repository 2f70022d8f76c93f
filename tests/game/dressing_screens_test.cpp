// The two dressing screens in the whole game: the category buttons and their panel, what a
// chosen entry does to the cat, the reset questions, and the moves away with the panel
// closed.

#include "ScreenFixture.h"
#include "classes/Images.h"
#include "parts/ConfirmationPopup.h"
#include "renderers/PanelRenderer.h"
#include "services/service_cat.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include "views/Page3.h"
#include "views/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

class DressingScreens : public ScreenFixture {
  protected:
    void features() {
        start();
        tap("btnStart");
        advance(700);
        sounds();
    }
    void accessories() {
        features();
        tap("btnNext");
        advance(700);
        sounds();
    }
    void choose(int entry) { tap("pnlList#" + std::to_string(entry)); }

    Page1& page1() { return *main().page1; }
    Page2& page2() { return *main().page2; }
    CategoryScreen& screen() {
        return Globals::CURRENT_PAGE == 1 ? static_cast<CategoryScreen&>(page1()) : page2();
    }

    // The names of the buttons that show their on picture.
    std::vector<std::string> buttonsOn() {
        std::vector<std::string> on;
        for (auto& b : screen().buttons) {
            EXPECT_EQ(b.button->sourceName(), b.isOn() ? b.onName : b.offName);
            if (b.isOn()) on.push_back(b.button->id());
        }
        return on;
    }

    static ui::ColorMatrix paletteRow(std::size_t row) {
        return service_cat::matrixOf(service_cat::PALETTE[row]);
    }
    static const CatalogueItem& item(const ui::Observable<Collection>& c, int i) {
        return c.get()[std::size_t(i)];
    }
    static void expectWorn(const ui::Image& layer, const CatalogueItem& it) {
        EXPECT_EQ(layer.bitmap(), it.image) << layer.id();
        EXPECT_EQ(layer.x(), it.position.x) << layer.id();
        EXPECT_EQ(layer.y(), it.position.y) << layer.id();
    }
};

} // namespace

TEST_F(DressingScreens, EachButtonOpensItsListSwitchesInPlaceAndClosesOnASecondPress) {
    struct Button {
        int page;
        const char* id;
        const char* group;
        std::size_t entries;
    };
    const Button kButtons[] = {
        {1, "btnPnlCat", "CAT", 39},         {1, "btnPnlEars", "EARS", 18},
        {1, "btnPnlMouths", "MOUTH", 9},     {1, "btnPnlEyes", "EYES", 18},
        {1, "btnPnlChests", "CHESTS", 7},    {1, "btnPnlTails", "TAIL", 23},
        {2, "btnPnlHats", "HATS", 30},       {2, "btnPnlTattoos", "MARKS", 21},
        {2, "btnPnlCollars", "COLLARS", 55}, {2, "btnPnlSunglasses", "SUNGLASSES", 16},
        {2, "btnPnlShoes", "SHOES", 28},     {2, "btnPnlBackgrounds", "BACKGROUND", 10},
    };
    features();
    EXPECT_TRUE(buttonsOn().empty());
    EXPECT_FALSE(page1().categoryPanel->visible());
    EXPECT_TRUE(page1().pnlData.empty()) << "the screen starts closed with an empty list";

    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.id);
        if (b.page == 2 && Globals::CURRENT_PAGE == 1) {
            tap("btnNext");
            advance(700);
            sounds();
        }
        // Scrolled and with a choice made, so a list that kept either would show.
        CategoryScreen& s = screen();
        if (s.pnlList->size() > 0) {
            choose(3);
            s.pnlList->setScrollPosition(120);
            sounds();
        }
        tap(b.id);
        EXPECT_EQ(sounds(), std::vector<std::string>{"SND_MENU"});
        EXPECT_EQ(buttonsOn(), std::vector<std::string>{b.id}) << "the other five turn off";
        EXPECT_TRUE(s.categoryPanel->visible());
        ASSERT_EQ(s.pnlData.size(), b.entries);
        EXPECT_EQ(s.pnlList->size(), b.entries);
        EXPECT_EQ(s.pnlData[0].group, b.group);
        EXPECT_EQ(s.pnlList->scrollPosition(), 0);
        EXPECT_EQ(s.pnlList->selectedIndex(), -1);
    }

    tap("btnPnlBackgrounds");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_MENU"});
    EXPECT_TRUE(buttonsOn().empty());
    EXPECT_FALSE(page2().categoryPanel->visible());
    EXPECT_TRUE(page2().pnlData.empty());
    EXPECT_EQ(page2().pnlList->size(), 0u);
}

TEST_F(DressingScreens, FurColoursAreChosenByTheirTextAndReachNewListsOfFurItemsOnly) {
    features();
    tap("btnPnlCat");
    sounds();
    choose(5);
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), paletteRow(5));
    EXPECT_TRUE(Globals::COLOR_FILTERS->isIdentity()) << "row 5 leaves the body in its own colours";
    EXPECT_EQ(cat().body->filters(), std::vector<ui::ColorMatrix>{Globals::COLOR_FILTERS.get()});
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_SELECT"}) << "only the entry's own sound";

    choose(23);
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), paletteRow(23));
    tap("btnPnlTails");
    EXPECT_EQ(*page1().pnlData[4].filters, paletteRow(23)) << "the tail icons take the new colour";
    tap("btnPnlEyes");
    EXPECT_TRUE(page1().pnlData[4].filters->isIdentity());

    tap("btnPnlCat");
    choose(0);
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), ui::ColorMatrix::adjustColor(-1, 14, 29, 23));
}

TEST_F(DressingScreens, FeatureEntriesPutTheirItemOnTheCat) {
    features();
    struct Choice {
        const char* button;
        int entry;
        const ui::Observable<Collection>& collection;
        ui::Image* Cat::*layer;
    };
    const Choice kChoices[] = {
        {"btnPnlEars", 7, Globals::EARS, &Cat::ears},
        {"btnPnlMouths", 3, Globals::MOUTHS, &Cat::mouth},
        {"btnPnlEyes", 17, Globals::EYES, &Cat::eyes},
        {"btnPnlChests", 2, Globals::CHESTS, &Cat::chest},
        {"btnPnlTails", 22, Globals::TAILS, &Cat::tail},
        {"btnPnlChests", 0, Globals::CHESTS, &Cat::chest},
    };
    for (const auto& c : kChoices) {
        SCOPED_TRACE(c.button + std::string(" ") + std::to_string(c.entry));
        tap(c.button);
        choose(c.entry);
        expectWorn(*(cat().*c.layer), item(c.collection, c.entry));
    }
    // The mouth brings its line; chest entry 0 took the pattern off.
    expectWorn(*cat().mouthline, item(Globals::MOUTHLINES, 3));
    EXPECT_EQ(cat().chest->bitmap(), nullptr);

    // A press on the list with nothing chosen changes nothing.
    tap("btnPnlEars");
    tap("btnPnlEars");
    tap("btnPnlEars");
    ASSERT_EQ(page1().pnlList->selectedIndex(), -1);
    page1().pnlList_Click();
    expectWorn(*cat().ears, item(Globals::EARS, 7));
}

TEST_F(DressingScreens, AccessoryEntriesPlaceTattoosSunglassesAndBackgroundsTheirOwnWay) {
    accessories();
    tap("btnPnlTattoos");
    for (int entry : {1, 2, 0, 1}) {
        SCOPED_TRACE(entry);
        choose(entry);
        const CatalogueItem& t = item(Globals::TATTOOS, entry);
        ui::Image& layer = *cat().tattoo;
        EXPECT_EQ(layer.bitmap(), t.image);
        if (!t.image) continue;
        EXPECT_EQ(layer.x(), t.position.x - 2);
        EXPECT_EQ(layer.y(), t.position.y + 18);
        EXPECT_EQ(layer.width(), float(t.image->width() - 6))
            << "squeezed narrower than its picture";
        EXPECT_EQ(layer.height(), float(t.image->height()));
        EXPECT_EQ(layer.scaleMode(), ui::Image::ScaleMode::Stretch);
    }

    tap("btnPnlSunglasses");
    choose(4);
    const CatalogueItem& glasses = item(Globals::SUNGLASSES, 4);
    EXPECT_EQ(cat().sunglasses->bitmap(), glasses.image);
    EXPECT_EQ(cat().sunglasses->x(), glasses.position.x + 4);
    EXPECT_EQ(cat().sunglasses->y(), glasses.position.y - 15);
    choose(0);
    EXPECT_EQ(cat().sunglasses->bitmap(), nullptr);

    tap("btnPnlHats");
    choose(3);
    expectWorn(*cat().hat, item(Globals::HATS, 3));
    choose(0);
    EXPECT_EQ(cat().hat->bitmap(), nullptr);
    tap("btnPnlCollars");
    choose(54);
    expectWorn(*cat().collar, item(Globals::COLLARS, 54));
    EXPECT_EQ(cat().collar->sourceName(), "collar53");
    tap("btnPnlShoes");
    choose(27);
    expectWorn(*cat().shoes, item(Globals::SHOES, 27));

    tap("btnPnlBackgrounds");
    choose(7);
    EXPECT_EQ(Globals::CURRENT_BG.get(), 7);
    EXPECT_EQ(cat().bgImage->bitmap(), Images::picture("background7"));
    tap("btnNext");
    advance(700);
    tap("btnPrevious");
    advance(700);
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 2);
    EXPECT_EQ(Globals::CURRENT_BG.get(), 7);
    EXPECT_EQ(cat().bgImage->bitmap(), Images::picture("background7"));
}

TEST_F(DressingScreens, FeaturesResetAsksFirstAndOnYesKeepsTheAccessories) {
    accessories();
    tap("btnPnlHats");
    choose(3);
    tap("btnPnlBackgrounds");
    choose(7);
    tap("btnPrevious");
    advance(700);
    tap("btnPnlCat");
    choose(23);
    tap("btnPnlEars");
    choose(7);
    sounds();

    tap("btnReset");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_STARTOVER"});
    ASSERT_TRUE(page1().resetCatMessage->visible());
    EXPECT_TRUE(page1().categoryPanel->visible()) << "the ears list stays open behind the question";
    tap("btnNo");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_SELECT"});
    EXPECT_FALSE(page1().resetCatMessage->visible());
    EXPECT_EQ(buttonsOn(), std::vector<std::string>{"btnPnlEars"}) << "No leaves the panel open";
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), paletteRow(23));
    expectWorn(*cat().ears, item(Globals::EARS, 7));

    tap("btnReset");
    tap("btnYes");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"SND_STARTOVER", "SND_SELECT"}));
    EXPECT_FALSE(page1().resetCatMessage->visible());
    EXPECT_FALSE(page1().categoryPanel->visible());
    EXPECT_TRUE(buttonsOn().empty());
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), ui::ColorMatrix::adjustColor(-1, 14, 29, 23));
    expectWorn(*cat().ears, item(Globals::EARS, 0));
    // The accessories and the background are the other screen's.
    expectWorn(*cat().hat, item(Globals::HATS, 3));
    EXPECT_EQ(Globals::CURRENT_BG.get(), 7);
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 1);
}

TEST_F(DressingScreens, AccessoriesResetAsksFirstAndOnYesKeepsTheFeatures) {
    features();
    tap("btnPnlCat");
    choose(23);
    tap("btnPnlTails");
    choose(5);
    tap("btnNext");
    advance(700);
    tap("btnPnlTattoos");
    choose(2);
    tap("btnPnlSunglasses");
    choose(4);
    tap("btnPnlBackgrounds");
    choose(7);
    sounds();

    tap("btnReset");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_STARTOVER"});
    ASSERT_TRUE(page2().resetCatMessage->visible());
    EXPECT_FALSE(page1().resetCatMessage->visible());
    tap("btnNo");
    EXPECT_EQ(Globals::CURRENT_BG.get(), 7);
    EXPECT_TRUE(page2().categoryPanel->visible());

    tap("btnReset");
    tap("btnYes");
    EXPECT_FALSE(page2().resetCatMessage->visible());
    EXPECT_FALSE(page2().categoryPanel->visible());
    EXPECT_TRUE(buttonsOn().empty());
    for (ui::Image* layer :
         {cat().hat, cat().tattoo, cat().collar, cat().sunglasses, cat().shoes}) {
        EXPECT_EQ(layer->bitmap(), nullptr) << layer->id();
        EXPECT_EQ(layer->x(), 0) << layer->id() << ": the plain position of the empty item";
        EXPECT_EQ(layer->y(), 0) << layer->id();
    }
    EXPECT_EQ(Globals::CURRENT_BG.get(), 0);
    EXPECT_EQ(cat().bgImage->bitmap(), Images::picture("background0"));
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), paletteRow(23));
    expectWorn(*cat().tail, item(Globals::TAILS, 5));
}

TEST_F(DressingScreens, MovesAwayCloseThePanelBeforeTheSlideTakesItsPicture) {
    features();
    // What the screen looks like closed, to compare the outgoing picture with.
    auto closed = game_->screenshot();
    tap("btnPnlEars");
    tap("btnNext");
    EXPECT_FALSE(page1().categoryPanel->visible());
    for (auto& b : page1().buttons)
        EXPECT_FALSE(b.isOn()) << b.button->id();
    // Forward: the outgoing picture is the left one.
    const ui::Bitmap& outgoing = *snapL().bitmap();
    const ui::Rect panel = page1().categoryPanel->globalBounds();
    for (int y = int(panel.y); y < int(panel.y + panel.h); y += 4)
        for (int x = int(panel.x); x < int(panel.x + panel.w); x += 4)
            ASSERT_EQ(outgoing.getPixel32(x, y), closed->getPixel32(x, y)) << x << "," << y;
    advance(700);

    // The accessories screen leaves the same way backward, and its Previous keeps the
    // ambient-sound timer going; the features screen's Previous stops it at count 0.
    tap("btnPnlCollars");
    advance(3000);
    ASSERT_TRUE(main().timer.running());
    tap("btnPrevious");
    EXPECT_FALSE(page2().categoryPanel->visible());
    EXPECT_TRUE(main().timer.running());
    advance(700);
    EXPECT_FALSE(page1().categoryPanel->visible()) << "the features screen comes back closed";
    tap("btnPnlMouths");
    tap("btnPrevious");
    EXPECT_FALSE(page1().categoryPanel->visible());
    EXPECT_FALSE(main().timer.running());
    EXPECT_EQ(main().timer.currentCount(), 0);
}

// From a small phone held sideways up to a tablet: every control of both dressing screens,
// with a panel open, lies whole on the screen and clear of every other; the strip stands over
// the scene beside the cat. Where the screen is high enough the column and the strip keep the
// screen's scale; on a lower one they shrink just enough to end a margin above the arrow.
TEST_F(DressingScreens, EveryControlAndTheWholePanelFitAtEverySize) {
    struct Size {
        int w, h;
    };
    for (auto size :
         {Size{480, 320}, Size{640, 360}, Size{800, 480}, Size{1024, 768}, Size{1280, 800}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        stopGame();
        startGame(size.w, size.h);
        advance(Mimblet_iOS_opt::kSplashMs);
        const float s = ScreenLayout::uiScale(float(size.w), float(size.h));
        const float m = ScreenLayout::kMargin * s;
        for (int page : {1, 2}) {
            SCOPED_TRACE("page " + std::to_string(page));
            main().goToPage(page, MainView::Direction::Forward);
            advance(700);
            CategoryScreen& sc = screen();
            sc.categoryButton_Click(5); // the lowest button, on, with its taller picture
            ASSERT_TRUE(sc.categoryPanel->effectivelyVisible());

            std::vector<ui::View*> controls;
            for (auto& b : sc.buttons)
                controls.push_back(b.button);
            MusicButtons& sound = *main().musicBtns;
            for (ui::View* v : std::initializer_list<ui::View*>{
                     sc.categoryPanel, sc.btnPrevious, sc.btnNext, sound.btnFx, sound.btnMusic,
                     sound.btnReset, sc.btnUndo, sc.btnRedo, sc.btnSurprise})
                controls.push_back(v);

            const ui::Rect screenRect{0, 0, float(size.w), float(size.h)};
            auto inside = [](const ui::Rect& outer, const ui::Rect& r) {
                return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
                       r.y + r.h <= outer.y + outer.h;
            };
            auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
                return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            };
            for (std::size_t i = 0; i < controls.size(); ++i) {
                ASSERT_TRUE(controls[i]->effectivelyVisible()) << controls[i]->id();
                const ui::Rect r = controls[i]->globalBounds();
                EXPECT_TRUE(inside(screenRect, r)) << controls[i]->id();
                for (std::size_t k = i + 1; k < controls.size(); ++k)
                    EXPECT_FALSE(overlap(r, controls[k]->globalBounds()))
                        << controls[i]->id() << " and " << controls[k]->id();
            }

            // The whole strip: its picture at full length, with the list inside it.
            const ui::Rect panel = sc.categoryPanel->globalBounds();
            const float ps = sc.categoryPanel->scaleX();
            EXPECT_NEAR(panel.h, float(sc.imgCategoryPanel.bitmap->height()) * ps, 0.01f);
            EXPECT_TRUE(inside(panel, sc.pnlList->globalBounds()));
            // The strip opens over the scene, not over the cat's body.
            const ui::Rect body = cat().body->globalBounds();
            EXPECT_LE(panel.x + panel.w, body.x + body.w * 0.2f);

            const float columnScale = sc.buttons.front().button->scaleX();
            const float previousTop = sc.btnPrevious->globalBounds().y;
            if (size.h >= 480) {
                EXPECT_FLOAT_EQ(columnScale, s);
                EXPECT_FLOAT_EQ(ps, s);
            } else {
                // No smaller than the room needs: the column reaches down to a margin above
                // the arrow.
                const ui::Rect last = sc.buttons.back().button->globalBounds();
                EXPECT_LT(columnScale, 1);
                EXPECT_NEAR(previousTop - (last.y + last.h), m, 1.0f);
                EXPECT_LE(ps, 1);
            }
        }
    }
}

namespace {

// The entries of the open panel list that show the worn ring.
std::vector<std::size_t> wornEntries(CategoryScreen& screen) {
    std::vector<std::size_t> worn;
    for (std::size_t i = 0; i < screen.pnlList->size(); ++i)
        if (dynamic_cast<PanelRenderer&>(*screen.pnlList->rendererAt(i)).isWorn())
            worn.push_back(i);
    return worn;
}

} // namespace

// The panel marks the one entry the cat wears now, in every kind of list (a feature, the fur
// colour, an accessory whose first entry is "none", the background), and the mark follows a
// choice and its undo.
TEST_F(DressingScreens, TheWornEntryIsMarkedAndTheMarkFollowsTheLook) {
    using Worn = std::vector<std::size_t>;
    features();
    tap("btnPnlEars");
    EXPECT_EQ(wornEntries(screen()), Worn{0});
    choose(7);
    EXPECT_EQ(wornEntries(screen()), Worn{7});
    tap("btnUndo");
    EXPECT_EQ(wornEntries(screen()), Worn{0});
    tap("btnPnlCat");
    EXPECT_EQ(wornEntries(screen()), Worn{0}) << "the default fur colour";
    choose(21);
    EXPECT_EQ(wornEntries(screen()), Worn{21});
    tap("btnNext");
    advance(700);
    tap("btnPnlHats");
    EXPECT_EQ(wornEntries(screen()), Worn{0}) << "no hat";
    choose(4);
    EXPECT_EQ(wornEntries(screen()), Worn{4});
    tap("btnPnlBackgrounds");
    choose(6);
    EXPECT_EQ(wornEntries(screen()), Worn{6});
}

// The panel's list has no scroll bar: a faded edge shows where more entries hide, and goes
// when the list reaches that end, in the game as the driver moves it.
TEST_F(DressingScreens, ThePanelFadesTheEdgesWhereMoreEntriesHide) {
    features();
    tap("btnPnlEars");
    const ScrollFades& fades = *screen().listFades;
    EXPECT_FALSE(fades.top->effectivelyVisible()) << "at its start";
    EXPECT_TRUE(fades.bottom->effectivelyVisible()) << "at its start";
    choose(9);
    EXPECT_TRUE(fades.top->effectivelyVisible()) << "in the middle";
    EXPECT_TRUE(fades.bottom->effectivelyVisible()) << "in the middle";
    choose(17);
    EXPECT_TRUE(fades.top->effectivelyVisible()) << "at its end";
    EXPECT_FALSE(fades.bottom->effectivelyVisible()) << "at its end";
    // Another category opens from its start again.
    tap("btnPnlMouths");
    EXPECT_FALSE(fades.top->effectivelyVisible());
    EXPECT_TRUE(fades.bottom->effectivelyVisible());
    tap("btnPnlMouths");
    EXPECT_FALSE(fades.bottom->effectivelyVisible()) << "a closed panel shows no fade";
}
