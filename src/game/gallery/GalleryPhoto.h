#pragma once

#include "platform/ImageCodec.h"
#include "ui/Bitmap.h"

#include <cstddef>
#include <string>

// The two jobs the gallery runs on the worker for a stored favourite (its JPEG or PNG as
// Base64 text): a look at the start of the text, which says what the picture is and its size,
// and the decode of the whole text into the pixels the strip shows. Both are plain functions
// of their input, so they run on any thread.
struct GalleryPhoto {
    struct Probe {
        bool readable = false;
        std::string description; // what the favourite's file says it shows
        int width = 0;
        int height = 0;
    };

    // How much of a stored favourite's text is read to learn its picture's size: the size sits
    // in the first few hundred bytes, and reading a thousand photos whole to learn their sizes
    // would cost a hundred megabytes of reading before the strip is complete.
    static constexpr std::size_t kHeaderText = 8192;
    // What a favourite may declare and still be decoded; the look at its header and the decode
    // itself use the same, so a file that passes the one is not refused by the other.
    static constexpr platform::DecodeLimits kLimits{};

    // What the start (or the whole) of a favourite's text says of its picture. The size is only
    // what the file claims; one beyond what the decoder would take is unreadable from here on,
    // so nothing is ever made to its measure.
    [[nodiscard]] static Probe probe(const std::string& text);
    // True when a probe of a start cut at kHeaderText found nothing: the header may lie further
    // in (a long comment before it), so the whole text is to be looked at.
    static bool lookAgainWhole(std::size_t startSize, const Probe& probe) {
        return startSize >= kHeaderText && !probe.readable;
    }
    // The favourite's pixels, every one fully opaque (a stored PNG may carry alpha), or null
    // when the text is no picture within the limits. They land in `into` when it has the
    // photo's size: the decoder's own buffer is then made and freed on the worker, so the
    // worker keeps reusing the same memory instead of leaving a trail of freed photos behind
    // it. None is made from the header's size, which only the decode itself proves.
    [[nodiscard]] static ui::BitmapPtr decode(const std::string& text, platform::ImageCodec& codec,
                                              ui::BitmapPtr into);
};
