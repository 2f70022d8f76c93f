#include "classes/Favourites.h"

#include "platform/Crypto.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueStore.h"
#include "ui/Bitmap.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

constexpr const char* kOrderKey = "FavouriteOrder";
constexpr const char* kPhotoPrefix = "FavouritePhoto";

} // namespace

Favourites::Favourites(platform::KeyValueStore& store) : store_(store) {}

std::string Favourites::keyOf(int n) {
    return "Favourite" + std::to_string(n);
}

std::string Favourites::photoKey(uint64_t serial) {
    return kPhotoPrefix + std::to_string(serial);
}

bool Favourites::isInternalKey(const std::string& key) {
    return key == kOrderKey || key.starts_with(kPhotoPrefix);
}

std::vector<uint64_t> Favourites::order() const {
    std::vector<uint64_t> serials;
    auto text = store_.getText(kOrderKey);
    if (!text) return serials;
    // The list is only ever written whole, in the same transaction as the photo it names, so
    // it is read without looking up every photo: with a thousand of them that would cost more
    // than the rest of an add. What is not a number is skipped, and a serial named twice
    // counts once, so a list edited by hand still numbers its photos without gaps.
    const char* p = text->data();
    const char* end = p + text->size();
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        uint64_t serial = 0;
        auto [next, ec] = std::from_chars(p, end, serial);
        if (ec != std::errc()) {
            while (p < end && *p != ' ')
                ++p;
            continue;
        }
        p = next;
        serials.push_back(serial);
    }
    auto sorted = serials;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        std::set<uint64_t> seen;
        std::erase_if(serials, [&seen](uint64_t s) { return !seen.insert(s).second; });
    }
    if (serials.size() > size_t(kMaxFavourites)) serials.resize(size_t(kMaxFavourites));
    return serials;
}

void Favourites::setOrder(const std::vector<uint64_t>& serials) {
    if (serials.empty()) {
        store_.remove(kOrderKey);
        return;
    }
    std::string text;
    text.reserve(serials.size() * 5);
    for (uint64_t serial : serials) {
        if (!text.empty()) text += ' ';
        text += std::to_string(serial);
    }
    store_.set(kOrderKey, text);
}

Favourites::AddResult Favourites::add(const ui::Bitmap& photo, platform::ImageCodec& codec) {
    if (count() >= kMaxFavourites) return AddResult::Full;
    auto jpeg = codec.encodeJpeg(photo, kJpegQuality);
    if (jpeg.empty()) return AddResult::NoRoom;
    return addJpeg(jpeg);
}

Favourites::AddResult Favourites::addJpeg(std::span<const uint8_t> jpeg) {
    auto serials = order();
    if (serials.size() >= size_t(kMaxFavourites)) return AddResult::Full;
    const auto before = serials;
    uint64_t serial = 1;
    for (uint64_t s : serials)
        serial = std::max(serial, s + 1);
    // A photo left behind by a list that lost it must not be mistaken for the new one.
    while (store_.has(photoKey(serial)))
        ++serial;

    const std::string key = photoKey(serial);
    store_.set(key, platform::base64Encode(jpeg));
    serials.push_back(serial);
    setOrder(serials);
    if (store_.flush()) return AddResult::Stored;

    // The storage refused it: take the photo back out of memory too, so that a later flush
    // of some other change does not store a photo the player was told was not kept.
    store_.remove(key);
    setOrder(before);
    store_.flush();
    return AddResult::NoRoom;
}

int Favourites::count() const {
    return int(order().size());
}

std::vector<std::string> Favourites::list() const {
    std::vector<std::string> keys;
    const int k = count();
    keys.reserve(size_t(k));
    for (int n = 1; n <= k; ++n)
        keys.push_back(keyOf(n));
    return keys;
}

std::optional<std::string> Favourites::readText(int n) const {
    auto serials = order();
    if (n < 1 || size_t(n) > serials.size()) return std::nullopt;
    return store_.getText(photoKey(serials[size_t(n - 1)]));
}

std::optional<std::vector<uint8_t>> Favourites::read(int n) const {
    auto text = readText(n);
    if (!text) return std::nullopt;
    return platform::base64Decode(*text);
}

bool Favourites::remove(int n) {
    auto serials = order();
    if (n < 1 || size_t(n) > serials.size()) return false;
    const std::string key = photoKey(serials[size_t(n - 1)]);
    serials.erase(serials.begin() + (n - 1));
    store_.remove(key);
    setOrder(serials);
    // A refused delete is not undone: the favourite stays deleted in memory, and the store
    // tries to write the change again with its next flush. Undoing it would mean reading the
    // whole photo back before every delete.
    return store_.flush();
}
