#pragma once

#include <algorithm>

// The screens are drawn for 800 x 480; on a larger screen the buttons grow with the
// shorter side, so a tablet shows them at the same share of the screen, never stretched.
// A screen lower than 480 keeps scale 1, and what would not fit its height (the dressing
// screens' column and panel) shrinks to the room it has.
namespace ScreenLayout {

constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;

inline float uiScale(float width, float height) {
    return std::max(1.0f, std::min(width / kReferenceWidth, height / kReferenceHeight));
}

// The space between a button and the edge of the screen, before scaling.
constexpr float kMargin = 10;

} // namespace ScreenLayout
