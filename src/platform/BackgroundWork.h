#pragma once

#include "platform/ImageCodec.h"
#include "ui/Bitmap.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// One worker thread for work that must not hold up a frame (decoding a picture). A job runs
// on the worker; its completion is queued and handed to the UI thread by poll(), so the game
// only ever sees results on its own thread, in the order the jobs finished.
//
// A page without cross-origin isolation has no threads. There the jobs run in slices on the
// main loop instead: each poll() runs queued jobs, in order, until its time slice is used up
// (at least one job a poll, so the work always moves), then delivers their completions. The
// game sees the same thing in both modes: results at a later poll(), on its own thread.
class BackgroundWork {
  public:
    enum class Mode { WorkerThread, MainLoopSlices };
    // The mode of the build: a worker thread on the desktop, slices in the browser.
    static Mode platformMode();
    // sliceMs bounds the time one poll() spends on jobs in MainLoopSlices mode.
    explicit BackgroundWork(Mode mode = platformMode(), double sliceMs = 6.0);
    // Stops the worker: a job under way finishes, queued jobs and undelivered completions are
    // dropped without being called.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs job() on the worker, then done(result) on the UI thread at a later poll().
    template <typename Job, typename Done> void run(Job job, Done done) {
        using Result = decltype(job());
        enqueue([job = std::move(job), done = std::move(done)]() mutable -> Completion {
            auto result = std::make_shared<Result>(job());
            return [done = std::move(done), result]() mutable { done(std::move(*result)); };
        });
    }

    // Decodes picture bytes on the worker; done receives the bitmap, or null when the bytes
    // are not a picture within the limits.
    void decodeAsync(ImageCodec& codec, std::vector<uint8_t> bytes,
                     std::function<void(ui::BitmapPtr)> done, DecodeLimits limits = {});

    // Delivers every completion that is ready; returns how many were delivered.
    size_t poll();
    // Jobs queued, running, or finished but not yet delivered.
    size_t pending() const;
    // Waits up to timeoutMs until a completion is ready to deliver; true when one is.
    bool waitForResult(int timeoutMs);
    // Called on the worker thread each time a completion becomes ready, so a run loop that
    // rests in another wait (events, network) can be woken. Set it before the first run().
    // In MainLoopSlices mode it is called from run(), as a job then waits for the next poll().
    void setOnResultReady(std::function<void()> notify);
    Mode mode() const { return mode_; }

  private:
    using Completion = std::function<void()>;
    using Task = std::function<Completion()>;

    void enqueue(Task task);
    void workerLoop();
    // Runs one queued job on the calling thread and queues its completion; false when none.
    bool runOneHere();

    mutable std::mutex mutex_;
    std::condition_variable wakeWorker_;
    std::condition_variable resultReady_;
    std::deque<Task> queue_;
    std::deque<Completion> done_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::function<void()> onResultReady_;
    const Mode mode_;
    const double sliceMs_;
    std::thread worker_; // last, so it starts after everything it uses exists
};

} // namespace platform
