#include "classes/Favourites.h"

#include "classes/PhotoMetadata.h"

#include "platform/Crypto.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "ui/Bitmap.h"

#include <algorithm>

Favourites::Favourites(platform::KeyValueStore& store) : store_(store) {}

std::string Favourites::keyOf(int n) {
    return "Favourite" + std::to_string(n);
}

std::string Favourites::lookKeyOf(int n) {
    return "FavouriteLook" + std::to_string(n);
}

bool Favourites::holdsPhoto(int n) const {
    // Only the type is asked for, so no photo is read.
    return store_.typeOf(keyOf(n)) == platform::KeyValueStore::Type::Text;
}

namespace {

using FlushResult = platform::KeyValueStore::FlushResult;

Favourites::AddResult addResultOf(FlushResult refused) {
    return refused == FlushResult::NoRoom ? Favourites::AddResult::NoRoom
                                          : Favourites::AddResult::CannotWrite;
}

Favourites::RemoveResult removeResultOf(FlushResult refused) {
    return refused == FlushResult::NoRoom ? Favourites::RemoveResult::NoRoom
                                          : Favourites::RemoveResult::CannotWrite;
}

} // namespace

Favourites::AddResult Favourites::add(const ui::Bitmap& photo, platform::ImageCodec& codec,
                                      const std::optional<std::string>& look,
                                      std::string_view description) {
    // With every number taken nothing would be stored, so the photo is not even encoded.
    if (count() >= kMaxFavourites) return addJpeg({});
    auto jpeg = codec.encodeJpeg(photo, kJpegQuality);
    if (jpeg.empty()) return AddResult::NoRoom;
    if (!description.empty()) jpeg = PhotoMetadata::describe(jpeg, description);
    return addJpeg(jpeg, look);
}

Favourites::AddResult Favourites::addJpeg(std::span<const uint8_t> jpeg,
                                          const std::optional<std::string>& look) {
    int number = 0;
    const auto early = prepareAdd(jpeg, look, number);
    if (early) return *early;
    const auto stored = store_.commit();
    if (stored == FlushResult::Stored) return AddResult::Stored;
    // Taken back out of memory too, so that a later flush of some other change does not
    // store a photo the player was told was not kept.
    store_.revert();
    return addResultOf(stored);
}

void Favourites::addJpegThen(std::span<const uint8_t> jpeg, const std::optional<std::string>& look,
                             AddDone done) {
    int n = 0;
    if (const auto early = prepareAdd(jpeg, look, n)) {
        done(*early);
        return;
    }
    // The completion may come after this object is gone: it holds the store, not this.
    platform::KeyValueStore* store = &store_;
    store_.commitThen([store, n, done = std::move(done)](FlushResult stored) {
        if (stored == FlushResult::Stored) {
            done(AddResult::Stored);
            return;
        }
        // Refused by the file: the changes are still only in memory, and go. Refused after
        // the file had them (its copy to storage): the photo is taken out again, so that it
        // does not come back at the next start after the player was told it was not kept.
        store->revert();
        if (store->typeOf(keyOf(n))) {
            store->remove(keyOf(n));
            store->remove(lookKeyOf(n));
            store->commit();
        }
        done(addResultOf(stored));
    });
}

std::optional<Favourites::AddResult> Favourites::prepareAdd(std::span<const uint8_t> jpeg,
                                                            const std::optional<std::string>& look,
                                                            int& number) {
    // Whatever an earlier refused flush left in memory goes first, so that a refusal below
    // takes back this photo alone.
    if (const auto earlier = store_.commit(); earlier != FlushResult::Stored)
        return addResultOf(earlier);
    const int k = closeGaps();
    if (k >= kMaxFavourites) {
        // The numbers closed up above stay in memory for the next flush when this one fails.
        if (!store_.flush())
            platform::log::warn(platform::log::Category::Store,
                                "the favourites could not be renumbered on storage");
        return AddResult::Full;
    }
    number = k + 1;
    store_.set(keyOf(number), platform::base64Encode(jpeg));
    if (look)
        store_.set(lookKeyOf(k + 1), *look);
    else
        store_.remove(lookKeyOf(k + 1));
    return std::nullopt;
}

std::vector<std::string> Favourites::numberedPrefixes() {
    return {"Favourite", "FavouriteLook"};
}

int Favourites::closeGaps() {
    // One look at the numbers of the favourite keys and of the looks tells which numbers hold
    // a photo, which hold something else (a 0 left by a delete) and which have a look; the
    // photos then move down in runs, each run of neighbours by one renumbering of its photos
    // and one of its looks.
    std::vector<char> photo(kMaxFavourites + 1, 0), other(kMaxFavourites + 1, 0),
        look(kMaxFavourites + 1, 0);
    for (const auto& [n, type] : store_.numbersWithPrefix("Favourite"))
        if (n <= kMaxFavourites)
            (type == platform::KeyValueStore::Type::Text ? photo : other)[size_t(n)] = 1;
    for (const auto& [n, type] : store_.numbersWithPrefix("FavouriteLook"))
        if (n <= kMaxFavourites) look[size_t(n)] = 1;
    // What is not a photo goes, and a look goes with its photo's number.
    for (int m = 1; m <= kMaxFavourites; ++m) {
        if (photo[size_t(m)]) continue;
        if (other[size_t(m)]) store_.remove(keyOf(m));
        if (look[size_t(m)]) store_.remove(lookKeyOf(m));
    }
    int next = 1;
    for (int m = 1; m <= kMaxFavourites;) {
        if (!photo[size_t(m)]) {
            ++m;
            continue;
        }
        int last = m;
        while (last < kMaxFavourites && photo[size_t(last) + 1])
            ++last;
        if (m != next) {
            store_.renumber("Favourite", m, last, next - m);
            store_.renumber("FavouriteLook", m, last, next - m);
        }
        next += last - m + 1;
        m = last + 1;
    }
    return next - 1;
}

int Favourites::count() const {
    return int(numbers().size());
}

std::vector<std::string> Favourites::list() const {
    std::vector<std::string> keys;
    for (int n : numbers())
        keys.push_back(keyOf(n));
    return keys;
}

std::vector<int> Favourites::numbers() const {
    std::vector<int> out;
    for (const auto& [n, type] : store_.numbersWithPrefix("Favourite"))
        if (type == platform::KeyValueStore::Type::Text && n <= kMaxFavourites) out.push_back(n);
    return out;
}

std::optional<std::string> Favourites::readText(int n) const {
    if (n < 1 || n > kMaxFavourites) return std::nullopt;
    return store_.getText(keyOf(n));
}

std::optional<std::string> Favourites::readLook(int n) const {
    if (n < 1 || n > kMaxFavourites || !holdsPhoto(n)) return std::nullopt;
    return store_.getText(lookKeyOf(n));
}

std::optional<std::string> Favourites::readTextStart(int n, std::size_t chars) const {
    if (n < 1 || n > kMaxFavourites) return std::nullopt;
    return store_.getTextPrefix(keyOf(n), chars);
}

std::optional<std::vector<uint8_t>> Favourites::read(int n) const {
    auto text = readText(n);
    if (!text) return std::nullopt;
    return platform::base64Decode(*text);
}

Favourites::RemoveResult Favourites::remove(int n) {
    if (n < 1 || n > kMaxFavourites || !holdsPhoto(n)) return RemoveResult::NoSuchFavourite;
    if (const auto earlier = store_.commit(); earlier != FlushResult::Stored)
        return removeResultOf(earlier);
    // Mark it deleted, keep the sound settings (a missing one counts as on), and move every
    // remaining photo down to the first free number in order. The renames move keys, not
    // bytes, and all of it reaches the file in the one flush below.
    store_.set(keyOf(n), 0.0);
    const double music = store_.getNumber("GameSound").value_or(1);
    const double effects = store_.getNumber("GameSoundFx").value_or(1);
    closeGaps();
    store_.set("GameSound", music);
    store_.set("GameSoundFx", effects);
    const auto stored = store_.commit();
    if (stored == FlushResult::Stored) return RemoveResult::Removed;
    // Refused: the photo stays, in memory as on storage, rather than vanish for this run
    // and come back at the next start.
    store_.revert();
    return removeResultOf(stored);
}
