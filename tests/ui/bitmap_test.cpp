#include "ui/Bitmap.h"

#include <gtest/gtest.h>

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
