/*
 * Keeps the state of the gallery's strip, while the caller does the loading and decoding. Numbers
 * given to list() go out through takeLoads() and come back through loaded(), which appends a
 * picture. Then window() and toDecode() choose indexes, decodeStarted() and decodeEnded() bracket
 * a decode, and outside() and drop() let pixels go. live_ lists the indexes whose decode has
 * started and whose pixels have not been let go since, so removed() rebuilds it when indexes
 * shift.
 */
#include "gallery/GalleryStrip.h"

#include <algorithm>

namespace {

// Rounds down for a positive b, where plain division cuts toward zero: with b = 100, -1 gives
// -(100 / 100) = -1 instead of 0.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool valid(int n) {
    return n >= 1 && n <= GalleryStrip::kMaxKey;
}

} // namespace

void GalleryStrip::list(std::vector<int> numbers) {
    numbers_ = std::move(numbers);
}

std::vector<int> GalleryStrip::takeLoads() {
    if (requested_.size() < std::size_t(kMaxKey) + 1)
        requested_.resize(std::size_t(kMaxKey) + 1, false);
    std::vector<int> loads;
    std::size_t i = 0;
    while (int(inFlight_.size()) < kLoadsAhead) {
        while (i < numbers_.size() && (!valid(numbers_[i]) || requested_[std::size_t(numbers_[i])]))
            ++i;
        if (i >= numbers_.size()) break;
        const int n = numbers_[i];
        // Marked at once, so a number listed twice is loaded once.
        requested_[std::size_t(n)] = true;
        inFlight_.push_back(n);
        loads.push_back(n);
    }
    return loads;
}

void GalleryStrip::loaded(int n, bool readable, int width, int height) {
    auto it = std::find(inFlight_.begin(), inFlight_.end(), n);
    if (it != inFlight_.end()) inFlight_.erase(it);
    pictures_.push_back({n, readable, false, false, width, height});
}

int GalleryStrip::keyOf(int number) const {
    if (number < 1 || std::size_t(number) > pictures_.size()) return 0;
    return pictures_[std::size_t(number) - 1].n;
}

// With pictures 100 wide, position 250 shows pixels 250 to 349, so pictures 2 and 3, widened by
// kPixelMargin and cut to the strip's ends.
GalleryStrip::Window GalleryStrip::window(int position, int pictureWidth) const {
    if (pictureWidth <= 0 || pictures_.empty()) return {};
    const int last = int(pictures_.size()) - 1;
    return {std::max(0, floorDiv(position, pictureWidth) - kPixelMargin),
            std::min(last, floorDiv(position + pictureWidth - 1, pictureWidth) + kPixelMargin)};
}

std::vector<std::size_t> GalleryStrip::outside(Window window) const {
    std::vector<std::size_t> out;
    for (std::size_t i : live_)
        if (!window.contains(i)) out.push_back(i);
    return out;
}

std::vector<std::size_t> GalleryStrip::toDecode(Window window) const {
    std::vector<std::size_t> out;
    for (int i = std::max(window.first, 0); i <= window.last && std::size_t(i) < size(); ++i) {
        const Picture& p = pictures_[std::size_t(i)];
        if (p.readable && !p.decoding && !p.decoded) out.push_back(std::size_t(i));
    }
    return out;
}

void GalleryStrip::decodeStarted(std::size_t i) {
    pictures_[i].decoding = true;
    live_.push_back(i);
}

GalleryStrip::Arrival GalleryStrip::decodeEnded(std::size_t i, bool worked, Window now) {
    Picture& p = pictures_[i];
    p.decoding = false;
    if (!worked) {
        std::erase(live_, i);
        markUnreadable(i);
        return Arrival::Unreadable;
    }
    // The strip may have moved during the decode, so the window of this moment decides whether the
    // pixels are kept.
    if (!now.contains(i)) {
        std::erase(live_, i);
        return Arrival::Spare;
    }
    p.decoded = true;
    return Arrival::Shown;
}

bool GalleryStrip::drop(std::size_t i) {
    Picture& p = pictures_[i];
    const bool had = p.decoded;
    p.decoded = false;
    // A picture still being decoded stays in live_ until decodeEnded() settles it.
    if (!p.decoding) std::erase(live_, i);
    return had;
}

void GalleryStrip::markUnreadable(std::size_t i) {
    pictures_[i].readable = false;
    pictures_[i].decoded = false;
}

// Survivors are numbered from 1 in the order of before: taking 2 out of 1, 2, 3, 4 turns 3 into 2
// and 4 into 3. numbers_ keeps the old numbers until list() is called again.
GalleryStrip::Removal GalleryStrip::removed(int n, const std::vector<int>& before) {
    std::vector<int> renumbered(std::size_t(kMaxKey) + 1, 0);
    int next = 1;
    for (int m : before)
        if (m != n && valid(m)) renumbered[std::size_t(m)] = next++;

    inFlight_.clear();
    live_.clear();
    requested_.assign(std::size_t(kMaxKey) + 1, false);
    Removal removal;
    // The deleted picture leaves, and so would one whose favourite was not in the list (it
    // cannot be: the list was read after the strip), rather than show another photo.
    for (std::size_t i = pictures_.size(); i-- > 0;) {
        const int m = pictures_[i].n;
        if (m == n || !valid(m) || renumbered[std::size_t(m)] == 0) {
            // Going from the back, each recorded index is still the one the picture had before the
            // call.
            removal.gone.push_back({i, pictures_[i].decoded});
            pictures_.erase(pictures_.begin() + std::ptrdiff_t(i));
        }
    }
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        Picture& p = pictures_[i];
        p.decoding = false;
        const int now = renumbered[std::size_t(p.n)];
        if (now != p.n) {
            p.n = now;
            removal.renumbered.push_back(i);
        }
        if (p.decoded) live_.push_back(i);
        // Numbers that were in flight but have no picture yet stay unmarked, so takeLoads() can
        // hand them out again.
        requested_[std::size_t(p.n)] = true;
    }
    return removal;
}

void GalleryStrip::clear() {
    pictures_.clear();
    requested_.clear();
    inFlight_.clear();
    live_.clear();
}
