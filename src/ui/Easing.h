#pragma once

#include <functional>

namespace ui {

// An easing maps the elapsed fraction of an animation (0..1) to the fraction of the change.
using Ease = std::function<float(float)>;

enum class EaseMode { In, Out, InOut };

float linearEase(float t);

// t^exponent: In starts slowly, Out ends slowly, InOut does both with the turn at half time.
struct PowerEase {
    float exponent = 2;
    EaseMode mode = EaseMode::InOut;
    float operator()(float t) const;
};

} // namespace ui
