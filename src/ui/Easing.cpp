#include "ui/Easing.h"

#include <algorithm>
#include <cmath>

namespace ui {

float linearEase(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float PowerEase::operator()(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (mode) {
    case EaseMode::In:
        return std::pow(t, exponent);
    case EaseMode::Out:
        return 1 - std::pow(1 - t, exponent);
    case EaseMode::InOut:
        // Two halves of the In curve, the second mirrored, meeting at (0.5, 0.5).
        if (t < 0.5f) return 0.5f * std::pow(2 * t, exponent);
        return 1 - 0.5f * std::pow(2 * (1 - t), exponent);
    }
    return t;
}

} // namespace ui
