/*
 * Checks easing curves, tweens, fades and keyframe animations against a clock that moves only when
 * a test calls advance, so each expected value can be worked out by hand. A Scheduler holds the
 * time in milliseconds; tweens, timers and delays register with it, and advance runs what falls
 * due in time order, even within one large step. Starting an animation does not move the clock, so
 * values are read after an advance. The later Tween tests cover interruption: stopping,
 * restarting, and either side being destroyed first.
 */
#include "ui/Animate.h"
#include "ui/Easing.h"
#include "ui/Fade.h"
#include "ui/Timer.h"
#include "ui/Tween.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace ui;

struct EaseCase {
    const char* name;
    PowerEase ease;
    float t;
    float expected;
};

TEST(Easing, PowerCurvesHitKnownPoints) {
    // In gives t^p and Out gives 1 - (1 - t)^p. InOut joins two half-size curves: at 0.75 the
    // quadratic is 1 - 0.5 * 0.5^2 = 0.875, and at 0.9 the cubic is 1 - 0.5 * 0.2^3. Times outside
    // 0 to 1 are clamped first, so t = 2 gives 1 and not 4.
    const EaseCase cases[] = {
        {"in quadratic at half", {2, EaseMode::In}, 0.5f, 0.25f},
        {"out quadratic at half", {2, EaseMode::Out}, 0.5f, 0.75f},
        {"in cubic at half", {3, EaseMode::In}, 0.5f, 0.125f},
        {"inOut quadratic at a quarter", {2, EaseMode::InOut}, 0.25f, 0.125f},
        {"inOut quadratic at half", {2, EaseMode::InOut}, 0.5f, 0.5f},
        {"inOut quadratic at three quarters", {2, EaseMode::InOut}, 0.75f, 0.875f},
        {"inOut cubic at 0.9", {3, EaseMode::InOut}, 0.9f, 1 - 0.5f * 0.008f},
        {"exponent 1 is linear", {1, EaseMode::InOut}, 0.3f, 0.3f},
        {"clamped below", {2, EaseMode::Out}, -1, 0},
        {"clamped above", {2, EaseMode::In}, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.ease(c.t), c.expected, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(linearEase(0.4f), 0.4f);
}

TEST(Tween, MovesXToTheTargetAndCallsTheEndAtTheEndTime) {
    Scheduler s;
    View v;
    v.setX(100);
    Tween t(s);
    double endedAt = -1;
    t.on_end = [&] { endedAt = s.now(); };
    // The start is the view's current x, so the run covers -800 in 600 ms, and after 150 ms x is
    // 100 - 200 = -100.
    t.moveX(v, -700, 600);
    EXPECT_FLOAT_EQ(v.x(), 100);
    EXPECT_TRUE(s.animating());
    s.advance(150);
    EXPECT_FLOAT_EQ(v.x(), -100); // a quarter of the way, linear
    // This adds 501 ms and takes the clock to 651, past the end. The callback must still read 600
    // from now(), the moment the tween was due to end and not the end of the frame.
    s.advance(16.7 * 30);
    EXPECT_FLOAT_EQ(v.x(), -700);
    EXPECT_DOUBLE_EQ(endedAt, 600);
    EXPECT_FALSE(t.running());
    EXPECT_FALSE(s.animating());
}

TEST(Tween, EasingShapesTheWay) {
    Scheduler s;
    float value = 0;
    Tween t(s);
    t.ease = PowerEase{2, EaseMode::In};
    t.run(0, 100, 1000, [&](float v) { value = v; });
    s.advance(500);
    EXPECT_NEAR(value, 25, 1e-4);
}

TEST(Tween, ATimerTickSeesTheValueOfItsOwnMoment) {
    Scheduler s;
    float value = 0;
    std::vector<float> seen;
    Tween t(s);
    t.run(0, 1000, 1000, [&](float v) { value = v; });
    // Three ticks, 100 ms apart. The count matters below: the 1000 ms step has room for more, yet
    // exactly three values are expected.
    Timer timer(s, 100, 3);
    timer.on_tick = [&] { seen.push_back(value); };
    timer.start();
    s.advance(1000); // one big frame: the ticks still see 100, 200, 300
    EXPECT_EQ(seen, (std::vector<float>{100, 200, 300}));
}

TEST(Tween, EndsAndTimersInterleaveInTimeOrder) {
    Scheduler s;
    std::string order;
    Tween a(s), b(s);
    a.on_end = [&] { order += "A"; };
    b.on_end = [&] { order += "B"; };
    // The longer tween is started first, so running the callbacks in order of registration would
    // give a different string. By time they fall at 100, 200 and 300.
    a.run(0, 1, 300, [](float) {});
    b.run(0, 1, 100, [](float) {});
    s.delay(200, [&] { order += "d"; });
    s.advance(1000);
    EXPECT_EQ(order, "BdA");
}

TEST(Tween, StopLeavesTheValueAndSkipsTheEnd) {
    Scheduler s;
    View v;
    Tween t(s);
    bool ended = false;
    t.on_end = [&] { ended = true; };
    t.moveX(v, 100, 100);
    s.advance(50);
    t.stop();
    s.advance(100);
    EXPECT_FLOAT_EQ(v.x(), 50);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(s.animating());
}

TEST(Tween, ReplayingRestartsFromTheNewStart) {
    Scheduler s;
    View v;
    Tween t(s);
    int ends = 0;
    t.on_end = [&] { ++ends; };
    t.moveX(v, 100, 100);
    s.advance(50);
    t.moveX(v, 0, 100); // from 50 back to 0, ending at 150
    // The clock is now at 110, past the first run's end but 40 ms short of the second's.
    s.advance(60);
    EXPECT_EQ(ends, 0); // the first run's end at 100 was called off
    s.advance(40);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(v.x(), 0);
}

TEST(Tween, DestroyedWhileRunningIsForgotten) {
    Scheduler s;
    float value = 0;
    {
        // The inner scope destroys the tween before the clock has moved. Its setter must never run
        // afterwards, so value keeps its 0, and no due time may remain in the scheduler.
        Tween t(s);
        t.run(0, 10, 100, [&](float v) { value = v; });
    }
    s.advance(200);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(s.animating());
    EXPECT_FALSE(s.nextDueMs().has_value());
}

TEST(Tween, OutlivingItsSchedulerIsHarmless) {
    auto s = std::make_unique<Scheduler>();
    float value = 0;
    Tween t(*s);
    t.run(0, 10, 100, [&](float v) { value = v; });
    s.reset(); // a view tree torn down after the clock
    // The tween was built on a scheduler that is now gone, so stop and play must both do nothing
    // instead of reaching for it.
    t.stop();
    t.play();
    EXPECT_FALSE(t.running());
}

TEST(Fade, ChangesAlphaAndReportsTheEnd) {
    Scheduler s;
    View v;
    Fade f(s, &v);
    f.alphaFrom = 1;
    f.alphaTo = 0;
    f.setDuration(400);
    bool ended = false;
    f.on_end = [&] { ended = true; };
    f.play();
    EXPECT_FLOAT_EQ(v.alpha(), 1);
    s.advance(100);
    // 100 of 400 ms is a quarter of the way from 1 to 0.
    EXPECT_FLOAT_EQ(v.alpha(), 0.75f);
    s.advance(300);
    EXPECT_FLOAT_EQ(v.alpha(), 0);
    EXPECT_TRUE(ended);
}

TEST(Animate, FollowsTheKeyframePath) {
    Scheduler s;
    float value = -1;
    Animate a(s);
    // Each path pairs a setter with keyframes of time and value. The duration comes from the last
    // keyframe's time, here 300.
    a.setPaths({{[&](float v) { value = v; }, {{0, 0}, {100, 50}, {300, 10}}}});
    EXPECT_DOUBLE_EQ(a.duration(), 300);
    bool ended = false;
    a.on_end = [&] { ended = true; };
    a.play();
    // play writes the first value at once, before any advance; value would still be -1 otherwise.
    EXPECT_FLOAT_EQ(value, 0);
    s.advance(50);
    EXPECT_FLOAT_EQ(value, 25);
    s.advance(150); // at 200: half way from 50 down to 10
    EXPECT_FLOAT_EQ(value, 30);
    s.advance(100);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(ended);
}

TEST(Animate, PowerEaseBendsTheWholeTimeline) {
    Scheduler s;
    float value = -1;
    Animate a(s);
    // The ease bends time, not the values: half way through, 0.5^2 = 0.25 of the 1000 ms is looked
    // up on the path.
    a.ease = PowerEase{2, EaseMode::In};
    a.setPaths({{[&](float v) { value = v; }, {{0, 0}, {1000, 100}}}});
    a.play();
    s.advance(500); // eased time 250 ms of 1000
    EXPECT_NEAR(value, 25, 1e-4);
}

TEST(Animate, ValueBeforeTheFirstKeyframeHoldsIt) {
    // Outside the keyframes the nearest end value holds, 5 before 100 and 15 after 200, with no
    // extrapolation. An empty list gives 0.
    const std::vector<Keyframe> k{{100, 5}, {200, 15}};
    EXPECT_FLOAT_EQ(Animate::valueAt(k, 0), 5);
    EXPECT_FLOAT_EQ(Animate::valueAt(k, 150), 10);
    EXPECT_FLOAT_EQ(Animate::valueAt(k, 900), 15);
    EXPECT_FLOAT_EQ(Animate::valueAt({}, 10), 0);
}
