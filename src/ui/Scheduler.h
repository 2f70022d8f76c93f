#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Animation;

namespace detail {
struct SchedulerTask {
    std::function<void()> fn;
    bool done = false; // ran or was cancelled
};
} // namespace detail

// A scheduled call (a one-shot delay) that can still be called off. Copies refer to the
// same call; an empty handle is never pending.
class DelayHandle {
  public:
    DelayHandle() = default;
    void cancel();
    bool pending() const;

  private:
    friend class Scheduler;
    explicit DelayHandle(std::weak_ptr<detail::SchedulerTask> task) : task_(std::move(task)) {}
    std::weak_ptr<detail::SchedulerTask> task_;
};

// The one clock of the game. Every timer tick, one-shot delay and animation step happens
// inside advance(), in the order of their due times; the main loop advances it by the real
// elapsed time and tests by hand. While a callback runs, now() is that callback's due time,
// so a 1 ms repeating timer ticks 16 times, at 1, 2, ... 16 ms, in advance(16).
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double now() const { return now_; }
    void advance(double ms);

    // Calls fn once, ms from now (0 runs it in the next advance, even advance(0)).
    DelayHandle delay(double ms, std::function<void()> fn);

    // Milliseconds until the next timer tick, delay or animation end, or none when nothing
    // is scheduled. An idle loop may sleep that long.
    std::optional<double> nextDueMs() const;
    // Whether an animation is running (a tween, a fade, an animate, a shown busy indicator):
    // the screen changes every frame then.
    bool animating() const;
    // How many callbacks the last advance ran (ticks, delays, animation steps and ends).
    int firedInLastAdvance() const { return fired_; }

    // Low level, used by Timer and the animations: a call at an absolute time.
    DelayHandle scheduleAt(double at, std::function<void()> fn);

  private:
    friend class Animation;
    struct Entry {
        double at;
        uint64_t seq;
        std::shared_ptr<detail::SchedulerTask> task;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.at != b.at ? a.at > b.at : a.seq > b.seq;
        }
    };
    void track(Animation* a); // every animation made on this clock, running or not
    void untrack(Animation* a);
    void addAnimation(Animation* a);
    void removeAnimation(Animation* a);
    void stepAnimations(double t);
    void dropCancelled() const;

    double now_ = 0;
    uint64_t nextSeq_ = 1;
    mutable std::vector<Entry> heap_; // a min-heap by (at, seq)
    std::vector<Animation*> animations_;
    std::vector<Animation*> known_;
    int fired_ = 0;
    bool advancing_ = false;
};

} // namespace ui
