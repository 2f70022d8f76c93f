// Taking changes of the look back and again: every kind of change, from the two buttons and
// from the keyboard, the history's limit, and a new change that drops what was taken back.

#include "ScreenFixture.h"
#include "classes/LookHistory.h"
#include "parts/popupText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What the player sees of the cat, read from the views themselves: each layer's picture,
// place and width, the fur filter, the scene, and the bubble.
struct Shown {
    std::vector<std::tuple<std::string, const ui::Bitmap*, float, float, float>> layers;
    std::vector<ui::ColorMatrix> fur;
    std::string scene;
    std::string text;
    std::optional<std::string> bubble;
    float bubbleX = 0, bubbleY = 0;
    bool bubbleVisible = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    os << "scene " << s.scene << ", text '" << s.text << "', bubble "
       << (s.bubbleVisible ? "shown" : "hidden") << " at " << s.bubbleX << "," << s.bubbleY;
    for (auto& [id, bitmap, x, y, w] : s.layers)
        os << "; " << id << " " << (bitmap ? "worn" : "none") << " at " << x << "," << y << " w "
           << w;
    return os;
}

class LookHistoryRun : public ScreenFixture {
  protected:
    void play(const std::string& script) { ASSERT_EQ(run(script), 0) << err_.str(); }

    Shown shown() {
        Shown s;
        Cat& c = cat();
        for (ui::Image* layer : {c.tail, c.chest, c.tattoo, c.ears, c.mouth, c.mouthline, c.eyes,
                                 c.shoes, c.collar, c.sunglasses, c.hat})
            s.layers.emplace_back(layer->id(), layer->bitmap().get(), layer->x(), layer->y(),
                                  layer->width());
        s.fur = c.body->filters();
        s.scene = c.bgImage->sourceName();
        s.bubbleVisible = c.displayText->visible();
        // A hidden bubble shows no text, whatever its label still holds.
        s.text = s.bubbleVisible ? c.txt->text() : std::string();
        s.bubble = Globals::DSPTEXT_BUBBLE.get();
        s.bubbleX = c.displayText->x();
        s.bubbleY = c.displayText->y();
        return s;
    }

    // From the home screen to page n (1 to 3), or between the pages, with the slides done.
    void goTo(int page) {
        if (Globals::CURRENT_PAGE == 0) play("tap btnStart\nadvance 700\n");
        while (Globals::CURRENT_PAGE < page)
            play("tap btnNext\nadvance 700\n");
        while (Globals::CURRENT_PAGE > page)
            play("tap btnPrevious\nadvance 700\n");
    }

    // A cat with something other than the first choice in every category, and a bubble.
    void dressed() {
        start();
        goTo(1);
        play("tap btnPnlCat\ntap pnlList#3\ntap btnPnlEars\ntap pnlList#2\n"
             "tap btnPnlMouths\ntap pnlList#1\ntap btnPnlEyes\ntap pnlList#2\n"
             "tap btnPnlChests\ntap pnlList#1\ntap btnPnlTails\ntap pnlList#1\n");
        goTo(2);
        play("tap btnPnlHats\ntap pnlList#1\ntap btnPnlTattoos\ntap pnlList#2\n"
             "tap btnPnlCollars\ntap pnlList#1\ntap btnPnlSunglasses\ntap pnlList#2\n"
             "tap btnPnlShoes\ntap pnlList#1\ntap btnPnlBackgrounds\ntap pnlList#3\n");
        goTo(3);
        play("tap btnPnlText\nfocus txtField\ntype Hello cat\nblur\ntap btnDone\n"
             "drag bubble 40 20\n");
        ASSERT_TRUE(cat().displayText->visible());
    }

    bool enabled(const ui::PressableImage& b) { return b.mouseEnabled() && b.alpha() == 1.0f; }
    CategoryScreen& screen() {
        return Globals::CURRENT_PAGE == 1 ? static_cast<CategoryScreen&>(*main().page1)
                                          : *main().page2;
    }
};

struct Change {
    const char* name;
    int page; // where the change is made
    const char* script;
};

class EveryChange : public LookHistoryRun, public testing::WithParamInterface<Change> {};

// Each kind of change is one step: taken back it shows the cat exactly as before, taken again
// exactly as after, from the buttons and from every key of the keyboard.
TEST_P(EveryChange, IsOneStepBackAndAgain) {
    const Change& change = GetParam();
    dressed();
    goTo(change.page);
    const Shown before = shown();
    const std::size_t depth = cat().history().depth();
    play(change.script);
    play("advance 700\n");
    const Shown after = shown();
    ASSERT_NE(before, after) << "the change changes the cat";
    EXPECT_EQ(cat().history().depth(), depth + 1);
    // Start-over lands on the home screen: the buttons are on the dressing screens.
    goTo(change.page == 3 ? 2 : change.page);
    ASSERT_TRUE(enabled(*screen().btnUndo));
    ASSERT_FALSE(enabled(*screen().btnRedo));

    play("tap btnUndo\n");
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(enabled(*screen().btnRedo));
    play("tap btnRedo\n");
    EXPECT_EQ(shown(), after);
    EXPECT_FALSE(enabled(*screen().btnRedo));

    for (const char* again : {"ctrl+shift+z", "ctrl+y"}) {
        SCOPED_TRACE(again);
        play("key ctrl+z\n");
        EXPECT_EQ(shown(), before);
        play(std::string("key ") + again + "\n");
        EXPECT_EQ(shown(), after);
    }
    EXPECT_EQ(cat().history().depth(), depth + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EveryChange,
    testing::Values(Change{"FurColour", 1, "tap btnPnlCat\ntap pnlList#9\n"},
                    Change{"Ears", 1, "tap btnPnlEars\ntap pnlList#5\n"},
                    Change{"Mouth", 1, "tap btnPnlMouths\ntap pnlList#4\n"},
                    Change{"Eyes", 1, "tap btnPnlEyes\ntap pnlList#4\n"},
                    Change{"Chest", 1, "tap btnPnlChests\ntap pnlList#3\n"},
                    Change{"Tail", 1, "tap btnPnlTails\ntap pnlList#3\n"},
                    Change{"Hat", 2, "tap btnPnlHats\ntap pnlList#4\n"},
                    Change{"Tattoo", 2, "tap btnPnlTattoos\ntap pnlList#4\n"},
                    Change{"Collar", 2, "tap btnPnlCollars\ntap pnlList#3\n"},
                    Change{"Sunglasses", 2, "tap btnPnlSunglasses\ntap pnlList#4\n"},
                    Change{"Shoes", 2, "tap btnPnlShoes\ntap pnlList#3\n"},
                    Change{"Background", 2, "tap btnPnlBackgrounds\ntap pnlList#7\n"},
                    Change{"FeaturesReset", 1, "tap btnReset\ntap btnYes\n"},
                    Change{"AccessoriesReset", 2, "tap btnReset\ntap btnYes\n"},
                    Change{"StartOver", 3, "tap btnStartOver\ntap btnYes\n"}),
    [](const testing::TestParamInfo<Change>& p) { return std::string(p.param.name); });

// Several steps go back in the reverse order of the changes and come again in their order; a
// new change after some were taken back drops them; what is no change is no step; and the
// next start of the game begins with an empty history.
TEST_F(LookHistoryRun, StepsGoBackInOrderAndANewChangeDropsTheOnesTakenBack) {
    start();
    goTo(1);
    EXPECT_FALSE(enabled(*screen().btnUndo));
    EXPECT_FALSE(enabled(*screen().btnRedo));
    const Shown first = shown();
    play("tap btnPnlEars\ntap pnlList#2\n");
    const Shown ears = shown();
    play("tap pnlList#2\n"); // the same ears again
    EXPECT_EQ(cat().history().depth(), 1u);
    play("tap btnPnlEyes\ntap pnlList#3\n");
    const Shown eyes = shown();
    goTo(2);
    play("tap btnPnlHats\ntap pnlList#2\n");
    EXPECT_EQ(cat().history().depth(), 3u);

    play("tap btnUndo\n");
    EXPECT_EQ(shown(), eyes);
    play("tap btnUndo\n");
    EXPECT_EQ(shown(), ears);
    play("tap btnRedo\n");
    EXPECT_EQ(shown(), eyes);
    play("tap btnUndo\ntap btnUndo\n");
    EXPECT_EQ(shown(), first);
    EXPECT_FALSE(enabled(*screen().btnUndo));
    // The button takes no press now: the tap lands on the cat and changes nothing.
    play("tap btnUndo\n");
    EXPECT_EQ(shown(), first);

    play("tap btnRedo\n"); // the ears again, then a new change instead of the eyes
    play("tap btnPnlShoes\ntap pnlList#2\n");
    EXPECT_FALSE(cat().history().canRedo());
    EXPECT_FALSE(enabled(*screen().btnRedo));
    EXPECT_EQ(cat().history().depth(), 2u);
    play("key ctrl+y\n");
    EXPECT_EQ(cat().history().depth(), 2u) << "nothing to take again";
    play("tap btnUndo\ntap btnUndo\n");
    EXPECT_EQ(shown(), first);

    play("tap btnPnlHats\ntap pnlList#2\n");
    start();
    EXPECT_FALSE(cat().history().canUndo());
    EXPECT_FALSE(cat().history().canRedo());
}

// A step taken back changes only what it changed: the bubble written after a hat was chosen
// stays when the hat is taken back.
TEST_F(LookHistoryRun, UndoLeavesAloneWhatTheStepDidNotChange) {
    start();
    goTo(2);
    play("tap btnPnlHats\ntap pnlList#3\n");
    goTo(3);
    play("tap btnPnlText\nfocus txtField\ntype Meow\nblur\ntap btnDone\n");
    goTo(2);
    const Shown written = shown();
    play("tap btnUndo\n");
    const Shown now = shown();
    EXPECT_EQ(cat().hat->bitmap(), Globals::HATS.get()[0].image);
    EXPECT_EQ(now.text, written.text);
    EXPECT_TRUE(now.bubbleVisible);
}

// The keys act only where the buttons are: not on the home screen, the finish screen or
// under the reset question.
TEST_F(LookHistoryRun, KeysActOnlyWhereTheButtonsAre) {
    start();
    goTo(2);
    play("tap btnPnlHats\ntap pnlList#3\n");
    goTo(3);
    play("key ctrl+z\n");
    EXPECT_EQ(cat().history().depth(), 1u);
    goTo(2);
    play("tap btnReset\nkey ctrl+z\n");
    EXPECT_EQ(cat().history().depth(), 1u);
    play("tap btnNo\nkey ctrl+z\n");
    EXPECT_EQ(cat().history().depth(), 0u);
}

// The driver's state tells the history as the buttons show it.
TEST_F(LookHistoryRun, TheDriverReportsTheHistory) {
    start();
    goTo(1);
    play("tap btnPnlEars\ntap pnlList#2\ntap pnlList#3\ntap btnUndo\n");
    out_.str("");
    play("state\n");
    auto state = nlohmann::json::parse(out_.str());
    EXPECT_EQ(state["undo"], (nlohmann::json{{"canUndo", true}, {"canRedo", true}, {"depth", 1}}));
}

// The history keeps its newest steps up to its limit; the oldest go first.
TEST(LookHistory, KeepsTheNewestStepsUpToItsLimit) {
    struct Case {
        int changes;
        std::size_t kept;
    };
    for (Case c : {Case{1, 1}, Case{100, 100}, Case{101, 100}, Case{250, 100}}) {
        SCOPED_TRACE(c.changes);
        LookHistory h;
        Look look;
        for (int i = 1; i <= c.changes; ++i) {
            Look next = look;
            next.background = i;
            h.record(look, next);
            look = next;
        }
        EXPECT_EQ(h.depth(), c.kept);
        std::optional<LookHistory::Step> last;
        for (std::size_t i = 0; i < c.kept; ++i)
            last = h.undo();
        ASSERT_TRUE(last);
        // The oldest step kept is the one that came after those dropped.
        EXPECT_EQ(last->before.background, c.changes - int(c.kept));
        EXPECT_FALSE(h.undo());
        EXPECT_EQ(h.depth(), 0u);
    }
}

} // namespace
