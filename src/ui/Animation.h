#pragma once

#include "ui/Easing.h"
#include "ui/Scheduler.h"

#include <functional>

namespace ui {

// Something that changes with the scheduler's time over a fixed duration: it is stepped
// before every callback the scheduler runs while it plays, and ends at its own due time.
class Animation {
  public:
    explicit Animation(Scheduler& scheduler);
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    double duration() const { return duration_; }
    void setDuration(double ms) { duration_ = ms; }
    bool running() const { return running_; }
    Ease ease = linearEase;

    // Starts from the beginning (a running animation restarts) and applies the first value.
    void play();
    // Stops where it is, without the end call.
    void stop();
    // Whether the screen must be redrawn every frame while it runs (a busy indicator that
    // is hidden does not need it).
    virtual bool wantsFrames() const { return true; }

    std::function<void()> on_end;

  protected:
    // The eased fraction 0..1 of the way.
    virtual void apply(float eased) = 0;
    // Null once the scheduler itself is gone.
    Scheduler* scheduler() { return scheduler_; }

  private:
    friend class Scheduler;
    void step(double now);
    void finish();

    Scheduler* scheduler_;
    double duration_ = 500;
    double start_ = 0;
    bool running_ = false;
    DelayHandle endTask_;
};

} // namespace ui
