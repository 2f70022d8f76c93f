#include "classes/Favourites.h"

#include "platform/Crypto.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueStore.h"
#include "ui/Bitmap.h"

Favourites::Favourites(platform::KeyValueStore& store) : store_(store) {}

std::string Favourites::keyOf(int n) {
    return "Favourite" + std::to_string(n);
}

bool Favourites::holdsPhoto(int n) const {
    // Only the type is asked for, so no photo is read.
    return store_.typeOf(keyOf(n)) == platform::KeyValueStore::Type::Text;
}

namespace {

// The first number without a key, which with K favourites numbered without gaps is K + 1;
// zero when all 1000 are taken.
int firstFree(const platform::KeyValueStore& store) {
    for (int n = 1; n <= Favourites::kMaxFavourites; ++n)
        if (!store.has(Favourites::keyOf(n))) return n;
    return 0;
}

} // namespace

Favourites::AddResult Favourites::add(const ui::Bitmap& photo, platform::ImageCodec& codec) {
    // With every number taken nothing would be stored, so the photo is not even encoded.
    if (firstFree(store_) == 0) return addJpeg({});
    auto jpeg = codec.encodeJpeg(photo, kJpegQuality);
    if (jpeg.empty()) return AddResult::NoRoom;
    return addJpeg(jpeg);
}

Favourites::AddResult Favourites::addJpeg(std::span<const uint8_t> jpeg) {
    const int free = firstFree(store_);
    if (free == 0) {
        store_.flush();
        return AddResult::Full;
    }
    const std::string key = keyOf(free);
    store_.set(key, platform::base64Encode(jpeg));
    if (store_.flush()) return AddResult::Stored;

    // The storage refused it: take the photo back out of memory too, so that a later flush
    // of some other change does not store a photo the player was told was not kept.
    store_.remove(key);
    store_.flush();
    return AddResult::NoRoom;
}

int Favourites::count() const {
    int k = 0;
    for (int n = 1; n <= kMaxFavourites; ++n)
        if (holdsPhoto(n)) ++k;
    return k;
}

std::vector<std::string> Favourites::list() const {
    std::vector<std::string> keys;
    for (int n = 1; n <= kMaxFavourites; ++n)
        if (holdsPhoto(n)) keys.push_back(keyOf(n));
    return keys;
}

std::optional<std::string> Favourites::readText(int n) const {
    if (n < 1 || n > kMaxFavourites) return std::nullopt;
    return store_.getText(keyOf(n));
}

std::optional<std::vector<uint8_t>> Favourites::read(int n) const {
    auto text = readText(n);
    if (!text) return std::nullopt;
    return platform::base64Decode(*text);
}

bool Favourites::remove(int n) {
    if (n < 1 || n > kMaxFavourites || !holdsPhoto(n)) return false;
    // Mark it deleted, keep the sound settings (a missing one counts as on), and move every
    // remaining photo down to the first free number in order. The renames move keys, not
    // bytes, and all of it reaches the file in the one flush below.
    store_.set(keyOf(n), 0.0);
    const double music = store_.getNumber("GameSound").value_or(1);
    const double effects = store_.getNumber("GameSoundFx").value_or(1);
    int next = 1;
    for (int m = 1; m <= kMaxFavourites; ++m) {
        const std::string key = keyOf(m);
        const auto type = store_.typeOf(key);
        if (!type) continue;
        if (*type != platform::KeyValueStore::Type::Text) {
            store_.remove(key);
            continue;
        }
        if (m != next) store_.rename(key, keyOf(next));
        ++next;
    }
    store_.set("GameSound", music);
    store_.set("GameSoundFx", effects);
    // A refused delete is not undone: the favourite stays deleted in memory, and the store
    // tries to write the change again with its next flush.
    return store_.flush();
}
