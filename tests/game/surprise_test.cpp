// Surprise me: a random look for the screen's six categories from the game's random source,
// with the categories the player locked by a long press left as they are.

#include "ScreenFixture.h"
#include "services/service_cat.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

class Surprise : public ScreenFixture {
  protected:
    void play(const std::string& script) { ASSERT_EQ(run(script), 0) << err_.str(); }

    void toPage(int page) {
        start();
        play("tap btnStart\nadvance 700\n");
        if (page == 2) play("tap btnNext\nadvance 700\n");
    }

    CategoryScreen& screen() {
        return Globals::CURRENT_PAGE == 1 ? static_cast<CategoryScreen&>(*main().page1)
                                          : *main().page2;
    }

    void longPress(const std::string& id) {
        play("press " + id + "\nadvance 800\nrelease " + id + "\n");
    }

    // The choice of each of the screen's six categories, in the order of its buttons, as the
    // cat shows it.
    std::array<std::string, 6> choices() {
        Cat& c = cat();
        auto picture = [](const ui::Image& layer) {
            return layer.bitmap() ? layer.sourceName() : std::string("none");
        };
        if (Globals::CURRENT_PAGE == 1) {
            std::string fur;
            for (float v : c.body->filters().at(0).m)
                fur += std::to_string(v) + ",";
            return {fur,
                    picture(*c.ears),
                    picture(*c.mouth),
                    picture(*c.eyes),
                    picture(*c.chest),
                    picture(*c.tail)};
        }
        return {picture(*c.hat),        picture(*c.tattoo), picture(*c.collar),
                picture(*c.sunglasses), picture(*c.shoes),  c.bgImage->sourceName()};
    }

    nlohmann::json state() {
        out_.str("");
        play("state\n");
        return nlohmann::json::parse(out_.str());
    }
};

// Every lock combination of the accessories screen: the locked categories keep their choice,
// every press gives a look unlike the one before and is one step of the history, and over all
// the presses each open category is drawn anew.
TEST_F(Surprise, EveryLockCombinationKeepsTheLockedAndDrawsTheRest) {
    toPage(2);
    CategoryScreen& sc = screen();
    std::array<int, 6> changedWhileOpen{};
    for (unsigned mask = 0; mask < 64; ++mask) {
        SCOPED_TRACE("locks " + std::to_string(mask));
        for (std::size_t i = 0; i < 6; ++i) {
            const bool wanted = (mask >> i) & 1u;
            if ((sc.buttons[i].lock == CategoryScreen::Lock::Locked) != wanted)
                longPress(sc.buttons[i].button->id());
        }
        std::vector<std::string> lockedIds;
        for (std::size_t i = 0; i < 6; ++i)
            if ((mask >> i) & 1u) lockedIds.push_back(sc.buttons[i].button->id());
        EXPECT_EQ(state()["locks"], nlohmann::json(lockedIds));
        ASSERT_FALSE(sc.categoryPanel->visible()) << "a long press opens no panel";

        for (int press = 0; press < 3; ++press) {
            const auto before = choices();
            const std::size_t depth = cat().history().depth();
            play("tap btnSurprise\n");
            const auto after = choices();
            if (mask == 63) {
                EXPECT_EQ(after, before) << "everything locked: nothing to draw";
                EXPECT_EQ(cat().history().depth(), depth);
                continue;
            }
            EXPECT_NE(after, before) << "a surprise never repeats the look it replaces";
            EXPECT_EQ(cat().history().depth(), std::min<std::size_t>(depth + 1, 100));
            for (std::size_t i = 0; i < 6; ++i) {
                if ((mask >> i) & 1u)
                    EXPECT_EQ(after[i], before[i]) << sc.buttons[i].button->id() << " is locked";
                else
                    changedWhileOpen[i] += after[i] != before[i];
            }
        }
    }
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_GT(changedWhileOpen[i], 20) << sc.buttons[i].button->id();
}

// A draw never gives the look the cat already has, even where it is most likely to: with
// two hats to choose from and everything else locked, each press swaps them.
TEST_F(Surprise, WithTwoChoicesEveryPressSwapsThem) {
    toPage(2);
    Collection twoHats(Globals::HATS.get().begin(), Globals::HATS.get().begin() + 2);
    Globals::HATS = twoHats;
    for (const char* id :
         {"btnPnlTattoos", "btnPnlCollars", "btnPnlSunglasses", "btnPnlShoes", "btnPnlBackgrounds"})
        longPress(id);
    std::string hat = choices()[0];
    for (int press = 0; press < 16; ++press) {
        play("tap btnSurprise\n");
        EXPECT_NE(choices()[0], hat) << "press " << press;
        hat = choices()[0];
    }
    EXPECT_EQ(cat().history().depth(), 16u);
}

// The features screen draws its fur from the palette and its features from their
// collections; a press is one step, and taking it back gives the look before it whole.
TEST_F(Surprise, FeaturesDrawFromThePaletteAndOneUndoTakesAPressBack) {
    toPage(1);
    std::set<std::string> furs;
    for (int press = 0; press < 12; ++press) {
        const auto before = choices();
        play("tap btnSurprise\n");
        bool fromPalette = false;
        for (const auto& row : service_cat::PALETTE)
            fromPalette = fromPalette || Globals::COLOR_FILTERS.get() == service_cat::matrixOf(row);
        EXPECT_TRUE(fromPalette);
        furs.insert(choices()[0]);
        play("tap btnUndo\n");
        EXPECT_EQ(choices(), before);
        play("tap btnRedo\n");
    }
    EXPECT_GT(furs.size(), 5u);
}

// The game's random source decides: the same seed gives the same looks, another seed others.
TEST_F(Surprise, TheSameSeedGivesTheSameLooks) {
    auto looks = [this](unsigned seed) {
        toPage(2);
        Globals::random().seed(seed);
        std::vector<std::array<std::string, 6>> seen;
        for (int press = 0; press < 5; ++press) {
            play("tap btnSurprise\n");
            seen.push_back(choices());
        }
        return seen;
    };
    const auto first = looks(11);
    EXPECT_EQ(looks(11), first);
    EXPECT_NE(looks(12), first);
}

// A tap opens the panel and locks nothing; a press held 600 ms shows the padlock while still
// held and opens nothing; a shorter hold is a tap; a second long press unlocks.
TEST_F(Surprise, ALongPressLocksAndATapStillOpens) {
    toPage(1);
    CategoryScreen& sc = screen();
    CategoryScreen::CategoryButton& ears = sc.buttons[1];

    play("tap btnPnlEars\n");
    EXPECT_TRUE(sc.categoryPanel->visible());
    EXPECT_EQ(ears.lock, CategoryScreen::Lock::Open);
    play("tap btnPnlEars\n");
    EXPECT_FALSE(sc.categoryPanel->visible());

    play("press btnPnlEars\nadvance 599\n");
    EXPECT_FALSE(ears.padlock->visible());
    play("advance 1\n");
    EXPECT_TRUE(ears.padlock->effectivelyVisible()) << "shown while the press is held";
    play("release btnPnlEars\n");
    EXPECT_EQ(ears.lock, CategoryScreen::Lock::Locked);
    EXPECT_FALSE(sc.categoryPanel->visible());

    play("press btnPnlEars\nadvance 500\nrelease btnPnlEars\n");
    EXPECT_TRUE(sc.categoryPanel->visible()) << "a short hold is a tap";
    EXPECT_EQ(ears.lock, CategoryScreen::Lock::Locked);
    // A press that leaves the button before its time locks nothing.
    play("press btnPnlTails\nout btnPnlTails\nadvance 800\n");
    EXPECT_EQ(sc.buttons[5].lock, CategoryScreen::Lock::Open);

    longPress("btnPnlEars");
    EXPECT_EQ(ears.lock, CategoryScreen::Lock::Open);
    EXPECT_FALSE(ears.padlock->visible());
    EXPECT_EQ(state()["locks"], nlohmann::json::array());
}

} // namespace
