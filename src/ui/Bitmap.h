#pragma once

#include "ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// CPU pixels, 8-bit RGBA with straight (not premultiplied) alpha, rows top to bottom.
// A pixel as a uint32_t is 0xAARRGGBB. Every bitmap has a process-unique id and a version
// that grows on each change, so a renderer can cache one texture per bitmap and know when
// it is stale.
//
// A bitmap also knows its density: how many of its pixels make one logical unit of the
// layout. Art drawn for a screen of density 2 has twice the pixels of its logical size, and
// the views that show it lay out by the logical size, so the same screen works at every
// density. Pixel access (width, height, getPixel32, copyPixels) is always in pixels.
class Bitmap {
  public:
    enum class Kind { Transparent, Opaque };

    Bitmap(int width, int height, Kind kind = Kind::Transparent, uint32_t fill = 0x00000000);
    // A bitmap whose pixels are left as the memory comes, for a writer that sets every one
    // of them at once (a decoder, a read-back, a scaled copy): clearing a photo-sized
    // picture first costs as much again as writing it.
    static std::shared_ptr<Bitmap> uncleared(int width, int height, Kind kind);
    // Makes the bitmap opaque when every pixel already is, for a decoder that learns it only
    // from the pixels; says whether it is opaque now.
    bool markOpaqueWhenNothingShowsThrough();
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool opaque() const { return kind_ == Kind::Opaque; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    float density() const { return density_; }
    // Changes how the pixels map to logical units, not the pixels.
    void setDensity(float density) { density_ = density > 0 ? density : 1; }
    float logicalWidth() const { return float(width_) / density_; }
    float logicalHeight() const { return float(height_) / density_; }

    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);

    // Exact copy of a rectangle of src (alpha included, no blending) to (dx, dy); the part
    // that falls outside either bitmap is clipped away.
    void copyPixels(const Bitmap& src, const IRect& from, int dx, int dy);
    void fillRect(const IRect& r, uint32_t argb);
    // A new bitmap of this one's kind at width x height, each pixel interpolated from the
    // four nearest (bilinear, on the straight channels): for showing a picture at a fixed
    // smaller size without the screen scaling it on every frame. Meant for opaque pictures;
    // a transparent one keeps its alpha but its edges are not premultiplied.
    std::shared_ptr<Bitmap> scaledTo(int width, int height) const;

    // Raw access for codecs and renderers: width*height*4 bytes in R, G, B, A order.
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* mutableData() {
        ++version_;
        return pixels_.data();
    }
    void touch() { ++version_; }

    // A handle that expires when this bitmap is destroyed (or another's pixels are moved
    // into it): a renderer that keeps a texture of the picture can let the texture go then,
    // rather than keep it until it has gone unused for a while.
    std::weak_ptr<const void> lifetime() const;

  private:
    int width_;
    int height_;
    Kind kind_;
    uint64_t id_;
    uint64_t version_ = 1;
    float density_ = 1;
    // Growing the pixels leaves the new bytes unset; every constructor but uncleared() fills
    // them itself.
    template <typename T> struct UnsetAllocator : std::allocator<T> {
        template <typename U> struct rebind { using other = UnsetAllocator<U>; };
        UnsetAllocator() = default;
        template <typename U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <typename U, typename... Args> void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<uint8_t, UnsetAllocator<uint8_t>> pixels_;
    mutable std::shared_ptr<const void> lifetime_; // made when first asked for, never copied
};

using BitmapPtr = std::shared_ptr<Bitmap>;

} // namespace ui
