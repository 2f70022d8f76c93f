#pragma once

#include "ui/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DecodeLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    int64_t maxPixels = 16'000'000; // a picture larger than this is refused before decoding

    // Whether a picture of this size may be decoded. Whoever reads a size from a file's header
    // asks this before making anything of that size: a few bytes can declare gigabytes.
    constexpr bool admits(int width, int height) const {
        return width > 0 && height > 0 && width <= maxWidth && height <= maxHeight &&
               int64_t(width) * int64_t(height) <= maxPixels;
    }
};

// PNG and JPEG in, JPEG out.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    [[nodiscard]] virtual ui::BitmapPtr decode(std::span<const uint8_t> bytes,
                                               DecodeLimits limits = {}) = 0;
    [[nodiscard]] virtual ui::BitmapPtr load(const std::string& path) = 0;
    [[nodiscard]] virtual std::vector<uint8_t> encodeJpeg(const ui::Bitmap& bitmap,
                                                          int quality) = 0;
    [[nodiscard]] virtual bool savePng(const ui::Bitmap& bitmap, const std::string& path) = 0;

    // The same JPEG made in pieces, for a caller that spreads the work over time: the rows of
    // each band encodeJpeg() compresses alone for a picture of this size (0: the whole
    // picture is one band), each band's file, and the bands' files joined into the very
    // bytes encodeJpeg() gives. A codec that makes no bands has one, the whole picture.
    [[nodiscard]] virtual int jpegBandRows(int width, int height) const {
        (void)width;
        (void)height;
        return 0;
    }
    // Rows top ... top + rows - 1 as a file of their own; empty when that fails or the codec
    // does not make such a band.
    [[nodiscard]] virtual std::vector<uint8_t> encodeJpegBand(const ui::Bitmap& bitmap, int top,
                                                              int rows, int quality) {
        if (top != 0 || rows != bitmap.height()) return {};
        return encodeJpeg(bitmap, quality);
    }
    // Nothing when the bands do not make one file.
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>>
    joinJpegBands(std::span<const std::vector<uint8_t>> bands) {
        if (bands.size() != 1 || bands[0].empty()) return std::nullopt;
        return bands[0];
    }
};

} // namespace platform
