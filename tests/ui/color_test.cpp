#include "ui/Color.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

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

namespace {

// Pixels as a picture has them: runs of one colour (some differing only in alpha, which the
// run reuse must not miss), clear pixels with colour in them, and noise.
std::vector<uint8_t> samplePixels(std::mt19937& rng, size_t count) {
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 9);
    std::vector<uint8_t> px(count * 4);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &px[i * 4];
        const int k = kind(rng);
        if (i > 0 && k < 4) {
            std::memcpy(p, p - 4, 4);
            if (k == 0) p[3] = uint8_t(p[3] ^ 1);
            continue;
        }
        for (int c = 0; c < 4; ++c)
            p[c] = uint8_t(byte(rng));
        if (k == 4) p[3] = 0;
        if (k == 5) p[0] = p[1] = p[2] = 255;
    }
    return px;
}

// Each pixel of dst against the float formula on the same source pixel.
::testing::AssertionResult matchesApply(const ColorMatrix& m, const std::vector<uint8_t>& src,
                                        const std::vector<uint8_t>& dst) {
    for (size_t i = 0; i < src.size(); i += 4) {
        const uint32_t in = (uint32_t(src[i + 3]) << 24) | (uint32_t(src[i]) << 16) |
                            (uint32_t(src[i + 1]) << 8) | src[i + 2];
        const uint32_t want = m.apply(in);
        const uint32_t got = (uint32_t(dst[i + 3]) << 24) | (uint32_t(dst[i]) << 16) |
                             (uint32_t(dst[i + 1]) << 8) | dst[i + 2];
        if (!near(got, want))
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " in " << in << ": " << got << " vs " << want;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ColorMatrix, BulkApplyMatchesTheFormulaWithinOneLevel) {
    std::mt19937 rng(1234);
    std::vector<ColorMatrix> matrices;
    // The adjust filter at its corners and at colours a fur palette uses.
    for (auto [b, c, h, s] : std::vector<std::array<int, 4>>{{-100, -65, -180, -100},
                                                             {-21, 73, -151, 27},
                                                             {100, 100, 180, 100},
                                                             {-100, -100, -180, -100},
                                                             {0, 40, 0, -100},
                                                             {-1, 14, 29, 23},
                                                             {55, -2, 176, -19}})
        matrices.push_back(ColorMatrix::adjustColor(b, c, h, s));
    std::uniform_int_distribution<int> control(-100, 100), hue(-180, 180);
    for (int i = 0; i < 40; ++i)
        matrices.push_back(
            ColorMatrix::adjustColor(control(rng), control(rng), hue(rng), control(rng)));
    // Raw matrices with negative weights, alpha mixed from colour and large offsets.
    std::uniform_real_distribution<float> weight(-3, 3), offset(-300, 300);
    for (int i = 0; i < 40; ++i) {
        ColorMatrix m;
        for (int k = 0; k < 20; ++k)
            m.m[size_t(k)] = k % 5 == 4 ? offset(rng) : weight(rng);
        matrices.push_back(m);
    }
    for (const ColorMatrix& m : matrices) {
        const std::vector<uint8_t> src = samplePixels(rng, 4003);
        std::vector<uint8_t> dst(src.size());
        m.applyTo(src.data(), dst.data(), src.size() / 4);
        ASSERT_TRUE(matchesApply(m, src, dst));
    }
}

TEST(ColorMatrix, BulkApplyInPlaceAndBeyondFixedPointRange) {
    std::mt19937 rng(99);
    ColorMatrix huge; // too large for 32-bit fixed point: the exact float path
    huge.m = {9e6f, -9e6f, 0, 0, 0.4f, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1, 0};
    for (const ColorMatrix& m : {ColorMatrix::adjustColor(-79, 29, -78, 31), huge}) {
        const std::vector<uint8_t> src = samplePixels(rng, 2001);
        std::vector<uint8_t> buffer = src;
        m.applyTo(buffer.data(), buffer.data(), buffer.size() / 4);
        EXPECT_TRUE(matchesApply(m, src, buffer));
    }
    const std::vector<uint8_t> one = {10, 20, 30, 40};
    std::vector<uint8_t> out = {1, 2, 3, 4};
    ColorMatrix{}.applyTo(one.data(), out.data(), 0); // nothing to do, nothing written
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4}));
    ColorMatrix{}.applyTo(one.data(), out.data(), 1);
    EXPECT_EQ(out, one);
}
