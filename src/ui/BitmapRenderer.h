#pragma once

#include "ui/Bitmap.h"
#include "ui/Renderer.h"

#include <vector>

namespace ui {

// A Renderer on the CPU that draws into a Bitmap: nearest or bilinear sampling, "over"
// alpha blending, the colour transform and colour matrix of each draw, clipping. The
// toolkit's tests read its pixels back, and it is the reference the screen renderer is
// compared against. It draws at the target's density.
class BitmapRenderer : public Renderer {
  public:
    explicit BitmapRenderer(BitmapPtr target);

    const BitmapPtr& target() const { return target_; }

    float density() const override { return target_->density(); }

    void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst,
                    const DrawStyle& style) override;
    void fillRect(const Rect& dst, uint32_t argb, float alpha = 1) override;
    void pushClip(const Rect& clip) override;
    void popClip() override;
    BitmapPtr renderToBitmap(int width, int height, Bitmap::Kind kind,
                             const std::function<void(Renderer&)>& draw,
                             float density = 0) override;

  private:
    Rect clip() const;
    Rect toPixels(const Rect& r) const;
    void drawNearestPlain(const Bitmap& bitmap, const Rect& src, const Rect& d, bool flipX,
                          bool flipY, int x0, int x1, int y0, int y1, int sx0, int sy0, int sx1,
                          int sy1);

    BitmapPtr target_;
    std::vector<Rect> clips_;
    std::vector<int> columns_; // scratch: source column per target column
};

} // namespace ui
