/*
 * Checks the geometry that leaves out or cuts draws hidden under later opaque ones. One test
 * splits a rectangle around a hole, one plans a list of draws in painting order, and one finds an
 * opaque rectangle inside a picture's alpha. Each works on plain rectangles or pixels made in
 * memory, and the geometry is compared pixel by pixel where an overlap or a gap of one pixel would
 * matter.
 */
#include "platform/Occlusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using platform::occlusion::Draw;
using platform::occlusion::Plan;
using ui::IRect;

namespace {

// The pieces drawn around a hole must cover every pixel of the rectangle outside the hole
// exactly once, and none inside it.
TEST(Occlusion, PiecesAroundAHoleCoverTheRestExactlyOnce) {
    const IRect r{10, 20, 30, 16};
    const IRect holes[] = {
        {15, 24, 10, 5},  // inside
        {5, 15, 12, 10},  // over the top left corner
        {30, 10, 40, 40}, // over the whole right side
        {0, 0, 100, 100}, // over all of it
        {50, 50, 5, 5},   // beside it
        {10, 20, 30, 1},  // the top row
    };
    for (const IRect& hole : holes) {
        SCOPED_TRACE(::testing::Message()
                     << hole.x << "," << hole.y << " " << hole.w << "x" << hole.h);
        // One counter per pixel of r, row by row and relative to its corner, so a gap shows as 0
        // and an overlap as 2.
        std::vector<int> count(size_t(r.w * r.h), 0);
        for (const IRect& p : platform::occlusion::around(r, hole))
            for (int y = p.y; y < p.y + p.h; ++y)
                for (int x = p.x; x < p.x + p.w; ++x) {
                    // This has to come before the increment: a piece that leaves r would otherwise
                    // index outside the counters.
                    ASSERT_TRUE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    ++count[size_t((y - r.y) * r.w + (x - r.x))];
                }
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Right and bottom edges are exclusive. The hole {5,15,12,10} spans x 5 to 16 and
                // y 15 to 24, so inside r it takes 7 x 5 = 35 pixels, and the other 445 of the 480
                // must be counted once.
                const bool inHole =
                    x >= hole.x && x < hole.x + hole.w && y >= hole.y && y < hole.y + hole.h;
                EXPECT_EQ(count[size_t((y - r.y) * r.w + (x - r.x))], inHole ? 0 : 1)
                    << x << "," << y;
            }
    }
}

// Only a later opaque draw hides an earlier one; a hidden part must be large to cut around,
// and only a draw that cuts exactly is cut.
TEST(Occlusion, OnlyLaterCoversHideAndOnlyExactDrawsAreCut) {
    const IRect screen{0, 0, 800, 480}, panel{30, 10, 740, 460}, button{700, 10, 40, 40};
    // A draw is written as the rectangle it paints, the part of it that is opaque (empty if it
    // hides nothing) and whether it can be cut exactly. The expected kinds stand in the same order
    // as the draws. In "LittleUnderAPanel" 40 of the 100 rows are hidden and the draw still stays
    // whole, while the panel hides 340400 of the screen's 384000 pixels and the screen is cut.
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        std::vector<Plan::Kind> expected;
    } cases[] = {
        {"UnderALaterPanel",
         {{{100, 100, 50, 50}, {}, true}, {panel, panel, true}},
         {Plan::Kind::LeftOut, Plan::Kind::Whole}},
        {"OverAnEarlierPanel",
         {{panel, panel, true}, {{100, 100, 50, 50}, {}, true}},
         {Plan::Kind::Whole, Plan::Kind::Whole}},
        {"MostlyUnderAPanel",
         {{screen, screen, true}, {panel, panel, true}},
         {Plan::Kind::Around, Plan::Kind::Whole}},
        {"MostlyUnderButScaled",
         {{screen, {}, false}, {panel, panel, true}},
         {Plan::Kind::Whole, Plan::Kind::Whole}},
        {"LittleUnderAPanel",
         {{{0, 0, 800, 100}, {}, true}, {{0, 60, 800, 420}, {0, 60, 800, 420}, true}},
         {Plan::Kind::Whole, Plan::Kind::Whole}},
        {"UnderACoverTooSmallToCount",
         {{{705, 15, 20, 20}, {}, true}, {button, button, true}},
         {Plan::Kind::Whole, Plan::Kind::Whole}},
        {"DrawingNothing", {{{}, {}, true}}, {Plan::Kind::LeftOut}},
        {"UnderTwoPanelsInTurn",
         {{{40, 40, 20, 20}, {}, true},
          {{400, 40, 20, 20}, {}, true},
          {{0, 0, 300, 480}, {0, 0, 300, 480}, true},
          {{300, 0, 500, 480}, {300, 0, 500, 480}, true}},
         {Plan::Kind::LeftOut, Plan::Kind::LeftOut, Plan::Kind::Whole, Plan::Kind::Whole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Plan> plans = platform::occlusion::plan(c.draws);
        ASSERT_EQ(plans.size(), c.expected.size());
        for (size_t i = 0; i < plans.size(); ++i)
            EXPECT_EQ(int(plans[i].kind), int(c.expected[i])) << "draw " << i;
    }
    // The table compares kinds only, so the hole itself is checked here: it must be the panel's
    // opaque part.
    const std::vector<Plan> cut =
        platform::occlusion::plan({{screen, screen, true}, {panel, panel, true}});
    EXPECT_EQ(cut[0].hole, panel);
}

// Colour bytes stay at 0x80 throughout and only each pixel's fourth byte varies, so the result can
// depend on nothing but alpha.
std::vector<uint8_t> alphaPicture(int w, int h, auto alphaAt) {
    std::vector<uint8_t> rgba(size_t(w * h * 4), 0x80);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[size_t((y * w + x) * 4 + 3)] = uint8_t(alphaAt(x, y));
    return rgba;
}

// The opaque inside found must hold opaque pixels only, and most of them for a framed panel.
TEST(Occlusion, TheOpaqueInsideHoldsOnlyOpaquePixels) {
    struct Case {
        const char* name;
        int w, h;
        std::function<int(int, int)> alpha;
        // A lower bound, not the exact area, so the search need not find the largest rectangle; 0
        // asks for nothing beyond the checks on the pixels found.
        int64_t atLeast; // pixels the inside must have
    } cases[] = {
        {"AllOpaque", 40, 30, [](int, int) { return 255; }, 40 * 30},
        {"RoundedPanelWithASoftBorder", 200, 120,
         [](int x, int y) {
             // How far the pixel lies beyond the centre of the nearest corner's circle, 0 along
             // the straight sides. At (0, 0) both are 16, and 512 > 256 makes the pixel clear; at
             // (0, 60) only dx is 16, so it stays and falls in the soft border.
             const int r = 16, dx = std::max({r - x, x - (199 - r), 0}),
                       dy = std::max({r - y, y - (119 - r), 0});
             if (dx * dx + dy * dy > r * r) return 0;
             return x < 3 || y < 3 || x > 196 || y > 116 ? 120 : 255;
         },
         180 * 100},
        // Grown from the row through the centre: the bar across, at least.
        {"ACross", 90, 90,
         [](int x, int y) { return (x >= 30 && x < 60) || (y >= 40 && y < 50) ? 255 : 0; },
         90 * 10},
        {"AHoleInTheMiddle", 60, 60, [](int x, int y) { return x == 30 && y == 30 ? 254 : 255; },
         0},
        {"NothingOpaque", 50, 50, [](int, int) { return 200; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rgba = alphaPicture(c.w, c.h, c.alpha);
        const IRect inside = platform::occlusion::opaqueInterior(rgba.data(), c.w, c.h);
        EXPECT_GE(platform::occlusion::area(inside), c.atLeast);
        // An empty result skips this loop, which is how "NothingOpaque" passes; one pixel of alpha
        // 200 in the rectangle would fail it.
        for (int y = inside.y; y < inside.y + inside.h; ++y)
            for (int x = inside.x; x < inside.x + inside.w; ++x)
                ASSERT_EQ(c.alpha(x, y), 255) << x << "," << y;
        // The loop above asks the alpha function, which also answers outside the picture, so
        // "AllOpaque" would accept a rectangle that runs over the edge without this check.
        EXPECT_TRUE(inside.x >= 0 && inside.y >= 0 && inside.x + inside.w <= c.w &&
                    inside.y + inside.h <= c.h);
    }
}

} // namespace
