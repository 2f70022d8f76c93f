/*
 * Turns the feed and the screen's size into plain coordinates, touching no views and keeping
 * nothing between calls. The tiles are placed in one pass over the groups, and each new page adds
 * an entry to two parallel lists, from which a page's slice of the tiles is found later. The frame
 * comes before the dots, whose row is placed from the frame's viewport.
 */
#include "moregames/MoreGamesLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the tiles of a page lie, from the page's origin.
constexpr float kTileMargin = 14;
constexpr float kColumnStep = 129;
constexpr float kRowStep = 150;

constexpr float kTitleHeight = 44;
constexpr float kTitleGap = 6;
constexpr float kDotsGap = 14;
constexpr float kArrowGap = 18;
constexpr float kCloseMargin = 12;
// The error's three lines sit a little above the viewport's middle, the retry button
// under them.
constexpr float kErrorAbove = 30;
constexpr float kErrorSideRoom = 80;
constexpr float kRetryGap = 64;

} // namespace

std::pair<std::size_t, std::size_t> MoreGamesLayout::Pages::tilesOf(int page) const {
    // The page must lie from 1 to count(). The last one has no next entry to end at, so it runs to
    // the end of tiles.
    const std::size_t begin = firstTile[std::size_t(page - 1)];
    const std::size_t end = page < count() ? firstTile[std::size_t(page)] : tiles.size();
    return {begin, end};
}

MoreGamesLayout::Pages MoreGamesLayout::pages(const GamesFeed& feed) {
    Pages out;
    std::size_t shown = 0;
    for (const auto& group : feed.groups)
        shown += group.games.size();
    out.tiles.reserve(shown);
    float pageX = 0, rowY = 0;
    int col = 0;
    for (std::size_t g = 0; g < feed.groups.size(); ++g) {
        const auto& games = feed.groups[g].games;
        for (std::size_t n = 0; n < games.size(); ++n) {
            // At n = 8 this adds a row, which the new page below sets back to 0.
            if (n > 0 && n % kColumns == 0) {
                rowY += kRowStep;
                col = 0;
            } else if (n == 0) {
                col = 0;
            } else {
                ++col;
            }
            if (n % kTilesPerPage == 0) {
                rowY = 0;
                pageX = out.groupOfPage.empty() ? 0 : pageX + kPageStep;
                out.groupOfPage.push_back(int(g));
                // Noted before the tile is added, so it is that tile's own index.
                out.firstTile.push_back(out.tiles.size());
            }
            out.tiles.push_back({g, n, kTileMargin + pageX + kColumnStep * float(col),
                                 kTileMargin + rowY, out.count()});
        }
    }
    return out;
}

MoreGamesLayout::Frame MoreGamesLayout::frame(float w, float h) {
    const float block = kTitleHeight + kTitleGap + kViewportHeight + kDotsGap + kDotSize;
    // The block is 389 tall: a screen 600 high starts it at 105, and one lower than the block
    // starts it at 0, so only the bottom is cut off.
    const float top = std::max(0.f, std::floor((h - block) / 2));
    const float left = std::floor((w - kPageStep) / 2);
    const float viewportY = top + kTitleHeight + kTitleGap;
    const float arrowY = viewportY + (kViewportHeight - kArrowSize) / 2;
    const float errorWidth = std::min(w - kErrorSideRoom, kPageStep);

    Frame f;
    f.titleY = top;
    f.viewport = {left, viewportY, kPageStep, kViewportHeight};
    f.dotsY = viewportY + kViewportHeight + kDotsGap;
    f.left = {left - kArrowGap - kArrowSize, arrowY, kArrowSize, kArrowSize};
    f.right = {left + kPageStep + kArrowGap, arrowY, kArrowSize, kArrowSize};
    f.close = {w - kCloseSize - kCloseMargin, kCloseMargin};
    f.loader = {std::floor((w - kLoaderSize) / 2), viewportY + (kViewportHeight - kLoaderSize) / 2};
    f.error = {std::floor((w - errorWidth) / 2), viewportY + kViewportHeight / 2 - kErrorAbove,
               errorWidth, 0};
    f.retry = {std::floor((w - kRetrySize) / 2), viewportY + kViewportHeight / 2 + kRetryGap,
               kRetrySize, kRetrySize};
    return f;
}

float MoreGamesLayout::dotsX(const Frame& f, int pages, int lit) {
    const float row = pages > 0 ? float(pages - 1) * kDotStep + kDotSize : 0;
    // 36 dots take 532 and stay centred; 37 take 547, so the row moves with the lit dot.
    if (row <= kPageStep || lit < 1 || lit > pages)
        return std::floor(f.viewport.x + (kPageStep - row) / 2);
    return std::floor(f.viewport.x + kPageStep / 2 - (float(lit - 1) * kDotStep + kDotSize / 2));
}

ui::Rect MoreGamesLayout::cover(float pw, float ph, float w, float h) {
    // A missing size counts as the screen's, which also avoids dividing by zero.
    if (pw <= 0) pw = w;
    if (ph <= 0) ph = h;
    // The larger ratio leaves no gap: 1000 x 500 on 800 x 600 scales by 1.2 to 1200 x 600, at x =
    // -200.
    const float scale = std::max(w / pw, h / ph);
    return {std::floor((w - pw * scale) / 2), std::floor((h - ph * scale) / 2), pw * scale,
            ph * scale};
}
