#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

// One forEach call as the threads see it. Its work is the caller's own function, read only
// after an index below count was taken: the caller waits for every such index, so the
// function is still there whenever it is read.
struct WorkerPool::Share {
    const std::function<void(int)>* work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr failure;

    // Takes indices until none is left; true when this thread finished the last one.
    void takePart() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            std::exception_ptr caught;
            try {
                (*work)(i);
            } catch (...) {
                caught = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (caught && !failure) failure = caught;
            if (++done == count) finished.notify_all();
        }
    }
};

int WorkerPool::helpersFor(unsigned hardwareThreads, int maxHelpers) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)hardwareThreads;
    (void)maxHelpers;
    return 0;
#else
    // hardware_concurrency() may not know, and says 0.
    const int others = hardwareThreads > 1 ? int(std::min(hardwareThreads, 1024u)) - 1 : 0;
    return std::clamp(others, 0, std::max(maxHelpers, 0));
#endif
}

unsigned WorkerPool::usableCores() {
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0 && (cores == 0 || unsigned(allowed) < cores)) cores = unsigned(allowed);
    }
#endif
    return cores;
}

WorkerPool::WorkerPool(int helpers) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)helpers;
#else
    for (int i = 0; i < helpers; ++i)
        threads_.emplace_back([this] { helperLoop(); });
#endif
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void WorkerPool::forEach(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    auto share = std::make_shared<Share>();
    share->work = &work;
    share->count = count;
    const int asked = std::min(count - 1, helpers());
    {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < asked; ++i)
            queue_.push_back(share);
    }
    for (int i = 0; i < asked; ++i)
        wake_.notify_one();
    share->takePart();
    std::unique_lock lock(share->mutex);
    share->finished.wait(lock, [&] { return share->done == count; });
    if (share->failure) std::rethrow_exception(share->failure);
}

void WorkerPool::helperLoop() {
    for (;;) {
        std::shared_ptr<Share> share;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            share = std::move(queue_.front());
            queue_.pop_front();
        }
        // An entry whose indices were all taken by the time it is read costs one look.
        share->takePart();
    }
}

} // namespace platform
