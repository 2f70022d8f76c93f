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
//
// Views work in logical units; a renderer draws at its density, the device pixels per
// logical unit, and scales every destination and clip rectangle by it. Source rectangles
// are in the bitmap's own pixels.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual float density() const = 0;

    // Draws the src rectangle (bitmap pixels) of a bitmap into dst (logical units).
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst,
                            const DrawStyle& style) = 0;
    virtual void fillRect(const Rect& dst, uint32_t argb, float alpha = 1) = 0;
    virtual void pushClip(const Rect& clip) = 0; // intersected with the current clip
    virtual void popClip() = 0;

    // Runs draw with this renderer aimed at a new offscreen target of width x height
    // logical units at the given density, 0 for this renderer's own (filled white when
    // opaque, clear otherwise) and returns its pixels: a bitmap of that density, its size
    // rounded up to whole pixels.
    virtual BitmapPtr renderToBitmap(int width, int height, Bitmap::Kind kind,
                                     const std::function<void(Renderer&)>& draw,
                                     float density = 0) = 0;

    // The pixel size of a logical length at a density, rounded up, so a picture never
    // loses its last row.
    static int pixelSize(float logical, float density) {
        const float p = logical * density;
        const int whole = int(p);
        return float(whole) + 1e-3f < p ? whole + 1 : whole;
    }
};

} // namespace ui
