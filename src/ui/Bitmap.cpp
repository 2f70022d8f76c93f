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

std::shared_ptr<Bitmap> Bitmap::scaledTo(int width, int height) const {
    auto out = std::make_shared<Bitmap>(0, 0, kind_);
    out->width_ = std::max(width, 0);
    out->height_ = std::max(height, 0);
    // Every byte is written below, so the pixels are not cleared first.
    out->pixels_.resize(size_t(out->width_) * size_t(out->height_) * 4);
    if (out->pixels_.empty()) return out;
    if (width_ <= 0 || height_ <= 0) {
        std::fill(out->pixels_.begin(), out->pixels_.end(), uint8_t(0));
        return out;
    }
    // Pixel centres map onto pixel centres; the weights are in 1/256 steps.
    struct Tap {
        int first;  // byte offset of the left (or upper) neighbour
        int second; // and of the right (or lower) one
        int weight; // of the second, 0..256
    };
    auto taps = [](int from, int to, int stride) {
        std::vector<Tap> list;
        list.resize(size_t(to));
        const double step = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            const int lo = int(centre);
            const int hi = std::min(lo + 1, from - 1);
            list[size_t(i)] = {lo * stride, hi * stride, int((centre - lo) * 256 + 0.5)};
        }
        return list;
    };
    const std::vector<Tap> columns = taps(width_, out->width_, 1);
    const std::vector<Tap> rows = taps(height_, out->height_, 1);
    // Two channels at a time in the halves of a 32-bit word: a channel times a weight of at
    // most 256 fits in 16 bits, so the four channels cost two multiplications per tap.
    auto lerp = [](uint32_t a, uint32_t b, uint32_t w) {
        const uint32_t iw = 256 - w;
        const uint32_t even = ((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
        const uint32_t odd = ((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u;
        return (even & 0x00ff00ffu) | (odd & 0xff00ff00u);
    };
    // Each source row is scaled across once, however many rows below use it.
    const int outW = out->width_;
    std::vector<uint32_t> across[2] = {std::vector<uint32_t>(size_t(outW)),
                                       std::vector<uint32_t>(size_t(outW))};
    int held[2] = {-1, -1};
    std::vector<uint32_t> line(static_cast<size_t>(width_));
    auto scaledRow = [&](int y) -> const std::vector<uint32_t>& {
        for (int k = 0; k < 2; ++k)
            if (held[k] == y) return across[k];
        const int k = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
        std::memcpy(line.data(), pixels_.data() + size_t(y) * size_t(width_) * 4,
                    size_t(width_) * 4);
        uint32_t* to = across[k].data();
        for (const Tap& column : columns)
            *to++ = lerp(line[size_t(column.first)], line[size_t(column.second)],
                         uint32_t(column.weight));
        held[k] = y;
        return across[k];
    };
    uint8_t* dst = out->pixels_.data();
    std::vector<uint32_t> result(static_cast<size_t>(outW));
    for (const Tap& row : rows) {
        const std::vector<uint32_t>& upper = scaledRow(row.first);
        const std::vector<uint32_t>& lower = scaledRow(row.second);
        const uint32_t w = uint32_t(row.weight);
        for (int x = 0; x < outW; ++x)
            result[size_t(x)] = lerp(upper[size_t(x)], lower[size_t(x)], w);
        std::memcpy(dst, result.data(), size_t(outW) * 4);
        dst += size_t(outW) * 4;
    }
    return out;
}

} // namespace ui
