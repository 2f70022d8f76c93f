/*
 * Keeps a clock in milliseconds that moves only through advance(), which runs the calls that fall
 * due and steps the animations at each stop. Calls wait in a heap with the earliest in front;
 * cancelling only marks one done, and dropCancelled() removes it once it gets there.
 */
#include "ui/Scheduler.h"

#include "ui/Animation.h"

#include <algorithm>
#include <limits>

namespace ui {

void DelayHandle::cancel() {
    // The handle does not keep the task alive: once the call has run and its task is gone,
    // cancelling does nothing.
    if (auto t = task_.lock()) {
        t->done = true;
        t->fn = nullptr; // let go of whatever the call holds at once
    }
}

bool DelayHandle::pending() const {
    auto t = task_.lock();
    return t && !t->done;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Animations may outlive the clock (a view tree torn down after it): they must not call
    // back into it.
    for (Animation* a : animations_)
        if (a) a->running_ = false;
    for (Animation* a : known_)
        a->scheduler_ = nullptr;
}

DelayHandle Scheduler::scheduleAt(double at, std::function<void()> fn) {
    auto task = std::make_shared<detail::SchedulerTask>();
    task->fn = std::move(fn);
    // A time already past is raised to now_, so the clock does not step back to it.
    heap_.push_back({std::max(at, now_), nextSeq_++, task});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    return DelayHandle(task);
}

DelayHandle Scheduler::delay(double ms, std::function<void()> fn) {
    return scheduleAt(now_ + std::max(ms, 0.0), std::move(fn));
}

void Scheduler::dropCancelled() const {
    while (!heap_.empty() && heap_.front().task->done) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        heap_.pop_back();
    }
}

std::optional<double> Scheduler::nextDueMs() const {
    dropCancelled();
    if (heap_.empty()) return std::nullopt;
    return std::max(0.0, heap_.front().at - now_);
}

bool Scheduler::animating() const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [](const Animation* a) { return a->wantsFrames(); });
}

void Scheduler::track(Animation* a) {
    known_.push_back(a);
}

void Scheduler::untrack(Animation* a) {
    std::erase(known_, a);
}

void Scheduler::addAnimation(Animation* a) {
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end())
        animations_.push_back(a);
}

void Scheduler::removeAnimation(Animation* a) {
    // Null out rather than erase: stepAnimations may be iterating.
    for (auto& p : animations_)
        if (p == a) p = nullptr;
    if (!advancing_) std::erase(animations_, nullptr);
}

void Scheduler::stepAnimations(double t) {
    // Indexing survives a step() that adds an animation and so reallocates the vector; the
    // newcomer is stepped in this same pass.
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (Animation* a = animations_[i]) {
            a->step(t);
            ++fired_;
        }
    }
}

void Scheduler::advance(double ms) {
    const double target = now_ + std::max(ms, 0.0);
    // A call may itself use advance(); only the outermost one resets fired_ and erases the nulled
    // slots, as an outer loop may still be indexing them.
    const bool outer = !advancing_;
    advancing_ = true;
    if (outer) fired_ = 0;
    for (;;) {
        dropCancelled();
        // From 100 with calls due at 120 and 150, advance(30) runs the first at 120, stops at 130
        // and leaves the other waiting.
        if (heap_.empty() || heap_.front().at > target) break;
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        now_ = e.at;
        // Animations show the value of this moment to whatever the call looks at.
        stepAnimations(now_);
        // The step above may have cancelled this call, leaving fn empty. Marking the task done
        // first makes pending() false while fn runs.
        auto fn = std::move(e.task->fn);
        e.task->done = true;
        if (fn) {
            fn();
            ++fired_;
        }
    }
    now_ = target;
    stepAnimations(now_);
    if (outer) {
        advancing_ = false;
        std::erase(animations_, nullptr);
    }
}

} // namespace ui
