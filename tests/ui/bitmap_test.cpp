#include "ui/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using ui::Bitmap;
using ui::IRect;

TEST(Bitmap, RegionCopyIsExactIncludingAlpha) {
    Bitmap sheet(8, 8);
    sheet.fillRect({2, 2, 3, 2}, 0x80ff0000);
    sheet.setPixel32(4, 3, 0x00123456); // fully transparent but with colour
    Bitmap dst(4, 4, Bitmap::Kind::Transparent, 0xff00ff00);
    dst.copyPixels(sheet, {2, 2, 3, 2}, 1, 1);
    EXPECT_EQ(dst.getPixel32(1, 1), 0x80ff0000u); // replaced, not blended over green
    EXPECT_EQ(dst.getPixel32(3, 2), 0x00123456u);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xff00ff00u);
    EXPECT_EQ(dst.getPixel32(1, 3), 0xff00ff00u);
}

TEST(Bitmap, RegionCopyClipsAgainstBothBitmaps) {
    Bitmap src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel32(x, y, 0xff000000u | uint32_t(y * 16 + x));
    struct Case {
        const char* name;
        IRect from;
        int dx, dy;
        int probeX, probeY;
        uint32_t expected;
    } cases[] = {
        {"negative destination", {0, 0, 4, 4}, -2, -1, 0, 0, 0xff000012u},
        {"source partly outside", {-1, -1, 3, 3}, 0, 0, 1, 1, 0xff000000u},
        {"source partly outside, corner untouched", {-1, -1, 3, 3}, 0, 0, 0, 0, 0u},
        {"past the right edge", {0, 0, 4, 4}, 2, 0, 3, 0, 0xff000001u},
        {"entirely outside", {0, 0, 4, 4}, 10, 10, 3, 3, 0u},
    };
    for (const auto& c : cases) {
        Bitmap dst(4, 4);
        dst.copyPixels(src, c.from, c.dx, c.dy);
        EXPECT_EQ(dst.getPixel32(c.probeX, c.probeY), c.expected) << c.name;
    }
}

TEST(Bitmap, OverlappingCopyWithinOneBitmap) {
    Bitmap b(1, 4);
    for (int y = 0; y < 4; ++y)
        b.setPixel32(0, y, 0xff000000u | uint32_t(y));
    b.copyPixels(b, {0, 0, 1, 3}, 0, 1);
    EXPECT_EQ(b.getPixel32(0, 1), 0xff000000u);
    EXPECT_EQ(b.getPixel32(0, 2), 0xff000001u);
    EXPECT_EQ(b.getPixel32(0, 3), 0xff000002u);
}

TEST(Bitmap, OpaqueBitmapsHaveNoTransparency) {
    Bitmap photo(2, 2, Bitmap::Kind::Opaque);
    EXPECT_EQ(photo.getPixel32(0, 0), 0xff000000u);
    photo.setPixel32(1, 1, 0x00ffffff);
    EXPECT_EQ(photo.getPixel32(1, 1), 0xffffffffu);
    Bitmap clear(2, 2);
    clear.fillRect({0, 0, 2, 2}, 0x40ff0000);
    photo.copyPixels(clear, {0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(photo.getPixel32(0, 0), 0xffff0000u);
}

TEST(Bitmap, ReadsOutsideGiveZeroAndChangesBumpTheVersion) {
    Bitmap b(3, 3, Bitmap::Kind::Transparent, 0xffffffff);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(0, 3), 0u);
    const auto v = b.version();
    b.setPixel32(9, 9, 0xff000000); // outside: ignored
    b.fillRect({1, 1, 1, 1}, 0xff000000);
    EXPECT_GT(b.version(), v);
    EXPECT_EQ(b.getPixel32(1, 1), 0xff000000u);
    const Bitmap copy(b);
    EXPECT_NE(copy.id(), b.id());
    EXPECT_EQ(copy.getPixel32(1, 1), 0xff000000u);
    // Raw bytes are R, G, B, A.
    const uint8_t* p = b.data();
    EXPECT_EQ(p[0], 0xff);
    EXPECT_EQ(p[3], 0xff);
}

// A scaled copy keeps flat areas exactly, blends only across an edge, keeps the corners'
// colours and the bitmap's kind, and is a plain copy at the same size.
TEST(Bitmap, ScaledCopyKeepsFlatAreasAndBlendsEdges) {
    using ui::Bitmap;
    Bitmap halves(8, 4, Bitmap::Kind::Opaque, 0xff0000ffu);
    halves.fillRect({4, 0, 4, 4}, 0xffff0000u);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{8, 4}, Case{4, 2}, Case{2, 1}, Case{16, 8}, Case{5, 3}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto out = halves.scaledTo(c.w, c.h);
        ASSERT_EQ(out->width(), c.w);
        ASSERT_EQ(out->height(), c.h);
        EXPECT_TRUE(out->opaque());
        EXPECT_EQ(out->getPixel32(0, 0), 0xff0000ffu);
        EXPECT_EQ(out->getPixel32(c.w - 1, c.h - 1), 0xffff0000u);
        // Left to right the blue falls and the red rises, never the other way.
        for (int x = 1; x < c.w; ++x) {
            EXPECT_LE(out->getPixel32(x, 0) & 0xff, out->getPixel32(x - 1, 0) & 0xff);
            EXPECT_GE(out->getPixel32(x, 0) >> 16 & 0xff, out->getPixel32(x - 1, 0) >> 16 & 0xff);
        }
    }
    // At the same size, an exact copy.
    Bitmap noisy(5, 3, Bitmap::Kind::Transparent);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            noisy.setPixel32(x, y, uint32_t(x * 0x3b1f0577u + y * 0x91e3a2c5u));
    const auto same = noisy.scaledTo(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(same->getPixel32(x, y), noisy.getPixel32(x, y));
    EXPECT_FALSE(same->opaque());
    // Halving a two-by-two check averages it.
    Bitmap check(2, 2, Bitmap::Kind::Opaque, 0xff000000u);
    check.setPixel32(1, 0, 0xffffffffu);
    check.setPixel32(0, 1, 0xffffffffu);
    EXPECT_NEAR(int(check.scaledTo(1, 1)->getPixel32(0, 0) & 0xff), 128, 1);
    EXPECT_EQ(check.scaledTo(0, 3)->width(), 0);
    EXPECT_EQ(Bitmap(0, 0).scaledTo(2, 2)->getPixel32(1, 1), 0u);
}

// Every channel of every pixel as plain bilinear interpolation gives it, worked out in
// floating point: down, up, in one direction only, and at widths that leave a ragged end to
// any blocked inner loop. The alpha and the colours must not trade places on the way.
TEST(Bitmap, ScaledCopyMatchesBilinearOnEveryChannel) {
    Bitmap noisy(37, 23, Bitmap::Kind::Transparent);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel32(x, y, (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 2246822519u));
    auto reference = [&](int w, int h, int x, int y, int channel) {
        auto centre = [](int i, int from, int to) {
            return std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        };
        const double cx = centre(x, noisy.width(), w), cy = centre(y, noisy.height(), h);
        const int x0 = int(cx), y0 = int(cy);
        const int x1 = std::min(x0 + 1, noisy.width() - 1),
                  y1 = std::min(y0 + 1, noisy.height() - 1);
        auto at = [&](int px, int py) {
            return double(noisy.getPixel32(px, py) >> (channel * 8) & 0xff);
        };
        const double fx = cx - x0, fy = cy - y0;
        const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
        const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{29, 17}, Case{18, 11}, Case{37, 9}, Case{5, 23}, Case{53, 31}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto out = noisy.scaledTo(c.w, c.h);
        EXPECT_FALSE(out->opaque());
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    const int got = int(out->getPixel32(x, y) >> (channel * 8) & 0xff);
                    worst = std::max(
                        worst,
                        int(std::lround(std::abs(got - reference(c.w, c.h, x, y, channel)))));
                }
        // The weights come in 1/256 steps and each pass rounds once.
        EXPECT_LE(worst, 2);
    }
}
