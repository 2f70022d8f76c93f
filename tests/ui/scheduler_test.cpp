/*
 * Drives ui::Scheduler and ui::Timer by hand: time moves only through advance, so the tests need
 * no real waiting and their times are exact. Delays and timers share one scheduler, which runs
 * whatever falls due in time order and shows each callback its own due time through now. The tests
 * also cover stopping, resetting, cancelling and destroying, and the time to the next call that an
 * idle loop can sleep for.
 */
#include "ui/Scheduler.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::Scheduler;
using ui::Timer;

TEST(Scheduler, FiresDueCallsInTimeOrderAtTheirOwnTimes) {
    Scheduler s;
    std::vector<std::pair<std::string, double>> log;
    // `what` is captured by value because the returned callback runs after note has returned; the
    // log and the scheduler outlive it and are held by reference.
    auto note = [&](std::string what) { return [&, what] { log.emplace_back(what, s.now()); }; };
    s.delay(30, note("c"));
    s.delay(10, note("a"));
    s.delay(20, note("b"));
    s.delay(20, note("b2")); // same time: in the order they were asked for
    // The clock halts at 10 and 20 for the calls due there and then goes on to 25, although
    // nothing is due at that time.
    s.advance(25);
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"a", 10}, {"b", 20}, {"b2", 20}}));
    EXPECT_DOUBLE_EQ(s.now(), 25);
    s.advance(5);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), (std::pair<std::string, double>{"c", 30}));
}

TEST(Scheduler, OneMillisecondTimerTicksSixteenTimesInSixteenMilliseconds) {
    Scheduler s;
    // The timer is declared after its scheduler, so it is destroyed first.
    Timer t(s, 1);
    std::vector<double> at;
    t.on_tick = [&] { at.push_back(s.now()); };
    t.start();
    s.advance(16);
    ASSERT_EQ(at.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(at[i], i + 1);
    EXPECT_EQ(t.currentCount(), 16);
    EXPECT_TRUE(t.running());
}

TEST(Scheduler, InterleavesTimersAndDelaysByDueTime) {
    Scheduler s;
    Timer fast(s, 3), slow(s, 5);
    std::string order;
    fast.on_tick = [&] { order += 'f'; };
    slow.on_tick = [&] { order += 's'; };
    fast.start();
    slow.start();
    s.delay(4, [&] { order += 'd'; });
    s.advance(10); // f3 d4 s5 f6 f9 s10
    EXPECT_EQ(order, "fdsffs");
}

TEST(Timer, StopsAfterItsRepeatCountAndCompletesOnce) {
    Scheduler s;
    Timer t(s, 100, 3);
    int ticks = 0, completes = 0, countAtComplete = -1;
    t.on_tick = [&] { ++ticks; };
    // The count is recorded inside the callback to show that it already includes the last tick
    // when completion is reported.
    t.on_complete = [&] {
        ++completes;
        countAtComplete = t.currentCount();
    };
    t.start();
    s.advance(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(countAtComplete, 3);
    EXPECT_FALSE(t.running());
    t.start(); // finished: a start without reset does nothing
    s.advance(1000);
    EXPECT_EQ(ticks, 3);
}

TEST(Timer, StopKeepsTheCountAndResetClearsIt) {
    Scheduler s;
    Timer t(s, 1000);
    t.start();
    // Ticks fall at 1000 and 2000. The 500 ms already run towards the third are lost on stop.
    s.advance(2500);
    EXPECT_EQ(t.currentCount(), 2);
    t.stop();
    s.advance(5000);
    EXPECT_EQ(t.currentCount(), 2);
    EXPECT_FALSE(t.running());
    t.start(); // counts on from 2, a full delay after the restart
    s.advance(999);
    EXPECT_EQ(t.currentCount(), 2);
    s.advance(1);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
    s.advance(5000);
    EXPECT_EQ(t.currentCount(), 0);
}

TEST(Timer, ResetFromItsOwnTickStopsFurtherTicks) {
    Scheduler s;
    Timer t(s, 10);
    int ticks = 0;
    t.on_tick = [&] {
        if (++ticks == 2) t.reset();
    };
    t.start();
    // There is room for ten ticks, but the reset at 20 prevents the timer from being armed again
    // after its callback returns.
    s.advance(100);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(t.currentCount(), 0);
}

TEST(Timer, DestroyedTimerNeverFires) {
    Scheduler s;
    int ticks = 0;
    {
        Timer t(s, 10);
        t.on_tick = [&] { ++ticks; };
        t.start();
    }
    s.advance(100);
    EXPECT_EQ(ticks, 0);
    // Nothing may stay queued once the timer is gone, or an idle loop would wake for it.
    EXPECT_FALSE(s.nextDueMs().has_value());
}

TEST(Scheduler, DelayCanBeCancelledAndReportsPending) {
    Scheduler s;
    int fired = 0;
    auto h = s.delay(1000, [&] { ++fired; });
    EXPECT_TRUE(h.pending());
    s.advance(500);
    h.cancel();
    EXPECT_FALSE(h.pending());
    s.advance(1000);
    EXPECT_EQ(fired, 0);

    auto done = s.delay(10, [&] { ++fired; });
    s.advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(done.pending());
    // A default-made handle belongs to no delay, yet it can still be asked.
    EXPECT_FALSE(ui::DelayHandle{}.pending());
}

TEST(Scheduler, CallbackScheduledDuringAdvanceRunsInTheSameAdvanceWhenDue) {
    Scheduler s;
    std::vector<double> at;
    s.delay(10, [&] {
        at.push_back(s.now());
        s.delay(5, [&] { at.push_back(s.now()); });  // due at 15, inside this advance
        s.delay(50, [&] { at.push_back(s.now()); }); // due at 60, later
    });
    s.advance(20);
    EXPECT_EQ(at, (std::vector<double>{10, 15}));
    // The result is relative to the current time: the call due at 60 is 40 ms away from 20.
    EXPECT_DOUBLE_EQ(*s.nextDueMs(), 40);
}

TEST(Scheduler, NextDueTellsTheIdleLoopHowLongToSleep) {
    Scheduler s;
    EXPECT_FALSE(s.nextDueMs().has_value());
    Timer t(s, 1000);
    t.start();
    s.advance(300);
    ASSERT_TRUE(s.nextDueMs().has_value());
    EXPECT_DOUBLE_EQ(*s.nextDueMs(), 700);
    auto h = s.delay(100, [] {});
    // The nearest call wins: 100 ms for the delay against 700 for the timer. Cancelling the delay
    // brings the timer's 700 back.
    EXPECT_DOUBLE_EQ(*s.nextDueMs(), 100);
    h.cancel();
    EXPECT_DOUBLE_EQ(*s.nextDueMs(), 700);
    t.stop();
    EXPECT_FALSE(s.nextDueMs().has_value());
    EXPECT_FALSE(s.animating());
}

TEST(Scheduler, ZeroDelayRunsInTheNextAdvanceNotAtOnce) {
    Scheduler s;
    bool ran = false;
    s.delay(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    // Advancing by nothing still runs what is already due, so a zero delay puts work off until the
    // caller has returned without needing time to pass.
    s.advance(0);
    EXPECT_TRUE(ran);
}
