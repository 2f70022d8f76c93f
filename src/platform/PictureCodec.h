#pragma once

#include "platform/ImageCodec.h"

namespace platform {

// PNG and JPEG pictures: PNG is decoded by libpng straight into the bitmap's memory, JPEG by
// libjpeg-turbo; both report a truncated file instead of filling the missing rows. The size
// in the header is checked against the limits before any pixel is decoded, so a small file
// that declares a huge picture costs nothing. decode() may be called from any thread.
class PictureCodec : public ImageCodec {
  public:
    PictureCodec();
    ~PictureCodec() override;
    PictureCodec(const PictureCodec&) = delete;
    PictureCodec& operator=(const PictureCodec&) = delete;

    [[nodiscard]] ui::BitmapPtr decode(std::span<const uint8_t> bytes,
                                       DecodeLimits limits = {}) override;
    [[nodiscard]] ui::BitmapPtr load(const std::string& path) override;
    // 4:2:0 subsampling; the alpha channel is ignored (a photo is opaque).
    [[nodiscard]] std::vector<uint8_t> encodeJpeg(const ui::Bitmap& bitmap, int quality) override;
    [[nodiscard]] bool savePng(const ui::Bitmap& bitmap, const std::string& path) override;

    enum class Format { Unknown, Png, Jpeg };
    struct Header {
        Format format = Format::Unknown;
        int width = 0;
        int height = 0;
    };
    // What the first bytes say: the format and the declared size; Unknown when they are
    // neither PNG nor JPEG, or too short to tell.
    [[nodiscard]] static Header readHeader(std::span<const uint8_t> bytes);
};

} // namespace platform
