#include "platform/BackgroundWork.h"

#include "platform/Log.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

namespace platform {

BackgroundWork::Mode BackgroundWork::platformMode() {
#ifdef __EMSCRIPTEN__
    return Mode::MainLoopSlices;
#else
    return Mode::WorkerThread;
#endif
}

BackgroundWork::BackgroundWork(Mode mode, double sliceMs) : mode_(mode), sliceMs_(sliceMs) {
    if (mode_ == Mode::WorkerThread) worker_ = std::thread([this] { workerLoop(); });
}

BackgroundWork::~BackgroundWork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wakeWorker_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundWork::enqueue(Task task) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        if (mode_ == Mode::MainLoopSlices) notify = onResultReady_;
    }
    wakeWorker_.notify_one();
    // With no worker, the job itself is what the next poll() has to do: a run loop that
    // rests while nothing is due must come round for it.
    if (notify) notify();
}

bool BackgroundWork::runOneHere() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
    }
    Completion completion;
    try {
        completion = task();
    } catch (const std::exception& e) {
        // A job that throws delivers nothing, as on the worker.
        log::warn(log::Category::App, std::string("a background job failed: ") + e.what());
    } catch (...) {
        log::warn(log::Category::App, "a background job failed");
    }
    std::lock_guard lock(mutex_);
    --running_;
    if (completion) done_.push_back(std::move(completion));
    return true;
}

void BackgroundWork::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wakeWorker_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        Completion completion;
        try {
            completion = task();
        } catch (const std::exception& e) {
            // A job that throws delivers nothing; the worker goes on with the next one.
            log::warn(log::Category::App, std::string("a background job failed: ") + e.what());
        } catch (...) {
            log::warn(log::Category::App, "a background job failed");
        }
        lock.lock();
        --running_;
        if (!completion) continue;
        done_.push_back(std::move(completion));
        resultReady_.notify_all();
        if (onResultReady_) {
            // Called without the lock: the hook may well ask pending().
            auto notify = onResultReady_;
            lock.unlock();
            notify();
            lock.lock();
        }
    }
}

size_t BackgroundWork::poll() {
    if (mode_ == Mode::MainLoopSlices) {
        // At least one job, then more while the slice lasts; a long job simply ends the slice.
        const auto start = std::chrono::steady_clock::now();
        const auto slice = std::chrono::duration<double, std::milli>(sliceMs_);
        while (runOneHere() && std::chrono::steady_clock::now() - start < slice) {
        }
    }
    std::deque<Completion> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(done_);
    }
    // Completions run without the lock so they may start new jobs.
    for (auto& completion : ready)
        completion();
    return ready.size();
}

size_t BackgroundWork::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_ + done_.size();
}

bool BackgroundWork::waitForResult(int timeoutMs) {
    // With no worker, waiting is doing: the next job runs here and its result is then ready.
    if (mode_ == Mode::MainLoopSlices) {
        runOneHere();
        std::lock_guard lock(mutex_);
        return !done_.empty();
    }
    std::unique_lock lock(mutex_);
    return resultReady_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                 [this] { return !done_.empty(); });
}

void BackgroundWork::setOnResultReady(std::function<void()> notify) {
    std::lock_guard lock(mutex_);
    onResultReady_ = std::move(notify);
}

void BackgroundWork::decodeAsync(ImageCodec& codec, std::vector<uint8_t> bytes,
                                 std::function<void(ui::BitmapPtr)> done, DecodeLimits limits) {
    run([&codec, bytes = std::move(bytes), limits] { return codec.decode(bytes, limits); },
        std::move(done));
}

} // namespace platform
