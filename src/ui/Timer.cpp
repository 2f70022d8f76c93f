#include "ui/Timer.h"

namespace ui {

Timer::Timer(Scheduler& scheduler, double delayMs, int repeatCount)
    : scheduler_(scheduler), delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
    task_.cancel();
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (running_) {
        task_.cancel();
        arm();
    }
}

void Timer::start() {
    if (running_) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) return; // finished: needs a reset first
    running_ = true;
    arm();
}

void Timer::stop() {
    running_ = false;
    task_.cancel();
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::arm() {
    // Ticks are spaced from the previous due time, not from when the callback finished,
    // so a slow frame does not make the timer drift.
    task_ = scheduler_.scheduleAt(scheduler_.now() + delay_, [this] { tick(); });
}

void Timer::tick() {
    ++count_;
    const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
    if (!last)
        arm();
    else
        running_ = false;
    if (on_tick) on_tick();
    if (last && on_complete) on_complete();
}

} // namespace ui
