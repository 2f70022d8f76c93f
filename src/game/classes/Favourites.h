#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ImageCodec;
class KeyValueStore;
} // namespace platform

namespace ui {
class Bitmap;
}

// The photos the player keeps, in the local store "Mimblet": "Favourite1" to "FavouriteK",
// oldest first, without gaps, at most 1000, each the Base64 text of a JPEG file. A favourite
// key holding the number 0 counts as deleted.
//
// A delete renumbers the later favourites by renaming their keys in the store, which moves
// no photo's bytes, and the whole delete is one flush: a crash keeps either the old or the
// new numbering, never half of it.
//
// The class keeps no state of its own: every call reads the store, so several instances
// over one store always agree.
class Favourites {
  public:
    static constexpr int kMaxFavourites = 1000;
    static constexpr int kJpegQuality = 80;

    explicit Favourites(platform::KeyValueStore& store);

    enum class AddResult {
        Stored, // the photo is the new last favourite, and on storage
        Full,   // all 1000 places are taken: nothing was stored
        NoRoom, // the storage refused the write: nothing was stored
    };

    // Encodes the photo as JPEG at quality 80 and keeps it as the newest favourite.
    AddResult add(const ui::Bitmap& photo, platform::ImageCodec& codec);
    // The same for a photo already encoded.
    AddResult addJpeg(std::span<const uint8_t> jpeg);

    int count() const;
    // "Favourite1" ... "FavouriteK".
    std::vector<std::string> list() const;
    // The JPEG file of favourite n (from 1) exactly as it was stored; nothing when there is
    // no such favourite, or its photo is missing or not Base64.
    std::optional<std::vector<uint8_t>> read(int n) const;
    // The stored Base64 text of favourite n.
    std::optional<std::string> readText(int n) const;
    // Removes favourite n; the later ones move down by one. False when there was no such
    // favourite, or when the storage refused the change: the favourite is then gone for the
    // rest of the run, and the next flush of the store writes the change again.
    bool remove(int n);

    // "Favourite" + n.
    static std::string keyOf(int n);

  private:
    // Whether "Favourite" + n holds a photo (a text; the number 0 marks a deleted one).
    bool holdsPhoto(int n) const;

    platform::KeyValueStore& store_;
};
