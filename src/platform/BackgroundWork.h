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
class BackgroundWork {
public:
    BackgroundWork();
    // Stops the worker: a job under way finishes, queued jobs and undelivered completions are
    // dropped without being called.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs job() on the worker, then done(result) on the UI thread at a later poll().
    template <typename Job, typename Done>
    void run(Job job, Done done) {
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
    void setOnResultReady(std::function<void()> notify);

private:
    using Completion = std::function<void()>;
    using Task = std::function<Completion()>;

    void enqueue(Task task);
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wakeWorker_;
    std::condition_variable resultReady_;
    std::deque<Task> queue_;
    std::deque<Completion> done_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::function<void()> onResultReady_;
    std::thread worker_; // last, so it starts after everything it uses exists
};

} // namespace platform
