/*
 * Applies a colour matrix to runs of RGBA pixels with table lookups and additions in place of
 * multiplications. The constructor picks a fixed-point precision and stores what each value of
 * each input channel adds to the four outputs; run() sums four such shares per pixel, shifts and
 * clamps. When no precision fits, the table stays empty and run() computes in float.
 */
#include "ui/ColorPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

// The shift is the finest that cannot overflow 32 bits for any input; below 12 bits the
// rounding error of the coefficients (up to 4 x 255 / 2^13 of a level) could push a channel
// two levels off, so such matrices take the float path (0 here).
int fixedShift(const std::array<float, 20>& m) {
    double worst = 0;
    for (int r = 0; r < 4; ++r) {
        // The bound is the largest size an output row can reach. The extra 1 leaves room for the
        // rounding half and the rounded coefficients.
        double bound = std::fabs(double(m[size_t(r * 5 + 4)])) + 1;
        for (int k = 0; k < 4; ++k)
            bound += std::fabs(double(m[size_t(r * 5 + k)])) * 255;
        if (!std::isfinite(bound)) return 0;
        worst = std::max(worst, bound);
    }
    int shift = 16;
    // A bound of 40000 is too large at 16 bits (about 2.6 billion) but fits at 15 (about 1.3
    // billion).
    while (shift >= 12 && worst * double(1 << shift) >= 2147483647.0)
        --shift;
    return shift < 12 ? 0 : shift;
}

} // namespace

ColorPass::ColorPass(const ColorMatrix& matrix) : matrix_(matrix), shift_(fixedShift(matrix.m)) {
    if (shift_ > 0) {
        const double scale = double(1 << shift_);
        int32_t c[20];
        for (size_t i = 0; i < 20; ++i)
            c[i] = int32_t(std::llround(double(matrix.m[i]) * scale));
        shares_.resize(4 * 256);
        for (int input = 0; input < 4; ++input)
            for (int v = 0; v < 256; ++v)
                for (int row = 0; row < 4; ++row) {
                    int32_t share = c[row * 5 + input] * v;
                    // The offset, and the half that makes the final shift round to nearest.
                    if (input == 3) share += c[row * 5 + 4] + (1 << (shift_ - 1));
                    shares_[size_t(input * 256 + v)].out[row] = share;
                }
    }
    const uint8_t zero[4] = {0, 0, 0, 0};
    // This calls run(), so the table has to be complete by now.
    run(zero, reinterpret_cast<uint8_t*>(&clear_), 1);
}

void ColorPass::run(const uint8_t* src, uint8_t* dst, size_t pixels) const {
    if (shares_.empty()) {
        for (size_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
            const uint32_t in = (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) |
                                (uint32_t(src[1]) << 8) | src[2];
            const uint32_t out = matrix_.apply(in);
            dst[0] = uint8_t(out >> 16);
            dst[1] = uint8_t(out >> 8);
            dst[2] = uint8_t(out);
            dst[3] = uint8_t(out >> 24);
        }
        return;
    }
    // The table is four blocks of 256 shares, in the order red, green, blue, alpha.
    const Share* red = shares_.data();
    const Share* green = red + 256;
    const Share* blue = red + 512;
    const Share* alpha = red + 768;
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time; the saturating packs clamp every channel to 0..255.
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    auto one = [&](const uint8_t* p) {
        // These are aligned loads, so a Share must sit on a 16-byte boundary.
        const __m128i sum = _mm_add_epi32(
            _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(&red[p[0]])),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(&green[p[1]]))),
            _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(&blue[p[2]])),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(&alpha[p[3]]))));
        // The arithmetic shift keeps the sign, so negative sums clamp to 0 later.
        return _mm_sra_epi32(sum, shift);
    };
    for (; i + 4 <= pixels; i += 4) {
        const uint8_t* p = src + i * 4;
        const __m128i first = _mm_packs_epi32(one(p), one(p + 4));
        const __m128i second = _mm_packs_epi32(one(p + 8), one(p + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(first, second));
    }
#endif
    // Finishes the last pixels, up to three after the SSE2 loop, or does the whole run without it.
    for (; i < pixels; ++i) {
        const uint8_t* p = src + i * 4;
        const Share &r = red[p[0]], &g = green[p[1]], &b = blue[p[2]], &a = alpha[p[3]];
        uint8_t out[4];
        for (int row = 0; row < 4; ++row)
            out[row] = uint8_t(
                std::clamp((r.out[row] + g.out[row] + b.out[row] + a.out[row]) >> shift_, 0, 255));
        std::memcpy(dst + i * 4, out, 4);
    }
}

} // namespace ui
