#include "classes/SnapScroller.h"

#include "ui/LinearGroup.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A scroller at (50, 40) on an 800 x 480 stage over a strip of `pictures` blank pictures,
// each as wide as the scroller, side by side without gaps, as the gallery lays them out.
class SnapScrollerTest : public ::testing::Test {
  protected:
    void build(int pictures, int width = 700) {
        auto scroller = std::make_unique<SnapScroller>(scheduler);
        scroller->setPosition(50, 40);
        scroller->setSize(float(width), 400);
        auto* strip = scroller->setContent(std::make_unique<ui::HGroup>("strip"));
        strip->setGap(0);
        for (int i = 0; i < pictures; ++i) {
            auto* picture = strip->add<ui::Group>("picture" + std::to_string(i + 1));
            picture->setSize(float(width), 400);
            picture->setHitWhereEmpty(true);
        }
        s = stage.root().addChild(std::move(scroller));
        s->on_viewport = [this](int position) { ends.push_back(position); };
    }

    // Runs the snap to its end, one tick at a time; returns the number of ticks.
    int settle() {
        int ticks = 0;
        while (s->snapping() && ticks < 10000) {
            scheduler.advance(1);
            ++ticks;
        }
        return ticks;
    }

    void drag(std::vector<float> xs, float y = 200) {
        stage.pointerDown({xs.front(), y});
        for (std::size_t i = 1; i < xs.size(); ++i)
            stage.pointerMove({xs[i], y});
        stage.pointerUp({xs.back(), y});
    }

    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    SnapScroller* s = nullptr;
    std::vector<int> ends;
};

TEST_F(SnapScrollerTest, PreviousAndNextMoveOnePictureWithinTheStrip) {
    struct Step {
        const char* move;
        int right_after; // the position the button leaves before the snap
        int settled;
    };
    build(2);
    const std::vector<Step> steps = {
        {"next", 20, 700},    {"next", 720, 700},   // past the end, then clamped back
        {"previous", 680, 0}, {"previous", -20, 0}, // past the start, cut back to 0
        {"next", 20, 700},
    };
    std::vector<int> expectedEnds;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.move);
        if (std::string(step.move) == "next")
            s->goForward();
        else
            s->goBackward();
        EXPECT_EQ(s->position(), step.right_after);
        settle();
        EXPECT_EQ(s->position(), step.settled);
        expectedEnds.push_back(step.settled);
    }
    EXPECT_EQ(ends, expectedEnds);
}

// However the strip is pulled or stepped, a snap ends on a picture of the strip (or at 0
// when there is none), never before the first or after the last.
TEST_F(SnapScrollerTest, TheSnapTargetStaysWithinTheStripAtBothEnds) {
    // Pulls the strip to the right, then again while the snap back is still under way: the
    // two together take it further past the start than one pull across the scroller can.
    auto twoQuickPulls = [this](float from, float to) {
        drag({from, to});
        scheduler.advance(2);
        ASSERT_TRUE(s->snapping());
        drag({from, to});
    };
    struct Case {
        const char* name;
        int pictures;
        int start; // the position before the gesture
        std::function<void()> gesture;
        int settled;
    };
    const std::vector<Case> cases = {
        {"two quick pulls right, one picture", 1, 0, [&] { twoQuickPulls(100, 600); }, 0},
        {"two quick pulls right, three pictures", 3, 0, [&] { twoQuickPulls(100, 600); }, 0},
        {"two quick pulls left at the last picture", 2, 700, [&] { twoQuickPulls(600, 100); }, 700},
        {"next, empty strip", 0, 0, [&] { s->goForward(); }, 0},
        {"previous, empty strip", 0, 0, [&] { s->goBackward(); }, 0},
        {"next, then previous, empty strip", 0, 0,
         [&] {
             s->goForward();
             settle();
             s->goBackward();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.root().removeAllChildren();
        ends.clear();
        build(c.pictures);
        s->jumpTo(c.start);
        c.gesture();
        settle();
        EXPECT_EQ(s->nextHorizontalPosition(), c.settled);
        EXPECT_EQ(s->position(), c.settled);
        ASSERT_FALSE(ends.empty());
        for (int end : ends)
            EXPECT_EQ(end, c.settled);
    }
}

TEST_F(SnapScrollerTest, OnePictureEverySnapEndsAtTheStart) {
    build(1);
    s->goForward();
    settle();
    s->goBackward();
    settle();
    drag({300, 200, 100});
    settle();
    EXPECT_EQ(ends, (std::vector<int>{0, 0, 0}));
}

TEST_F(SnapScrollerTest, AnyDragGoesToTheNeighbourInTheDirectionOfTheLastStep) {
    struct Case {
        const char* name;
        int start_picture; // from 0
        std::vector<float> xs;
        int target;
    };
    const std::vector<Case> cases = {
        {"a short pull to the left goes on", 0, {400, 395}, 700},
        {"a long pull to the left still goes one on", 0, {600, 300, 100}, 700},
        {"a short pull to the right goes back", 2, {400, 410}, 700},
        // The last step decides, not the whole pull: each of these would leave picture 2
        // without its small last step the other way.
        {"left, then a last step right", 1, {400, 200, 210}, 700},
        {"right, then a last step left", 1, {200, 400, 390}, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.root().removeAllChildren();
        ends.clear();
        build(4);
        s->jumpTo(c.start_picture * 700);
        drag(c.xs);
        EXPECT_EQ(s->nextHorizontalPosition(), c.target);
        settle();
        EXPECT_EQ(s->position(), c.target);
        EXPECT_EQ(ends, (std::vector<int>{c.target}));
    }
}

TEST_F(SnapScrollerTest, TheStripFollowsTheFingerInWholePixels) {
    build(3);
    stage.pointerDown({400, 200});
    stage.pointerMove({350.4f, 200});
    EXPECT_EQ(s->position(), 50);
    EXPECT_TRUE(s->pressed());
    stage.pointerMove({360, 200});
    EXPECT_EQ(s->position(), 40);
    EXPECT_FALSE(s->snapping()); // nothing snaps while the finger is down
}

TEST_F(SnapScrollerTest, APressWithoutMovementRepeatsTheLastDirection) {
    build(3);
    // Nothing recorded yet: forward.
    drag({400});
    settle();
    EXPECT_EQ(s->position(), 700);
    // The last step was to the left (forward): forward again.
    drag({400});
    settle();
    EXPECT_EQ(s->position(), 1400);
    // A gesture that last moved right, then a press and release: it stays put.
    drag({300, 320});
    settle();
    EXPECT_EQ(s->position(), 700);
    drag({400});
    settle();
    EXPECT_EQ(s->position(), 700);
    EXPECT_EQ(ends, (std::vector<int>{700, 1400, 700, 700}));
}

TEST_F(SnapScrollerTest, TheReleaseCountsWhereverThePointerLifts) {
    build(3);
    stage.pointerDown({400, 200});
    stage.pointerMove({380, 200});
    stage.pointerUp({380, 470}); // below the scroller
    EXPECT_FALSE(s->pressed());
    settle();
    EXPECT_EQ(s->position(), 700);
}

TEST_F(SnapScrollerTest, MovesOffTheScrollerDoNotDragTheStrip) {
    build(3);
    stage.pointerDown({400, 200});
    stage.pointerMove({300, 460}); // below the scroller
    EXPECT_EQ(s->position(), 0);
    stage.pointerMove({300, 200});
    EXPECT_EQ(s->position(), 100);
}

TEST_F(SnapScrollerTest, APressStopsARunningSnapWhereItIs) {
    build(3);
    s->goForward();
    scheduler.advance(3);
    ASSERT_TRUE(s->snapping());
    const int held = s->position();
    EXPECT_GT(held, 20);
    EXPECT_LT(held, 700);
    stage.pointerDown({400, 200});
    scheduler.advance(50);
    EXPECT_EQ(s->position(), held);
    EXPECT_TRUE(ends.empty());
}

TEST_F(SnapScrollerTest, ANewSnapReplacesTheOneRunning) {
    build(3);
    s->goForward();
    scheduler.advance(2);
    s->goForward(); // still within picture 1: the target stays 700
    settle();
    EXPECT_EQ(s->position(), 700);
    EXPECT_EQ(ends, (std::vector<int>{700}));
}

TEST_F(SnapScrollerTest, EverySnapEndsExactlyOnItsTargetOnPhoneAndTabletWidths) {
    for (int width : {380, 700, 924, 1180, 1948}) {
        SCOPED_TRACE(width);
        stage.root().removeAllChildren();
        ends.clear();
        build(3, width);
        s->goForward();
        const int ticks = settle();
        EXPECT_FALSE(s->snapping());
        EXPECT_EQ(s->position(), width);
        EXPECT_LE(ticks, 150);
        // And the long way back from a pull past the end.
        s->jumpTo(2 * width + width / 3);
        s->goForward();
        settle();
        EXPECT_EQ(s->position(), 2 * width);
        EXPECT_EQ(ends, (std::vector<int>{width, 2 * width}));
    }
}

TEST_F(SnapScrollerTest, JumpToStopsTheSnapWithoutASnapEnd) {
    build(3);
    s->goForward();
    scheduler.advance(2);
    s->jumpTo(0);
    scheduler.advance(500);
    EXPECT_EQ(s->position(), 0);
    EXPECT_TRUE(ends.empty());
}

} // namespace

namespace {

// The mouse wheel over the gallery's strip turns its pictures one at a time: down or right
// on, up or left back; the steps a touchpad sends while a snap runs move it no further, and
// a held finger keeps the strip to itself.
TEST_F(SnapScrollerTest, TheWheelTurnsOnePictureAStep) {
    build(3);
    struct Step {
        const char* what;
        float dx, dy;
        int settled;
    } steps[] = {
        {"down", 0, -1, 700}, {"down again", 0, -1, 1400}, {"down at the end", 0, -1, 1400},
        {"up", 0, 1, 700},    {"tilt left", -1, 0, 0},     {"tilt right", 1, 0, 700},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(stage.wheel({300, 200}, step.dx, step.dy)) << step.what;
        settle();
        EXPECT_EQ(s->position(), step.settled) << step.what;
    }

    // A swipe on a touchpad: many small steps, one picture.
    for (int i = 0; i < 10; ++i)
        stage.wheel({300, 200}, 0, -0.2f);
    settle();
    EXPECT_EQ(s->position(), 1400);

    stage.pointerDown({300, 200});
    EXPECT_FALSE(stage.wheel({300, 200}, 0, 1));
    stage.pointerUp({300, 200});
    settle();
    EXPECT_EQ(s->position(), 1400);
}

} // namespace
