#include "ui/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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

// A copy is a different picture as far as texture caches go: it gets its own id.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), kind_(other.kind_), id_(nextId()),
      density_(other.density_), pixels_(other.pixels_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        kind_ = other.kind_;
        density_ = other.density_;
        pixels_ = other.pixels_;
        ++version_;
    }
    return *this;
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
