#include "ui/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <span>
#include <stdexcept>

namespace ui {

namespace {

uint64_t nextId() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

void store(uint8_t* p, uint32_t argb) {
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

// The part of r that lies inside a w x h bitmap.
IRect clipTo(IRect r, int w, int h) {
    const int l = std::max(r.x, 0), t = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, w), bottom = std::min(r.y + r.h, h);
    return {l, t, std::max(0, right - l), std::max(0, bottom - t)};
}

} // namespace

Bitmap::Bitmap(int width, int height, Kind kind, uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), kind_(kind), id_(nextId()) {
    // An opaque bitmap has no transparency at all, whatever colour it is filled with.
    if (kind_ == Kind::Opaque) fill |= 0xff000000u;
    const size_t bytes = size_t(width_) * size_t(height_) * 4;
    // Clear and opaque white, the usual fills, have four equal bytes: one byte fill makes
    // them, where a pixel-by-pixel fill would cost a photo-sized picture several times more.
    const uint8_t byte = uint8_t(fill);
    if (fill == byte * 0x01010101u) {
        pixels_.assign(bytes, byte);
    } else {
        pixels_.resize(bytes);
        fillRect({0, 0, width_, height_}, fill);
    }
    version_ = 1;
}

std::shared_ptr<Bitmap> Bitmap::uncleared(int width, int height, Kind kind) {
    auto out = std::make_shared<Bitmap>(0, 0, kind);
    out->width_ = std::max(width, 0);
    out->height_ = std::max(height, 0);
    out->pixels_.resize(size_t(out->width_) * size_t(out->height_) * 4);
    return out;
}

bool Bitmap::markOpaqueWhenNothingShowsThrough() {
    if (kind_ == Kind::Opaque) return true;
    // In blocks, so the scan stops soon after the first see-through pixel but still runs as
    // vector code.
    const size_t count = size_t(width_) * size_t(height_);
    const uint8_t* px = pixels_.data();
    for (size_t i = 0; i < count; i += 1024) {
        const size_t end = std::min(count, i + 1024);
        uint8_t all = 0xff;
        for (size_t k = i; k < end; ++k)
            all &= px[k * 4 + 3];
        if (all != 0xff) return false;
    }
    kind_ = Kind::Opaque;
    return true;
}

// A copy is a different picture as far as texture caches go: it gets its own id. The
// pixels are copied as one block: the vector's own copy constructs them byte by byte
// through the allocator, which costs a photo-sized picture several times a block copy.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), kind_(other.kind_), id_(nextId()),
      density_(other.density_) {
    pixels_.resize(other.pixels_.size());
    if (!pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        kind_ = other.kind_;
        density_ = other.density_;
        pixels_.resize(other.pixels_.size());
        if (!pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
        ++version_;
    }
    return *this;
}

std::weak_ptr<const void> Bitmap::lifetime() const {
    if (!lifetime_) lifetime_ = std::make_shared<char>(0);
    return lifetime_;
}

uint32_t Bitmap::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void Bitmap::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (kind_ == Kind::Opaque) argb |= 0xff000000u;
    store(&pixels_[(size_t(y) * width_ + x) * 4], argb);
    ++version_;
}

void Bitmap::copyPixels(const Bitmap& src, const IRect& from, int dx, int dy) {
    // Clip the source rectangle to the source, shift the destination the same way, then
    // clip against the destination and shift the source back.
    IRect s = clipTo(from, src.width_, src.height_);
    int tx = dx + (s.x - from.x), ty = dy + (s.y - from.y);
    IRect d = clipTo({tx, ty, s.w, s.h}, width_, height_);
    if (d.w <= 0 || d.h <= 0) return;
    s.x += d.x - tx;
    s.y += d.y - ty;
    const bool forceOpaque = kind_ == Kind::Opaque && !src.opaque();
    // Copying a bitmap onto itself with overlap needs a row order that reads before writing.
    const bool backwards = &src == this && d.y > s.y;
    for (int i = 0; i < d.h; ++i) {
        const int row = backwards ? d.h - 1 - i : i;
        const uint8_t* in = &src.pixels_[(size_t(s.y + row) * src.width_ + s.x) * 4];
        uint8_t* out = &pixels_[(size_t(d.y + row) * width_ + d.x) * 4];
        std::memmove(out, in, size_t(d.w) * 4);
        if (forceOpaque)
            for (int x = 0; x < d.w; ++x)
                out[x * 4 + 3] = 255;
    }
    ++version_;
}

void Bitmap::fillRect(const IRect& r, uint32_t argb) {
    const IRect d = clipTo(r, width_, height_);
    if (d.w <= 0 || d.h <= 0) return;
    if (kind_ == Kind::Opaque) argb |= 0xff000000u;
    uint8_t px[4];
    store(px, argb);
    for (int y = d.y; y < d.y + d.h; ++y) {
        uint8_t* out = &pixels_[(size_t(y) * width_ + d.x) * 4];
        for (int x = 0; x < d.w; ++x)
            std::memcpy(out + x * 4, px, 4);
    }
    ++version_;
}

} // namespace ui

namespace ui {

namespace {

// One row blended from two with one weight (of the lower, 0..256) for every channel: the
// result keeps each channel in 16 bits, ready for the pass across. The rows never overlap
// and the blocks have a fixed length, so the compiler makes vector code of the inner loop.
void blendDown(const uint8_t* __restrict upper, const uint8_t* __restrict lower,
               uint16_t* __restrict out, size_t count, unsigned weight) {
    const uint16_t w = uint16_t(weight), iw = uint16_t(256 - weight);
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
        for (size_t k = i; k < i + 16; ++k)
            out[k] = uint16_t(uint16_t(upper[k] * iw + lower[k] * w + 128) >> 8);
    for (; i < count; ++i)
        out[i] = uint16_t(uint16_t(upper[i] * iw + lower[i] * w + 128) >> 8);
}

} // namespace

// Eight 16-bit channels, two pixels, in one vector register (GCC and Clang vector types).
using Lanes = uint16_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(8)));

std::shared_ptr<Bitmap> Bitmap::scaledTo(int width, int height) const {
    auto out = uncleared(width, height, kind_);
    if (out->pixels_.empty()) return out;
    if (width_ <= 0 || height_ <= 0) {
        std::fill(out->pixels_.begin(), out->pixels_.end(), uint8_t(0));
        return out;
    }
    // Pixel centres map onto pixel centres; the weights are in 1/256 steps.
    struct Tap {
        int first;  // the left (or upper) neighbour
        int second; // and the right (or lower) one
        int weight; // of the second, 0..256
    };
    auto taps = [](int from, int to) {
        std::vector<Tap> list(static_cast<size_t>(to));
        const double step = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            const int lo = int(centre);
            const int hi = std::min(lo + 1, from - 1);
            list[size_t(i)] = {lo, hi, int((centre - lo) * 256 + 0.5)};
        }
        return list;
    };
    const std::vector<Tap> columns = taps(width_, out->width_);
    const std::vector<Tap> rows = taps(height_, out->height_);
    // Down first, with one weight for a whole row, which vector code does fast; then
    // across, where each pixel has neighbours of its own. Blending down first leaves the
    // costlier pass across with only the output's rows. Between the two, each channel has
    // 16 bits, so a pixel is one 64-bit word and the pass across blends all four of its
    // channels with two multiplications (a channel times a weight of at most 256 fits).
    const size_t inBytes = size_t(width_) * 4;
    std::vector<uint16_t> line(inBytes);
    uint8_t* dst = out->pixels_.data();
    static_assert(std::endian::native == std::endian::little);
    constexpr uint64_t kLow = 0x00ff00ff00ff00ffull, kHalf = 0x0080008000800080ull;
    for (const Tap& row : rows) {
        blendDown(pixels_.data() + size_t(row.first) * inBytes,
                  pixels_.data() + size_t(row.second) * inBytes, line.data(), inBytes,
                  unsigned(row.weight));
        const uint16_t* in = line.data();
        // Two pixels at a time in eight 16-bit lanes: the same sums as the word below, so
        // the same pixels, with one vector multiplication for both.
        size_t c = 0;
        for (; c + 2 <= columns.size(); c += 2) {
            const Tap& p = columns[c];
            const Tap& q = columns[c + 1];
            uint64_t halves[4];
            std::memcpy(&halves[0], in + size_t(p.first) * 4, 8);
            std::memcpy(&halves[1], in + size_t(q.first) * 4, 8);
            std::memcpy(&halves[2], in + size_t(p.second) * 4, 8);
            std::memcpy(&halves[3], in + size_t(q.second) * 4, 8);
            Lanes a, b;
            std::memcpy(&a, &halves[0], 16);
            std::memcpy(&b, &halves[2], 16);
            const uint16_t wp = uint16_t(p.weight), wq = uint16_t(q.weight);
            const Lanes w = {wp, wp, wp, wp, wq, wq, wq, wq};
            const Lanes mixed = (a * (256 - w) + b * w + 128) >> 8;
            const auto bytes = __builtin_convertvector(mixed, Bytes);
            std::memcpy(dst, &bytes, 8);
            dst += 8;
        }
        for (const Tap& column : std::span(columns).subspan(c)) {
            uint64_t a, b;
            std::memcpy(&a, in + size_t(column.first) * 4, 8);
            std::memcpy(&b, in + size_t(column.second) * 4, 8);
            const uint64_t w = uint64_t(column.weight);
            const uint64_t mixed = ((a * (256 - w) + b * w + kHalf) >> 8) & kLow;
            // The four 16-bit channels back to four bytes, in the same order (the words are
            // read and written in the machine's order, little-endian on every target).
            const uint64_t pairs = mixed | (mixed >> 8);
            const uint32_t pixel =
                uint32_t(pairs & 0xffffu) | uint32_t((pairs >> 16) & 0xffff0000u);
            std::memcpy(dst, &pixel, 4);
            dst += 4;
        }
    }
    return out;
}

} // namespace ui
