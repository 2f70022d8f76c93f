#include "ui/Color.h"

#include <gtest/gtest.h>

#include <cstdlib>

using ui::ColorMatrix;
using ui::ColorTransform;

namespace {

int channel(uint32_t argb, int shift) {
    return int((argb >> shift) & 0xff);
}

// Two colours equal within one unit per channel (rounding of float products).
::testing::AssertionResult near(uint32_t a, uint32_t b) {
    for (int s : {0, 8, 16, 24})
        if (std::abs(channel(a, s) - channel(b, s)) > 1)
            return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ColorTransform, BrightnessMinusPointThreeKeepsSeventyPercentAndAlpha) {
    const ColorTransform t = ColorTransform::brightness(-0.3f);
    EXPECT_FLOAT_EQ(t.redMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(t.greenMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(t.blueMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(t.alphaMultiplier, 1);
    EXPECT_FLOAT_EQ(t.redOffset + t.greenOffset + t.blueOffset + t.alphaOffset, 0);
    EXPECT_EQ(t.apply(0x80C86432), 0x808C4623u); // 200,100,50 -> 140,70,35; alpha 0x80 kept
}

TEST(ColorTransform, BrightnessZeroIsTheIdentityAndPositiveBlendsToWhite) {
    EXPECT_TRUE(ColorTransform::brightness(0).isIdentity());
    EXPECT_EQ(ColorTransform{}.apply(0x12345678), 0x12345678u);
    const ColorTransform up = ColorTransform::brightness(0.5f);
    EXPECT_EQ(up.apply(0xff000000), 0xff808080u);
    EXPECT_EQ(up.apply(0xffffffff), 0xffffffffu);
    EXPECT_FALSE(up.isIdentity());
}

TEST(ColorTransform, ConcatAppliesTheInnerFirst) {
    ColorTransform outer, inner;
    outer.redMultiplier = 0.5f;
    outer.redOffset = 10;
    inner.redMultiplier = 2;
    inner.redOffset = 20;
    const ColorTransform both = outer.concat(inner); // x -> 0.5 * (2x + 20) + 10 = x + 20
    EXPECT_EQ(channel(both.apply(0xff640000), 16), 120);
    EXPECT_EQ(channel(inner.concat(outer).apply(0xff640000), 16), 140); // 2 * (50 + 10) + 20
    const ColorTransform twice =
        ColorTransform::brightness(-0.3f).concat(ColorTransform::brightness(-0.3f));
    EXPECT_NEAR(twice.redMultiplier, 0.49f, 1e-6);
}

TEST(ColorMatrix, IdentityAndNeutralAdjustChangeNothing) {
    EXPECT_TRUE(ColorMatrix::identity().isIdentity());
    EXPECT_TRUE(ColorMatrix::adjustColor(0, 0, 0, 0).isIdentity());
    EXPECT_EQ(ColorMatrix{}.apply(0x80AB12EF), 0x80AB12EFu);
}

TEST(ColorMatrix, AdjustColorSingleControls) {
    // Brightness is a plain offset on red, green and blue.
    EXPECT_EQ(ColorMatrix::adjustColor(50, 0, 0, 0).apply(0xff102030), 0xff425262u);
    EXPECT_EQ(ColorMatrix::adjustColor(-100, 0, 0, 0).apply(0xff102030), 0xff000000u);
    // Full desaturation gives the weighted grey (0.3086, 0.6094, 0.0820), alpha kept.
    const uint32_t grey = ColorMatrix::adjustColor(0, 0, 0, -100).apply(0x80ff0000);
    EXPECT_EQ(grey, 0x804f4f4fu); // 0.3086 * 255 = 78.7
    // A hue rotation keeps greys grey and keeps luminance.
    EXPECT_TRUE(near(ColorMatrix::adjustColor(0, 0, 90, 0).apply(0xff646464), 0xff646464));
    EXPECT_FALSE(near(ColorMatrix::adjustColor(0, 0, 90, 0).apply(0xffc83232), 0xffc83232));
}

TEST(ColorMatrix, ConcatComposesLikeApplyingInTurn) {
    const ColorMatrix a = ColorMatrix::adjustColor(10, 20, 30, -40);
    const ColorMatrix b = ColorMatrix::adjustColor(-5, 0, -60, 25);
    // Colours whose intermediate stays in range, so the clamp of applying in turn is moot.
    for (uint32_t px : {0xff404040u, 0xff706080u, 0x80607050u})
        EXPECT_TRUE(near(a.concat(b).apply(px), a.apply(b.apply(px)))) << std::hex << px;
    // Order matters: swapping red and green after halving red is not the same as before.
    ColorMatrix halfRed, swapRG;
    halfRed.m[0] = 0.5f;
    swapRG.m = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(swapRG.concat(halfRed).apply(0xffc80000), 0xff006400u);
    EXPECT_EQ(halfRed.concat(swapRG).apply(0xffc80000), 0xff00c800u);
}
