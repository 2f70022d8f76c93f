#pragma once

#include <algorithm>

// The screens are drawn for 800 x 480; on a larger screen the buttons grow with the
// shorter side, so a tablet shows them at the same share of the screen, never stretched.
namespace ScreenLayout {

constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;

inline float uiScale(float width, float height) {
    return std::max(1.0f, std::min(width / kReferenceWidth, height / kReferenceHeight));
}

// The space between a button and the edge of the screen, before scaling.
constexpr float kMargin = 10;

} // namespace ScreenLayout
