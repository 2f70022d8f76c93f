#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A few threads, started once, that share one piece of work with the thread that asks for
// it: forEach(count, work) calls work(0) ... work(count - 1), each once, on the pool's
// threads and on the calling thread together, and returns when every call has returned.
// The caller takes its share of the indices too, so a pool that is busy with someone else's
// work only makes a call slower, never stuck. Several threads may call forEach at once.
// Without threads (a browser build without pthreads, or a pool of size 0) the calling
// thread does it all, in order.
class WorkerPool {
  public:
    // The number of threads a pool starts beside its caller: the machine's cores less the
    // caller's own, at most maxHelpers; none where the build has no threads.
    static int helpersFor(unsigned hardwareThreads, int maxHelpers);
    // The cores this process may run on: std::thread::hardware_concurrency(), or fewer where
    // the process is held to some of them (taskset, a container's CPU set).
    static unsigned usableCores();
    explicit WorkerPool(int helpers);
    // Waits for calls under way and stops the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void forEach(int count, const std::function<void(int)>& work);
    // Threads that work beside the caller.
    int helpers() const { return int(threads_.size()); }

  private:
    struct Share;
    void helperLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Share>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_; // last, so they start after everything they use exists
};

} // namespace platform
