#pragma once

#include "ui/Scheduler.h"

#include <functional>

namespace ui {

// A repeating timer on the scheduler's clock: every delay ms it ticks, repeatCount times
// (0 = without end), then completes and stops.
class Timer {
  public:
    Timer(Scheduler& scheduler, double delayMs, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    double delay() const { return delay_; }
    void setDelay(double ms); // takes effect from the next start (a running timer restarts)
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    int currentCount() const { return count_; }
    bool running() const { return running_; }

    // Starts ticking from now; does nothing when running. The count is kept.
    void start();
    // Stops; the count is kept.
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    std::function<void()> on_tick;
    std::function<void()> on_complete;

  private:
    void arm();
    void tick();

    Scheduler& scheduler_;
    double delay_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    DelayHandle task_;
};

} // namespace ui
