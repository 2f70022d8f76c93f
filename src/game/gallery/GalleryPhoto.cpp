/*
 * Turns a favourite's Base64 text into facts about its picture or into opaque pixels. Both paths
 * decode the text first and hold the picture to kLimits, and both report bad input through their
 * result: a probe that is not readable, or a null bitmap.
 */
#include "gallery/GalleryPhoto.h"

#include "classes/PhotoMetadata.h"
#include "platform/Crypto.h"
#include "platform/PictureCodec.h"

#include <cstdint>
#include <cstring>

namespace {

// Both bitmaps must have the same size, as the byte count comes from the source alone. A pixel is
// four bytes with alpha last, so the loop starts at 3.
void copyOpaque(const ui::Bitmap& from, ui::Bitmap& to) {
    const std::size_t n = std::size_t(from.width()) * std::size_t(from.height()) * 4;
    uint8_t* p = to.mutableData();
    std::memcpy(p, from.data(), n);
    if (!from.opaque())
        for (std::size_t i = 3; i < n; i += 4)
            p[i] = 0xff;
}

} // namespace

GalleryPhoto::Probe GalleryPhoto::probe(const std::string& text) {
    Probe probe;
    auto bytes = platform::base64Decode(text);
    if (!bytes) return probe;
    auto header = platform::PictureCodec::readHeader(*bytes);
    // Size and description are filled in even when the picture is not readable, so callers check
    // readable first.
    probe.readable = header.format != platform::PictureCodec::Format::Unknown &&
                     kLimits.admits(header.width, header.height);
    probe.width = header.width;
    probe.height = header.height;
    probe.description = PhotoMetadata::descriptionOf(*bytes);
    return probe;
}

ui::BitmapPtr GalleryPhoto::decode(const std::string& text, platform::ImageCodec& codec,
                                   ui::BitmapPtr into) {
    auto bytes = platform::base64Decode(text);
    ui::BitmapPtr photo = bytes ? codec.decode(*bytes, kLimits) : nullptr;
    if (!photo) return nullptr;
    if (into && photo->width() == into->width() && photo->height() == into->height()) {
        copyOpaque(*photo, *into);
        return into;
    }
    // An already opaque photo is handed on without a copy.
    if (photo->opaque()) return photo;
    auto out =
        std::make_shared<ui::Bitmap>(photo->width(), photo->height(), ui::Bitmap::Kind::Opaque);
    copyOpaque(*photo, *out);
    return out;
}
