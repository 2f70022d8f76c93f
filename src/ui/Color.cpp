/*
 * Computes colour changes on straight-alpha colours, either as a multiplier and offset per channel
 * or as a 4 x 5 matrix that can mix channels. The adjustment matrix is a product of small helper
 * matrices, one per setting. Single colours are computed in float and rounded and clamped once at
 * the end, while runs of pixels are handed to a ColorPass.
 */
#include "ui/Color.h"

#include "ui/ColorPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ui {

namespace {

uint8_t clampChannel(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

uint32_t pack(float r, float g, float b, float a) {
    return (uint32_t(clampChannel(a)) << 24) | (uint32_t(clampChannel(r)) << 16) |
           (uint32_t(clampChannel(g)) << 8) | uint32_t(clampChannel(b));
}

// A 4 x 5 matrix read as a 5 x 5 one whose last row is (0, 0, 0, 0, 1).
float at(const std::array<float, 20>& m, int row, int col) {
    // The implied last row carries the offsets through a product: the inner offset is scaled by
    // the outer matrix and the outer offset is added once.
    if (row < 4) return m[row * 5 + col];
    return col == 4 ? 1.0f : 0.0f;
}

// The result acts like inner followed by outer, without the clamp that two separate applications
// would have in between. Swapping the arguments generally gives another colour.
std::array<float, 20> multiply(const std::array<float, 20>& outer,
                               const std::array<float, 20>& inner) {
    std::array<float, 20> out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            double sum = 0;
            for (int k = 0; k < 5; ++k)
                sum += double(at(outer, r, k)) * at(inner, k, c);
            out[r * 5 + c] = float(sum);
        }
    return out;
}

// The contrast curve of the common colour-adjust formulation: positive contrast is looked up
// in this table (and interpolated), negative contrast is linear.
constexpr std::array<double, 101> kContrastDelta = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.14, 0.15, 0.16, 0.17,
    0.18, 0.20, 0.21, 0.22, 0.24, 0.25, 0.27, 0.28, 0.30, 0.32, 0.34, 0.36, 0.38, 0.40, 0.42,
    0.44, 0.46, 0.48, 0.5,  0.53, 0.56, 0.59, 0.62, 0.65, 0.68, 0.71, 0.74, 0.77, 0.80, 0.83,
    0.86, 0.89, 0.92, 0.95, 0.98, 1.0,  1.06, 1.12, 1.18, 1.24, 1.30, 1.36, 1.42, 1.48, 1.54,
    1.60, 1.66, 1.72, 1.78, 1.84, 1.90, 1.96, 2.0,  2.12, 2.25, 2.37, 2.50, 2.62, 2.75, 2.87,
    3.0,  3.2,  3.4,  3.6,  3.8,  4.0,  4.3,  4.7,  4.9,  5.0,  5.5,  6.0,  6.5,  6.8,  7.0,
    7.3,  7.5,  7.8,  8.0,  8.4,  8.7,  9.0,  9.4,  9.6,  9.8,  10.0};

// Takes the nine colour coefficients row by row, gives the three colour channels the same offset
// and passes alpha through unchanged.
std::array<float, 20> rgbMatrix(const std::array<double, 9>& c, double offset) {
    return {float(c[0]), float(c[1]), float(c[2]), 0, float(offset),
            float(c[3]), float(c[4]), float(c[5]), 0, float(offset),
            float(c[6]), float(c[7]), float(c[8]), 0, float(offset),
            0,           0,           0,           1, 0};
}

std::array<float, 20> hueMatrix(int degrees) {
    const double a = std::clamp(degrees, -180, 180) / 180.0 * std::numbers::pi;
    const double c = std::cos(a), s = std::sin(a);
    // Rotation about the grey axis that keeps luminance (weights 0.213, 0.715, 0.072).
    const double lr = 0.213, lg = 0.715, lb = 0.072;
    // In each row the base weights add up to 1 and the cosine and sine parts to 0, so greys keep
    // their level at any angle.
    return rgbMatrix(
        {lr + c * (1 - lr) + s * -lr, lg + c * -lg + s * -lg, lb + c * -lb + s * (1 - lb),
         lr + c * -lr + s * 0.143, lg + c * (1 - lg) + s * 0.140, lb + c * -lb + s * -0.283,
         lr + c * -lr + s * -(1 - lr), lg + c * -lg + s * lg, lb + c * (1 - lb) + s * lb},
        0);
}

std::array<float, 20> contrastMatrix(int value) {
    value = std::clamp(value, -100, 100);
    // The clamp above keeps the table index within 0..100. A value of -50 gives x = 63.5 and k =
    // 0.5; 100 gives x = 1397 and k = 11.
    const double x = value < 0 ? 127 + value / 100.0 * 127 : kContrastDelta[value] * 127 + 127;
    const double k = x / 127;
    // For -50 the offset is 31.75, so 0 becomes 31.75 and 255 becomes 159.25.
    return rgbMatrix({k, 0, 0, 0, k, 0, 0, 0, k}, 0.5 * (127 - x));
}

std::array<float, 20> brightnessMatrix(int value) {
    // Brightness is a plain offset in channel units.
    return rgbMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1}, std::clamp(value, -100, 100));
}

std::array<float, 20> saturationMatrix(int value) {
    value = std::clamp(value, -100, 100);
    // Positive values act three times as strongly: 100 gives x = 4, while -100 gives 0, where all
    // three rows are the same weights and the result is grey.
    const double x = 1 + (value > 0 ? 3.0 * value / 100 : value / 100.0);
    // Luminance weights of the classic saturation matrix.
    const double lr = 0.3086 * (1 - x), lg = 0.6094 * (1 - x), lb = 0.0820 * (1 - x);
    // Each row adds up to 1, so greys are unchanged.
    return rgbMatrix({lr + x, lg, lb, lr, lg + x, lb, lr, lg, lb + x}, 0);
}

} // namespace

ColorTransform ColorTransform::brightness(float b) {
    b = std::clamp(b, -1.0f, 1.0f);
    ColorTransform t;
    // At 0.3 the multiplier is 0.7 and the offset 76.5, so 0 becomes 76.5 and 255 stays 255. At
    // -0.3 there is no offset and 255 becomes 178.5.
    const float mult = 1 - std::fabs(b);
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = mult;
    if (b > 0) t.redOffset = t.greenOffset = t.blueOffset = b * 255;
    return t;
}

bool ColorTransform::isIdentity() const {
    return *this == ColorTransform{};
}

ColorTransform ColorTransform::concat(const ColorTransform& inner) const {
    ColorTransform t;
    t.redMultiplier = redMultiplier * inner.redMultiplier;
    t.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    t.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    t.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    // The inner offset passes through this multiplier too: with multiplier 0.5 and offset 10 here,
    // an inner offset of 20 ends as 20.
    t.redOffset = redMultiplier * inner.redOffset + redOffset;
    t.greenOffset = greenMultiplier * inner.greenOffset + greenOffset;
    t.blueOffset = blueMultiplier * inner.blueOffset + blueOffset;
    t.alphaOffset = alphaMultiplier * inner.alphaOffset + alphaOffset;
    return t;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
    const float a = float(argb >> 24), r = float((argb >> 16) & 0xff),
                g = float((argb >> 8) & 0xff), b = float(argb & 0xff);
    return pack(r * redMultiplier + redOffset, g * greenMultiplier + greenOffset,
                b * blueMultiplier + blueOffset, a * alphaMultiplier + alphaOffset);
}

// The well-known four-step colour adjustment of image editors and 2D toolkits: saturation
// (weights 0.3086, 0.6094, 0.0820), then brightness as an offset, then contrast about 127
// through the delta table, then a luminance-preserving hue rotation (weights 0.213, 0.715,
// 0.072). Written as one product, hue x contrast x brightness x saturation.
ColorMatrix ColorMatrix::adjustColor(int brightness, int contrast, int hue, int saturation) {
    ColorMatrix out;
    // Each factor is multiplied in on the right, so the last one here acts on the colour first.
    // Zero settings are skipped, which leaves the matrix exactly equal to identity when all four
    // are zero.
    if (hue != 0) out.m = multiply(out.m, hueMatrix(hue));
    if (contrast != 0) out.m = multiply(out.m, contrastMatrix(contrast));
    if (brightness != 0) out.m = multiply(out.m, brightnessMatrix(brightness));
    if (saturation != 0) out.m = multiply(out.m, saturationMatrix(saturation));
    return out;
}

bool ColorMatrix::isIdentity() const {
    return *this == ColorMatrix{};
}

ColorMatrix ColorMatrix::concat(const ColorMatrix& inner) const {
    ColorMatrix out;
    out.m = multiply(m, inner.m);
    return out;
}

uint32_t ColorMatrix::apply(uint32_t argb) const {
    const float a = float(argb >> 24), r = float((argb >> 16) & 0xff),
                g = float((argb >> 8) & 0xff), b = float(argb & 0xff);
    auto row = [&](int i) {
        return m[i * 5] * r + m[i * 5 + 1] * g + m[i * 5 + 2] * b + m[i * 5 + 3] * a + m[i * 5 + 4];
    };
    return pack(row(0), row(1), row(2), row(3));
}

void ColorMatrix::applyTo(const uint8_t* src, uint8_t* dst, size_t pixels) const {
    // A pass is set up on each call, so one long run costs less than many short ones.
    ColorPass(*this).run(src, dst, pixels);
}

} // namespace ui
