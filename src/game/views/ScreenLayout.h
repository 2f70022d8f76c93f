#pragma once

#include "ui/Image.h"

#include <algorithm>
#include <cmath>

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

// The least side of the area a press lands on, on screen: a child's fingertip.
constexpr float kMinTouch = 44;

// Places a button so that its picture lies with its corner at (x, y), in its parent's
// units, while its view, what a press lands on, is at least kMinTouch on each side on
// screen: a picture smaller than that keeps its size in the middle of a larger view.
inline void placeButton(ui::Image& button, float x, float y) {
    const auto& picture = button.bitmap();
    const float pw = picture ? picture->logicalWidth() : 0.f,
                ph = picture ? picture->logicalHeight() : 0.f;
    const float least = kMinTouch / std::max(button.scaleX(), 1e-3f);
    const float w = std::max(pw, std::ceil(least)), h = std::max(ph, std::ceil(least));
    button.setScaleMode(ui::Image::ScaleMode::Centre);
    button.setSize(w, h);
    button.setPosition(x - std::floor((w - pw) / 2) * button.scaleX(),
                       y - std::floor((h - ph) / 2) * button.scaleY());
}

} // namespace ScreenLayout
