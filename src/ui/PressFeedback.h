#pragma once

#include "ui/Color.h"

namespace ui {

// The two colour transforms of the press feedback, shared by every view that wears it.
// The game sets them once at start-up; the defaults are brightness -0.3 and identity.
class PressFeedback {
  public:
    static const ColorTransform& down() { return down_; }
    static const ColorTransform& up() { return up_; }
    static void setDown(const ColorTransform& ct) { down_ = ct; }
    static void setUp(const ColorTransform& ct) { up_ = ct; }

  private:
    static inline ColorTransform down_ = {0.7f, 0.7f, 0.7f, 1, 0, 0, 0, 0};
    static inline ColorTransform up_ = {};
};

} // namespace ui
