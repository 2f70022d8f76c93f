#pragma once

#include "platform/ImageCodec.h"

#include <memory>
#include <mutex>

namespace platform {

class WorkerPool;

// PNG and JPEG pictures: PNG is decoded by libpng straight into the bitmap's memory, JPEG by
// libjpeg-turbo; both report a truncated file instead of filling the missing rows. The size
// in the header is checked against the limits before any pixel is decoded, so a small file
// that declares a huge picture costs nothing. decode() may be called from any thread.
//
// A large picture is encoded in horizontal bands on a few threads (started on the first such
// encode and kept) and the bands joined into one baseline JPEG with restart markers (see
// JpegBands.h), which decodes to the same pixels as the one-pass file. The wall time falls
// with the threads; the CPU time does not. Anything unexpected in a band, and small
// pictures, take the one pass. encodeJpeg() may be called from any thread.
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
    // The bands encodeJpeg() makes: bandRowsFor() the threads where there are several; in a
    // build without threads, bands small enough for one slice of the main loop each
    // (sliceBandRowsFor()), so that an encode spread over frames gives the same file.
    [[nodiscard]] int jpegBandRows(int width, int height) const override;
    [[nodiscard]] std::vector<uint8_t> encodeJpegBand(const ui::Bitmap& bitmap, int top, int rows,
                                                      int quality) override;
    [[nodiscard]] std::optional<std::vector<uint8_t>>
    joinJpegBands(std::span<const std::vector<uint8_t>> bands) override;
    // Whole MCU rows of about kSliceBandPixels pixels, or 0 when the picture is one such band.
    [[nodiscard]] static int sliceBandRowsFor(int width, int height);
    static constexpr long kSliceBandPixels = 64 * 1024;
    // The same encode in bands of bandRows rows (a multiple of the 16-row MCU), whatever the
    // picture's size; one pass when bandRows is 0, not such a multiple, or the whole height.
    [[nodiscard]] std::vector<uint8_t> encodeJpegInBands(const ui::Bitmap& bitmap, int quality,
                                                         int bandRows);
    // The rows of a band for a picture of this size encoded by `threads` threads at most, or 0
    // for one pass: a picture too small for the threads to pay is encoded in one.
    [[nodiscard]] static int bandRowsFor(int width, int height, int threads);
    // The threads that take part in a large encode, the calling one included.
    static constexpr int kMaxEncodeThreads = 4;
    [[nodiscard]] int encodeThreads() const { return encodeThreads_; }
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

  private:
    WorkerPool& pool();

    const int encodeThreads_;
    std::once_flag poolStarted_;
    std::unique_ptr<WorkerPool> pool_;
};

} // namespace platform
