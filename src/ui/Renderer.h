#pragma once

#include "ui/Bitmap.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

#include <functional>

namespace ui {

// How one draw tints its pixels: each source pixel goes through the matrix first, then the
// colour transform, then its alpha is multiplied by `alpha` and it is blended over the target.
struct DrawStyle {
    float alpha = 1;                     // 0..1, the product of the view's and its ancestors' alpha
    ColorTransform colorTransform;       // composed from the view and its ancestors
    const ColorMatrix* matrix = nullptr; // composed filters, or null for none
    bool smooth = false;                 // bilinear filtering when scaled
};

// Everything a view tree needs to be drawn. The screen and the offscreen targets (photos,
// slide snapshots) go through the same implementation, so a snapshot looks like the screen.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Draws the src rectangle of a bitmap into dst (target pixels).
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst,
                            const DrawStyle& style) = 0;
    virtual void fillRect(const Rect& dst, uint32_t argb, float alpha = 1) = 0;
    virtual void pushClip(const Rect& clip) = 0; // intersected with the current clip
    virtual void popClip() = 0;

    // Runs draw with this renderer aimed at a new width x height offscreen target (filled
    // white when opaque, clear otherwise) and returns its pixels.
    virtual BitmapPtr renderToBitmap(int width, int height, Bitmap::Kind kind,
                                     const std::function<void(Renderer&)>& draw) = 0;
};

} // namespace ui
