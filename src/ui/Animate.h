#pragma once

#include "ui/Animation.h"

#include <functional>
#include <vector>

namespace ui {

// A value path: values at times (ms from the start); in between the value moves linearly,
// before the first keyframe it holds the first value.
struct Keyframe {
    double time = 0;
    float value = 0;
};

struct MotionPath {
    std::function<void(float)> setter;
    std::vector<Keyframe> keyframes; // in time order
};

// Plays one or more value paths together; the easing (a PowerEase, say) bends the time of
// the whole animation. The duration is the time of the last keyframe of any path.
class Animate : public Animation {
  public:
    explicit Animate(Scheduler& scheduler) : Animation(scheduler) {}

    void setPaths(std::vector<MotionPath> paths);
    const std::vector<MotionPath>& paths() const { return paths_; }
    // The value of a path at a time, ignoring the easing.
    static float valueAt(const std::vector<Keyframe>& keyframes, double time);

  protected:
    void apply(float eased) override;

  private:
    std::vector<MotionPath> paths_;
};

} // namespace ui
