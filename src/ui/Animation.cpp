/*
 * Runs an animation on the scheduler's time: play registers it and schedules finish for the due
 * time, step applies the values between, and finish applies the end value before calling on_end.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

Animation::Animation(Scheduler& scheduler) : scheduler_(&scheduler) {
    scheduler.track(this);
}

Animation::~Animation() {
    endTask_.cancel();
    if (scheduler_) {
        scheduler_->removeAnimation(this);
        scheduler_->untrack(this);
    }
}

void Animation::play() {
    if (!scheduler_) return;
    // Without this, the end task of an earlier run would cut the restarted one short.
    endTask_.cancel();
    running_ = true;
    start_ = scheduler_->now();
    scheduler_->addAnimation(this);
    apply(ease ? ease(0) : 0);
    // An endless animation (infinite duration) never ends by itself.
    if (std::isfinite(duration_))
        endTask_ = scheduler_->scheduleAt(start_ + std::max(duration_, 0.0), [this] { finish(); });
}

void Animation::stop() {
    if (!running_) return;
    running_ = false;
    endTask_.cancel();
    if (scheduler_) scheduler_->removeAnimation(this);
}

void Animation::step(double now) {
    if (!running_) return;
    if (!std::isfinite(duration_)) {
        apply(0);
        return;
    }
    // Started at 1000 with duration 500, a step at 1125 gives 0.25.
    const double f = duration_ > 0 ? std::clamp((now - start_) / duration_, 0.0, 1.0) : 1.0;
    apply(ease ? ease(float(f)) : float(f));
}

void Animation::finish() {
    if (!running_) return;
    // Cleared before on_end, so a play() from that callback starts a new run that stands.
    running_ = false;
    if (scheduler_) scheduler_->removeAnimation(this);
    apply(ease ? ease(1) : 1);
    if (on_end) on_end();
}

} // namespace ui
