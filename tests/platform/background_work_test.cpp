#include "platform/BackgroundWork.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::BackgroundWork;

namespace {

using namespace std::chrono_literals;

// Polls until nothing is pending, as the run loop's settle does, with a deadline so a lost
// completion fails the test instead of hanging it.
void settle(BackgroundWork& work) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (work.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        work.waitForResult(20);
        work.poll();
    }
    ASSERT_EQ(work.pending(), 0u);
}

TEST(BackgroundWork, JobsRunOnTheWorkerAndCompletionsOnThePollingThread) {
    BackgroundWork work;
    const auto ui = std::this_thread::get_id();
    std::vector<int> delivered;
    std::atomic<bool> jobOnUiThread{false};
    for (int i = 0; i < 3; ++i) {
        work.run(
            [i, ui, &jobOnUiThread] {
                if (std::this_thread::get_id() == ui) jobOnUiThread = true;
                return i * 10;
            },
            [&delivered, ui](int result) {
                EXPECT_EQ(std::this_thread::get_id(), ui);
                delivered.push_back(result);
            });
    }
    EXPECT_EQ(work.pending(), 3u);
    // Finished work waits for poll(): nothing reaches the game from the worker by itself.
    ASSERT_TRUE(work.waitForResult(5000));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(delivered.empty());
    settle(work);
    EXPECT_FALSE(jobOnUiThread);
    EXPECT_EQ(delivered, (std::vector<int>{0, 10, 20})); // in the order the jobs ran
}

TEST(BackgroundWork, ACompletionMayStartMoreWork) {
    BackgroundWork work;
    std::string trail;
    work.run([] { return std::string("first"); },
             [&](std::string first) {
                 trail += first;
                 work.run([] { return std::string("+second"); },
                          [&](std::string second) { trail += second; });
             });
    settle(work);
    EXPECT_EQ(trail, "first+second");
}

TEST(BackgroundWork, AThrowingJobDeliversNothingAndTheWorkerGoesOn) {
    BackgroundWork work;
    int calls = 0, value = 0;
    work.run([]() -> int { throw std::runtime_error("bad"); }, [&](int) { ++calls; });
    work.run([] { return 7; }, [&](int v) { value = v; });
    settle(work);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(value, 7);
}

TEST(BackgroundWork, TheReadyHookIsCalledFromTheWorker) {
    BackgroundWork work;
    std::atomic<int> rings{0};
    std::atomic<bool> onUiThread{false};
    const auto ui = std::this_thread::get_id();
    work.setOnResultReady([&] {
        if (std::this_thread::get_id() == ui) onUiThread = true;
        // The hook may look at the queue without deadlocking it.
        (void)work.pending();
        ++rings;
    });
    work.run([] { return 1; }, [](int) {});
    work.run([] { return 2; }, [](int) {});
    settle(work);
    // The worker calls the hook after it has queued the completion, so the poll above may
    // deliver the last result while its hook is still under way.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (rings.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(rings.load(), 2);
    EXPECT_FALSE(onUiThread);
}

TEST(BackgroundWork, ShutdownDropsQueuedJobsAndUndeliveredCompletions) {
    std::atomic<int> ran{0};
    int delivered = 0;
    {
        BackgroundWork work;
        for (int i = 0; i < 20; ++i) {
            work.run(
                [&ran] {
                    std::this_thread::sleep_for(50ms);
                    return ++ran;
                },
                [&delivered](int) { ++delivered; });
        }
    }
    EXPECT_LT(ran.load(), 20);
    EXPECT_EQ(delivered, 0);
}

TEST(BackgroundWork, DecodesPicturesOffTheUiThread) {
    platform::PictureCodec codec;
    ui::Bitmap picture(40, 30, ui::Bitmap::Kind::Opaque, 0xff3366cc);
    BackgroundWork work;
    ui::BitmapPtr decoded;
    bool refusedCalled = false;
    ui::BitmapPtr refused = std::make_shared<ui::Bitmap>(1, 1);
    work.decodeAsync(codec, codec.encodeJpeg(picture, 80), [&](ui::BitmapPtr b) { decoded = b; });
    work.decodeAsync(codec, {'n', 'o', 'p', 'e'}, [&](ui::BitmapPtr b) {
        refusedCalled = true;
        refused = b;
    });
    settle(work);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 40);
    EXPECT_EQ(decoded->height(), 30);
    EXPECT_TRUE(refusedCalled);
    EXPECT_FALSE(refused);
}

// Without threads (the browser), the jobs run inside poll() on the polling thread, a time
// slice at a time, and the game sees the same order and the same completions.
TEST(BackgroundWorkInSlices, JobsRunOnlyInsidePollOnThePollingThreadInOrder) {
    BackgroundWork work(BackgroundWork::Mode::MainLoopSlices, 1000.0);
    const auto ui = std::this_thread::get_id();
    std::vector<int> ran, delivered;
    for (int i = 0; i < 3; ++i) {
        work.run(
            [i, ui, &ran] {
                EXPECT_EQ(std::this_thread::get_id(), ui);
                ran.push_back(i);
                return i * 10;
            },
            [&delivered](int result) { delivered.push_back(result); });
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(work.pending(), 3u);
    // A slice long enough for all three runs them and delivers them in the same poll.
    EXPECT_EQ(work.poll(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(delivered, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(work.pending(), 0u);
}

TEST(BackgroundWorkInSlices, APollStopsWhenItsSliceIsUsedButAlwaysMoves) {
    // Each job takes longer than the whole slice: one job a poll, never none.
    BackgroundWork work(BackgroundWork::Mode::MainLoopSlices, 2.0);
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        work.run(
            [] {
                std::this_thread::sleep_for(5ms);
                return 0;
            },
            [&delivered](int) { ++delivered; });
    }
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_EQ(work.poll(), 1u);
        EXPECT_EQ(delivered, expected);
    }
    EXPECT_EQ(work.poll(), 0u);
}

TEST(BackgroundWorkInSlices, ThrowingJobsChainedWorkDecodesAndTheRunLoopsWait) {
    BackgroundWork work(BackgroundWork::Mode::MainLoopSlices);
    int rings = 0;
    work.setOnResultReady([&] { ++rings; });
    int calls = 0;
    std::string trail;
    platform::PictureCodec codec;
    ui::Bitmap picture(8, 6, ui::Bitmap::Kind::Opaque, 0xff3366cc);
    ui::BitmapPtr decoded;
    work.run([]() -> int { throw std::runtime_error("bad"); }, [&](int) { ++calls; });
    work.run([] { return std::string("first"); },
             [&](std::string first) {
                 trail += first;
                 work.run([] { return std::string("+second"); },
                          [&](std::string second) { trail += second; });
             });
    work.decodeAsync(codec, codec.encodeJpeg(picture, 80), [&](ui::BitmapPtr b) { decoded = b; });
    // Each new job rings the hook, so a resting run loop comes round to poll.
    EXPECT_EQ(rings, 3);
    // The driver's settle (wait, then poll) finishes everything, as with a worker.
    settle(work);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(trail, "first+second");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 8);
    EXPECT_EQ(rings, 4);
}

TEST(BackgroundWorkInSlices, ShutdownDropsJobsThatNeverRan) {
    int ran = 0;
    {
        BackgroundWork work(BackgroundWork::Mode::MainLoopSlices);
        for (int i = 0; i < 5; ++i)
            work.run([&ran] { return ++ran; }, [](int) {});
    }
    EXPECT_EQ(ran, 0);
}

} // namespace
