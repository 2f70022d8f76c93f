#pragma once

#include "ui/Animation.h"

namespace ui {

class View;

// Changes a view's alpha from alphaFrom to alphaTo over the duration.
class Fade : public Animation {
  public:
    Fade(Scheduler& scheduler, View* target = nullptr) : Animation(scheduler), target_(target) {}

    View* target() const { return target_; }
    void setTarget(View* v) { target_ = v; }
    float alphaFrom = 0;
    float alphaTo = 1;

  protected:
    void apply(float eased) override;

  private:
    View* target_;
};

} // namespace ui
