#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ImageCodec;
class KeyValueStore;
} // namespace platform

namespace ui {
class Bitmap;
}

// The photos the player keeps, in the local store "Mimblet": "Favourite1" to "FavouriteK",
// oldest first, at most 1000, each the Base64 text of a JPEG file. A favourite key holding
// the number 0 counts as deleted.
//
// The game writes them without gaps, but a store may hold some all the same (a 0 left by a
// delete that did not finish, a key missing): every favourite that exists is listed, in
// order, and the next add or delete closes the gaps. A delete renumbers the later favourites
// by one renumbering of their keys in the store, which moves no photo's bytes, and each add
// or delete is one flush: a crash keeps either the old or the new numbering, never half of
// it. An add or delete that storage refuses is taken back whole, also in memory, and says why.
//
// Beside each photo the store may hold the look of the cat in it under "FavouriteLook" + N,
// a small text written, renumbered and removed in the same flush as its photo, so a crash
// leaves both or neither. A favourite from before looks were kept has none.
//
// The class keeps no state of its own: every call reads the store, so several instances
// over one store always agree. It learns which numbers exist from the store's list of the
// numbers of a prefix (KeyValueStore::numbersWithPrefix), not from a thousand look-ups; a
// store told that the two prefixes are numbered series (numberedPrefixes(), as the SQLite
// store keeps them in one row each) renumbers a thousand favourites by rewriting that row.
class Favourites {
  public:
    static constexpr int kMaxFavourites = 1000;
    static constexpr int kJpegQuality = 80;

    explicit Favourites(platform::KeyValueStore& store);

    enum class AddResult {
        Stored,      // the photo is the new last favourite, and on storage
        Full,        // all 1000 places are taken: nothing was stored
        NoRoom,      // the storage is full: nothing was stored
        CannotWrite, // the storage cannot be written: nothing was stored
    };
    enum class RemoveResult {
        Removed,         // the favourite is gone, on storage too
        NoSuchFavourite, // nothing was changed
        NoRoom,          // the storage is full: the favourite stays
        CannotWrite,     // the storage cannot be written: the favourite stays
    };

    // Encodes the photo as JPEG at quality 80 and keeps it as the newest favourite.
    // With a look, that look is kept with it; with a description, the file says what it
    // shows (PhotoMetadata).
    [[nodiscard]] AddResult add(const ui::Bitmap& photo, platform::ImageCodec& codec,
                                const std::optional<std::string>& look = std::nullopt,
                                std::string_view description = {});
    // The same for a photo already encoded.
    [[nodiscard]] AddResult addJpeg(std::span<const uint8_t> jpeg,
                                    const std::optional<std::string>& look = std::nullopt);
    // An add of an encoded photo that tells how it ended once storage has it for good
    // (KeyValueStore::commitThen): at once on the desktop, after the copy to IndexedDB in the
    // browser. A copy that was refused takes the photo back out of the store before `done`
    // hears of it. The caller waits for one add to end before it starts the next.
    using AddDone = std::function<void(AddResult)>;
    void addJpegThen(std::span<const uint8_t> jpeg, const std::optional<std::string>& look,
                     AddDone done);

    int count() const;
    // The keys of the favourites that exist, in ascending number: "Favourite1" ...
    std::vector<std::string> list() const;
    // Their numbers, in the same order.
    std::vector<int> numbers() const;
    // The JPEG file of favourite n (from 1) exactly as it was stored; nothing when there is
    // no such favourite, or its photo is missing or not Base64.
    [[nodiscard]] std::optional<std::vector<uint8_t>> read(int n) const;
    // The stored Base64 text of favourite n.
    [[nodiscard]] std::optional<std::string> readText(int n) const;
    // The look kept with favourite n; nothing for a favourite without one.
    [[nodiscard]] std::optional<std::string> readLook(int n) const;
    // Its first `chars` characters, read without the rest.
    [[nodiscard]] std::optional<std::string> readTextStart(int n, std::size_t chars) const;
    // Removes favourite n (its key number); the later ones move down to close the gap.
    [[nodiscard]] RemoveResult remove(int n);

    // The prefixes of the store's keys that are numbered from 1 and renumbered as a whole:
    // "Favourite" and "FavouriteLook". Whoever opens the game's store names them to it.
    static std::vector<std::string> numberedPrefixes();
    // "Favourite" + n.
    static std::string keyOf(int n);
    // "FavouriteLook" + n.
    static std::string lookKeyOf(int n);

  private:
    // Whether "Favourite" + n holds a photo (a text; the number 0 marks a deleted one).
    bool holdsPhoto(int n) const;
    // Moves every photo down to the first free number, in order, and drops the keys that
    // hold no photo; gives the number of photos. Not flushed.
    int closeGaps();
    // Everything of an add before its commit: an earlier refusal, a full list, or the photo
    // and its look set under the next number, given in `number`.
    std::optional<AddResult> prepareAdd(std::span<const uint8_t> jpeg,
                                        const std::optional<std::string>& look, int& number);

    platform::KeyValueStore& store_;
};
