#pragma once

#include "ui/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class BackgroundWork;
class ImageCodec;
} // namespace platform

// The JPEG file of the photo in hand (quality 80), made in the background while an action
// waits its second, and kept with the photo it was made from, so that every way of keeping
// or sending that photo uses the one file. With a worker thread the encode is one job there;
// without threads it is one job per band of the codec's, so that each slice of the main loop
// compresses a band or a few and no frame stops for the whole photo. The bands are joined
// into the same bytes as the codec's own encode.
//
// Whoever asks for the bytes gets a whole file or none: an encode under way is finished
// then (the worker waited for, or the remaining bands compressed on the spot), a failed one
// made again, and a photo other than the one encoded is encoded at once.
class PhotoJpeg {
  public:
    static constexpr int kQuality = 80;

    PhotoJpeg(platform::ImageCodec& codec, platform::BackgroundWork& background);
    // Jobs still queued for the photo do nothing once it is gone.
    ~PhotoJpeg();
    PhotoJpeg(const PhotoJpeg&) = delete;
    PhotoJpeg& operator=(const PhotoJpeg&) = delete;

    // Starts encoding photo in the background, unless its file is made or being made.
    void start(const ui::BitmapPtr& photo);
    // The file of photo, made now if it is not made yet; empty when the codec cannot make it.
    std::vector<uint8_t> bytesOf(const ui::BitmapPtr& photo);
    // Another photo is in hand: the file kept, or being made, goes.
    void forget();

  private:
    struct Encode;
    // The encode of photo, whether kept or made now.
    std::shared_ptr<Encode> encodeOf(const ui::BitmapPtr& photo);

    platform::ImageCodec& codec_;
    platform::BackgroundWork& background_;
    std::shared_ptr<Encode> current_;
};
