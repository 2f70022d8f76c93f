#pragma once

#include "ui/Bitmap.h"
#include "ui/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BackgroundWork;
class ImageCodec;
} // namespace platform

// A named rectangle of one sprite sheet. Item regions also carry their anchor: where the
// top-left corner of the picture sits on the cat, in the holder's unscaled space.
struct Region {
    std::string sheet;
    ui::IRect rect;
    std::optional<ui::Point> anchor;
    std::string label = {}; // what a wearable item is, in words ("red beret"); empty otherwise
};

// Every picture of the game: the sprite sheets, the single pictures and the named regions
// of the sheets, all read from the asset folder's manifest. Sheets and pictures are decoded
// once and kept for the run; nothing here is hand-copied from the artwork.
//
// The art comes drawn at several densities (1, 2 and 3 device pixels per logical unit)
// from the same drawing. One set is loaded, the one nearest above the screen's density, so a
// picture is scaled down a little at most and only one set takes memory. Regions, anchors
// and picture sizes are logical; the bitmaps carry the set's density.
class Images {
  public:
    // Reads atlas.json in assetDir and decodes every sheet and picture it names, several at
    // a time on worker threads, the sheets and then the pictures named in `first` before the
    // others. With Wait::Sheets it returns once the sheets are decoded and the single pictures
    // follow behind (a picture asked for early waits for its own decode); with Wait::All it
    // returns when everything is decoded. A manifest or a file that cannot be read leaves its
    // pictures out: the views that ask for them get empty bitmaps, and the game still runs.
    // Returns false then (with Wait::Sheets, only for the manifest and the sheets). The codec
    // must live until unload().
    // Given background work that has no threads (the browser), the decodes go through it
    // instead: those waited for are done at once, the others one by one in its slices on the
    // main loop, in the same order, and a picture asked for before its turn is decoded then.
    // The pictures named in `later` are held back, not decoded until decodeHeldBack() (or
    // until something asks for one, which then decodes it), so they do not compete with the
    // start for the processor; with Wait::All they are decoded before load() returns.
    enum class Wait { Sheets, All };
    [[nodiscard]] static bool load(platform::ImageCodec& codec, const std::string& assetDir,
                                   Wait wait = Wait::All,
                                   const std::vector<std::string>& first = {}, float density = 1,
                                   platform::BackgroundWork* work = nullptr,
                                   const std::vector<std::string>& later = {});
    // Starts decoding the pictures held back, one at a time on a thread of their own.
    static void decodeHeldBack();
    // The density of the set loaded (1 before any load).
    static int density();
    // The set for a screen density among those drawn: the smallest at or above it, else the
    // largest.
    static int nearestAbove(float density, const std::vector<int>& drawn);
    // Waits for the decodes under way and forgets everything loaded.
    static void unload();
    static bool loaded();

    // A sheet or single picture by name; an empty bitmap when there is none of that name.
    static ui::BitmapPtr sheet(std::string_view name);
    static ui::BitmapPtr picture(std::string_view name);

    // A region by its full name ("ear6", "btnStart"), or by family prefix and index.
    static const Region* region(std::string_view name);
    static std::string regionName(std::string_view prefix, int index);
    static const Region* region(std::string_view prefix, int index);
    // How many regions the family numbers from 0 without a gap.
    static int familySize(std::string_view prefix);

    // A transparent bitmap of the region's logical size at the set's density, still clear,
    // for a view to fill when it is first put on screen; 0 x 0 for an unknown region.
    static ui::BitmapPtr emptyFor(std::string_view region);
    // Copies the region's pixels into target at (0, 0): an exact copy, alpha included.
    static void copyInto(std::string_view region, ui::Bitmap& target);
    // Both at once: a new bitmap holding the region's pixels.
    static ui::BitmapPtr copy(std::string_view region);
    // A new bitmap holding the region's pixels on the detail sheet of its sheet (what lies
    // over a fur part's coat), which the art has for the fur parts and their thumbnails;
    // none when the sheet has no detail.
    static ui::BitmapPtr copyDetail(std::string_view region);
};
