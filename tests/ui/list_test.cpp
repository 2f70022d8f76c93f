#include "ui/List.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// An entry that logs its pointer events and counts clicks, as a panel entry giving touch
// feedback would.
class Entry : public View {
  public:
    Entry(int value, std::vector<std::string>& log) : value(value), log_(log) {
        setSize(100, 50);
        setHitWhereEmpty(true);
    }
    int value;

  protected:
    void onPointerDown(PointerEvent&) override { note("down"); }
    void onPointerUp(PointerEvent&) override { note("up"); }
    void onPointerOut(PointerEvent&) override { note("out"); }
    void onClick(PointerEvent&) override { note("click"); }

  private:
    void note(const char* what) { log_.push_back(std::to_string(value) + ":" + what); }
    std::vector<std::string>& log_;
};

struct ListTest : ::testing::Test {
    Stage stage{800, 480};
    std::vector<std::string> log;
    List* list = nullptr;
    std::vector<int> changes, selects;

    void SetUp() override {
        list = stage.root().add<List>("pnlList");
        list->setPosition(20, 40);
        list->setSize(100, 200);
        list->setItemRenderer([this](const std::any& item, std::size_t) {
            return std::make_unique<Entry>(std::any_cast<int>(item), log);
        });
        list->setDataProvider(items(10)); // 10 entries of 50: content 500, view 200
        list->on_change = [this](int i) { changes.push_back(i); };
        list->on_select = [this](int i) { selects.push_back(i); };
    }
    static std::vector<std::any> items(int n) {
        std::vector<std::any> v;
        for (int i = 0; i < n; ++i)
            v.emplace_back(i);
        return v;
    }
};

} // namespace

TEST_F(ListTest, TapSelectsTheEntryUnderThePointer) {
    stage.pointerDown({50, 40 + 75}); // entry 1
    stage.pointerMove({53, 40 + 79}); // a small wobble stays a tap
    stage.pointerUp({53, 40 + 79});
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(selects, (std::vector<int>{1}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:down", "1:up", "1:click"}));
    EXPECT_EQ(std::any_cast<int>(*list->selectedItem()), 1);

    // Tapping the selected entry again selects it again but changes nothing.
    stage.pointerDown({50, 40 + 75});
    stage.pointerUp({50, 40 + 75});
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(selects, (std::vector<int>{1, 1}));
}

TEST_F(ListTest, DragScrollsSelectsNothingAndTellsTheEntryThePointerLeft) {
    stage.pointerDown({50, 40 + 175}); // entry 3
    stage.pointerMove({50, 40 + 165}); // 10 px: a drag now
    stage.pointerMove({50, 40 + 95});  // 80 px up in all
    EXPECT_FLOAT_EQ(list->scrollPosition(), 80);
    stage.pointerUp({50, 40 + 95});
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(selects.empty());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "3:down");
    EXPECT_EQ(log[1], "3:out");
    EXPECT_EQ(std::count(log.begin(), log.end(), "3:click"), 0);
    // The content follows: entry 3 is now 80 px higher on the stage.
    EXPECT_FLOAT_EQ(list->rendererBounds(3).y, 40 + 150 - 80);
}

TEST_F(ListTest, DragOutsideTheListKeepsScrollingAndClampsAtTheEnds) {
    stage.pointerDown({50, 40 + 190});
    stage.pointerMove({50, 40 + 100});
    stage.pointerMove({600, -400});               // far outside: the list still follows
    EXPECT_FLOAT_EQ(list->scrollPosition(), 300); // the most it can scroll
    stage.pointerUp({600, -400});
    EXPECT_EQ(list->selectedIndex(), -1);

    stage.pointerDown({50, 40 + 10});
    stage.pointerMove({50, 40 + 900});
    stage.pointerUp({50, 40 + 900});
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
}

TEST_F(ListTest, ACancelledTouchKeepsTheScrollAndLaterMovesDoNotScroll) {
    stage.pointerDown({50, 40 + 175});
    stage.pointerMove({50, 40 + 165});
    stage.pointerMove({50, 40 + 135});
    ASSERT_FLOAT_EQ(list->scrollPosition(), 40);
    stage.pointerCancel();
    // A mouse hovering over the list afterwards, or a release that still arrives.
    stage.pointerMove({50, 40 + 20});
    stage.pointerUp({50, 40 + 20});
    EXPECT_FLOAT_EQ(list->scrollPosition(), 40);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_TRUE(selects.empty());

    // A touch that ends before it became a scroll selects nothing either.
    stage.pointerDown({50, 40 + 100});
    stage.pointerCancel();
    stage.pointerUp({50, 40 + 100});
    EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(ListTest, ATapAfterScrollingSelectsTheEntryShownThere) {
    list->setScrollPosition(120);
    stage.pointerDown({50, 40 + 10}); // content y 130: entry 2
    stage.pointerUp({50, 40 + 10});
    EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(ListTest, NewDataRebuildsScrollsToTheTopAndClearsTheSelection) {
    list->setScrollPosition(200);
    list->setSelectedIndex(4);
    View* oldFirst = list->rendererAt(0);
    list->setDataProvider(items(3));
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_NE(list->rendererAt(0), oldFirst);
    EXPECT_EQ(list->numChildren(), 3u);
    EXPECT_EQ(list->scrollBarState(), ScrollBarSkin::State::Inactive);
}

TEST_F(ListTest, ReplacingTheDataFromASelectionHandlerIsSafe) {
    list->on_select = [this](int) { list->setDataProvider(items(2)); };
    stage.pointerDown({50, 40 + 25});
    stage.pointerUp({50, 40 + 25});
    EXPECT_EQ(list->numChildren(), 2u);
    EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(ListTest, EnsureVisibleScrollsTheLeastAndBoundsFollow) {
    list->ensureIndexIsVisible(5); // entry 5 spans 250..300: bottom aligned
    EXPECT_FLOAT_EQ(list->scrollPosition(), 100);
    list->ensureIndexIsVisible(4); // 200..250 already shown
    EXPECT_FLOAT_EQ(list->scrollPosition(), 100);
    list->ensureIndexIsVisible(0);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(list->rendererBounds(2), (Rect{20, 40 + 100, 100, 50}));
    EXPECT_EQ(list->rendererBounds(99), Rect{});
}

TEST_F(ListTest, ScrollBarStateFollowsContentAndEnabling) {
    EXPECT_EQ(list->scrollBarState(), ScrollBarSkin::State::Normal);
    list->setEnabled(false);
    EXPECT_EQ(list->scrollBarState(), ScrollBarSkin::State::Disabled);
    stage.pointerDown({50, 40 + 25});
    stage.pointerUp({50, 40 + 25});
    EXPECT_EQ(list->selectedIndex(), -1); // a disabled list selects nothing
    EXPECT_STREQ(ScrollBarSkin::stateName(ScrollBarSkin::State::Inactive), "inactive");
    EXPECT_STREQ(ScrollBarSkin::stateName(ScrollBarSkin::State::Disabled), "disabled");
    EXPECT_STREQ(ScrollBarSkin::stateName(ScrollBarSkin::State::Normal), "normal");
}

TEST_F(ListTest, EntriesOutsideTheViewportAreNotHit) {
    // Entry 4 lies at content 200..250, below the list's 200 px: clipped, not hittable.
    EXPECT_EQ(stage.root().hitTest({50, 40 + 210}), nullptr);
}

// The wheel over an entry scrolls the list under it by whole steps, clamped at the ends, and
// selects nothing; at an end, or over no list, the wheel is left to the views around.
TEST_F(ListTest, TheWheelScrollsTheListUnderThePointerAndPassesOnAtTheEnds) {
    struct Step {
        Point at;
        float dy;
        float scroll;
        bool handled;
    } steps[] = {
        {{50, 40 + 75}, 1, 0, false},                          // already at the top
        {{50, 40 + 75}, -1, List::kWheelStep, true},           // one step down
        {{50, 40 + 75}, -2.5f, 3.5f * List::kWheelStep, true}, // a touchpad's fraction
        {{50, 40 + 75}, -10, 300, true},                       // clamped to the end
        {{50, 40 + 75}, -1, 300, false},                       // at the end: passed on
        {{400, 300}, 1, 300, false},                           // not over the list
        {{50, 40 + 75}, 1, 300 - List::kWheelStep, true},      // and back up
    };
    for (const Step& s : steps) {
        EXPECT_EQ(stage.wheel(s.at, 0, s.dy), s.handled) << s.dy << " at " << s.at.x;
        EXPECT_FLOAT_EQ(list->scrollPosition(), s.scroll) << s.dy << " at " << s.at.x;
    }
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_TRUE(log.empty());
}

// A list inside a list-like view: the inner one scrolls first, the outer once the inner is
// at its end.
TEST_F(ListTest, TheWheelGoesToTheDeepestViewThatCanScroll) {
    struct Outer : View {
        int turns = 0;
        void onWheel(WheelEvent& e) override {
            ++turns;
            e.handled = true;
        }
    };
    stage.root().removeChild(list);
    auto* outer = stage.root().add<Outer>();
    outer->setSize(800, 480);
    outer->setHitWhereEmpty(true);
    auto* inner = outer->add<List>("inner");
    inner->setPosition(20, 40);
    inner->setSize(100, 230);
    inner->setItemRenderer([this](const std::any& item, std::size_t) {
        return std::make_unique<Entry>(std::any_cast<int>(item), log);
    });
    inner->setDataProvider(items(5)); // content 250, view 230: 20 to scroll
    EXPECT_TRUE(stage.wheel({50, 100}, 0, -1));
    EXPECT_FLOAT_EQ(inner->scrollPosition(), 20);
    EXPECT_EQ(outer->turns, 0);
    EXPECT_TRUE(stage.wheel({50, 100}, 0, -1));
    EXPECT_EQ(outer->turns, 1);
}
