#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ui {

// Multipliers and offsets per channel, as a display list's colour transform: out =
// in * multiplier + offset (offsets in 0..255 units).
struct ColorTransform {
    float redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    float redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Brightness in -1..1: negative values scale the colour channels towards black with no
    // offset (-0.3 gives 70 %), positive values blend towards white. Alpha is untouched.
    static ColorTransform brightness(float b);
    bool isIdentity() const;
    ColorTransform concat(const ColorTransform& inner) const; // this applied after inner
    uint32_t apply(uint32_t argb) const;
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// A 4 x 5 colour matrix, row-major: for each of R, G, B, A, the output is
// m[0]*R + m[1]*G + m[2]*B + m[3]*A + m[4], with channels in 0..255 and the offset in
// 0..255 units, clamped at the end.
struct ColorMatrix {
    std::array<float, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    static ColorMatrix identity() { return {}; }
    // The colour-adjust filter of an image editor, from four integers: brightness -100..100,
    // contrast -100..100, hue -180..180 (degrees), saturation -100..100.
    static ColorMatrix adjustColor(int brightness, int contrast, int hue, int saturation);

    bool isIdentity() const;
    ColorMatrix concat(const ColorMatrix& inner) const; // this applied after inner
    uint32_t apply(uint32_t argb) const;
    // The same formula over a run of RGBA pixels (straight alpha, the bytes of a Bitmap), in
    // fixed point: every channel lands within one level of apply(). src and dst may be the
    // same buffer; each holds pixels * 4 bytes. Transparent pixels are computed like any
    // other, because bilinear filtering later mixes their colour into visible edges.
    void applyTo(const uint8_t* src, uint8_t* dst, size_t pixels) const;
    friend bool operator==(const ColorMatrix&, const ColorMatrix&) = default;
};

} // namespace ui
