#pragma once

#include "ui/Animation.h"

#include <functional>

namespace ui {

class View;

// Moves one number from a start to a target over a time, then calls on_end.
class Tween : public Animation {
  public:
    explicit Tween(Scheduler& scheduler) : Animation(scheduler) {}

    // Any float property through a setter.
    void run(float from, float to, double durationMs, std::function<void(float)> setter);
    // A view's x from where it is now to targetX.
    void moveX(View& view, float targetX, double durationMs);

    float from() const { return from_; }
    float to() const { return to_; }

  protected:
    void apply(float eased) override;

  private:
    float from_ = 0, to_ = 0;
    std::function<void(float)> setter_;
};

} // namespace ui
