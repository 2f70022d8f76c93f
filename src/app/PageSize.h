#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The game's logical size in the browser: the viewport in CSS pixels, so that the picture
// fills a phone's or a tablet's screen and is drawn at its pixel density. The game cannot
// change its size while it runs, so the size is taken at the start of the page: a page
// opened upright takes the size it will have once turned, and after a later rotation or
// resize the browser shows the start size letterboxed until the page is opened again.
struct PageSize {
    int width = 800;
    int height = 480;
};

// Below this the layout's buttons and panels no longer fit (the smallest landscape phone).
constexpr int kMinPageWidth = 480;
constexpr int kMinPageHeight = 320;
// The most the desktop's --size takes.
constexpr int kMaxPageSide = 8192;

inline PageSize pageLogicalSize(int cssWidth, int cssHeight) {
    if (cssWidth <= 0 || cssHeight <= 0) return {};
    const double w = std::max(cssWidth, cssHeight), h = std::min(cssWidth, cssHeight);
    // A smaller viewport keeps its proportions and lays the game out at the smallest size
    // that fits, which the browser then scales down to the screen; a huge one is held to the
    // largest size the renderer takes.
    double scale = std::max({1.0, kMinPageWidth / w, kMinPageHeight / h});
    if (w * scale > kMaxPageSide) scale = kMaxPageSide / w;
    return {int(std::lround(w * scale)), int(std::lround(h * scale))};
}
