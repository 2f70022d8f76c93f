/*
 * Checks a pool whose forEach(count, work) calls work once for each index from 0 to count - 1 and
 * returns when all of them are done. The calling thread works alongside the helpers, so a pool of
 * n helpers can run n + 1 calls at once. The first four tests each build their own pool and watch
 * it through atomic counters; the last two use only the static functions about cores.
 */
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::WorkerPool;

TEST(WorkerPool, EveryIndexRunsOnceBeforeTheCallReturns) {
    for (const int helpers : {0, 1, 3}) {
        WorkerPool pool(helpers);
        EXPECT_EQ(pool.helpers(), helpers);
        // With 3 helpers and the caller, counts 1 and 2 leave threads idle, 4 fits exactly, and 7
        // and 100 make threads take more than one index.
        for (const int count : {0, 1, 2, 4, 7, 100}) {
            // The extra slot catches an index run past the end: for count 4 it is runs[4], which
            // must stay 0.
            std::vector<std::atomic<int>> runs(size_t(count) + 1);
            pool.forEach(count, [&](int i) {
                // A slow index keeps the others waiting for it, not finished without it.
                if (i == count - 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                runs[size_t(i)].fetch_add(1);
            });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[size_t(i)].load(), 1) << i << " of " << count << ", " << helpers;
            EXPECT_EQ(runs[size_t(count)].load(), 0);
        }
    }
}

TEST(WorkerPool, TheHelpersWorkAtTheSameTimeAsTheCaller) {
    WorkerPool pool(3);
    // Every call waits until all four have started: only four threads at once get through.
    std::atomic<int> started{0};
    std::atomic<bool> allMet{true};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pool.forEach(4, [&](int) {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        started.fetch_add(1);
        // The deadline turns a pool with too few threads into a failed test instead of an endless
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (started.load() < 4)
            if (std::chrono::steady_clock::now() > deadline) {
                allMet = false;
                return;
            }
    });
    EXPECT_TRUE(allMet);
    EXPECT_EQ(threads.size(), 4u);
}

TEST(WorkerPool, SeveralCallersShareOnePool) {
    WorkerPool pool(2);
    std::atomic<long> total{0};
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 4; ++c) {
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                // The counters live for one round only, so forEach must not return while a call is
                // still using them.
                std::vector<std::atomic<int>> runs(9);
                pool.forEach(9, [&](int i) { runs[size_t(i)].fetch_add(1); });
                for (auto& r : runs)
                    if (r.load() != 1) wrong.fetch_add(1);
                total.fetch_add(9);
            }
        });
    }
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(total.load(), 4 * 200 * 9);
}

TEST(WorkerPool, AFailureReachesTheCallerAfterTheOtherIndicesRan) {
    WorkerPool pool(2);
    std::atomic<int> ran{0};
    try {
        pool.forEach(6, [&](int i) {
            // Counting comes before the throw, so the failing index is one of the 6 expected
            // below.
            ran.fetch_add(1);
            if (i == 1) throw std::runtime_error("band 1");
        });
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "band 1");
    }
    EXPECT_EQ(ran.load(), 6);
    // The pool still works afterwards.
    std::atomic<int> after{0};
    pool.forEach(5, [&](int) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 5);
}

TEST(WorkerPool, HelpersAreTheOtherCoresUpToTheCap) {
    // One core is left to the caller: 4 cores give 3 helpers, 64 give 63 cut to the cap of 3, and
    // 0 cores give 0.
    const struct {
        unsigned cores;
        int cap, want;
    } cases[] = {{0, 3, 0}, {1, 3, 0}, {2, 3, 1}, {4, 3, 3}, {64, 3, 3}, {8, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WorkerPool::helpersFor(c.cores, c.cap), c.want) << c.cores << " cores";
}

TEST(WorkerPool, AProcessHeldToOneCoreHasOneCore) {
    EXPECT_GE(WorkerPool::usableCores(), 1u);
    // The thread's own affinity, as taskset sets a process's: one core, whatever the machine.
    unsigned held = 0;
    // With pid 0 only the calling thread's affinity changes, so a short-lived thread keeps the
    // limit away from later tests.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        // The core this thread is running on is one it may use; a fixed number might not be.
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        held = WorkerPool::usableCores();
    }).join();
    EXPECT_EQ(held, 1u);
}
