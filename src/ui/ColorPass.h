#pragma once

#include "ui/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// A colour matrix made ready to run over many pixels: in fixed point, each input channel's
// share of all four outputs is looked up in a table built once, so a pixel is four lookups
// and three additions instead of sixteen multiplications. The result is the same as the
// fixed-point formula's, within one level of ColorMatrix::apply(). A matrix too large for
// 32-bit fixed point takes the exact float path.
class ColorPass {
  public:
    explicit ColorPass(const ColorMatrix& matrix);

    // RGBA pixels (straight alpha, the bytes of a Bitmap) through the matrix; src and dst may
    // be the same buffer, each holds pixels * 4 bytes.
    void run(const uint8_t* src, uint8_t* dst, size_t pixels) const;
    // What a clear pixel (all four bytes zero) becomes, as its four bytes in one word.
    uint32_t clearResult() const { return clear_; }

  private:
    // The four outputs of one input value, rounding offsets included in the alpha table.
    struct alignas(16) Share {
        int32_t out[4];
    };
    ColorMatrix matrix_;
    std::vector<Share> shares_; // 4 x 256: red, green, blue, alpha inputs; empty for float
    int shift_ = 0;
    uint32_t clear_ = 0;
};

} // namespace ui
