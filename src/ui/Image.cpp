/*
 * Draws a bitmap, or part of one, as a view. measure() gives the natural logical size,
 * pictureRect() places that size in the view's box by scale mode, and drawContent() pairs the
 * result with a source rectangle in pixels. A new bitmap or source rectangle can change measure(),
 * so it calls invalidateSize(); smoothing and scale mode cannot, so they only call invalidate().
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>

namespace ui {

Image::Image(std::string id) : View(std::move(id)) {}

Image::Image(std::string id, BitmapPtr bitmap, std::string sourceName)
    : View(std::move(id)), bitmap_(std::move(bitmap)), sourceName_(std::move(sourceName)) {}

void Image::setBitmap(BitmapPtr bitmap, std::string sourceName) {
    bitmap_ = std::move(bitmap);
    sourceName_ = std::move(sourceName);
    invalidateSize();
}

void Image::setSourceRect(std::optional<IRect> r) {
    sourceRect_ = r;
    invalidateSize();
}

void Image::setSmoothing(bool s) {
    smooth_ = s;
    invalidate();
}

void Image::setScaleMode(ScaleMode m) {
    scaleMode_ = m;
    invalidate();
}

std::optional<std::string> Image::describeSource() const {
    if (sourceName_.empty()) return std::nullopt;
    return sourceName_;
}

Size Image::measure() const {
    // The source rectangle decides the size even while no bitmap is set, and is not clamped to the
    // picture.
    if (sourceRect_) return {float(sourceRect_->w), float(sourceRect_->h)};
    if (bitmap_) return {bitmap_->logicalWidth(), bitmap_->logicalHeight()};
    return {};
}

bool Image::hitsContent(Point local) const {
    // The whole view box counts, including the margins a Fit or Centre picture leaves.
    return (bitmap_ || hitWhereEmpty()) && Rect{0, 0, width(), height()}.contains(local);
}

Rect Image::pictureRect() const {
    const Size natural = measure();
    if (scaleMode_ == ScaleMode::Stretch) return {0, 0, width(), height()};
    if (scaleMode_ == ScaleMode::NoScale) return {0, 0, natural.w, natural.h};
    if (scaleMode_ == ScaleMode::Fit) {
        if (natural.w <= 0 || natural.h <= 0) return {0, 0, width(), height()};
        // The smaller ratio keeps both sides inside: 200 x 100 in a 100 x 100 view gives k = 0.5,
        // drawn 100 x 50 at (0, 25).
        const float k = std::min(width() / natural.w, height() / natural.h);
        const float w = std::round(natural.w * k), h = std::round(natural.h * k);
        return {std::floor((width() - w) / 2), std::floor((height() - h) / 2), w, h};
    }
    // Whole pixels, so the picture stays as sharp as at its corner.
    return {std::floor((width() - natural.w) / 2), std::floor((height() - natural.h) / 2),
            natural.w, natural.h};
}

void Image::drawContent(Renderer& renderer, const DrawContext& ctx) {
    if (!bitmap_) return;
    const Size natural = measure();
    if (natural.w <= 0 || natural.h <= 0) return;
    // The source rectangle is in logical units of the picture; the renderer takes pixels.
    const float d = bitmap_->density();
    // At density 2, a source rectangle at (10, 10) sized 20 x 20 reads 40 x 40 pixels from (20,
    // 20).
    const Rect src = sourceRect_ ? Rect{float(sourceRect_->x) * d, float(sourceRect_->y) * d,
                                        float(sourceRect_->w) * d, float(sourceRect_->h) * d}
                                 : Rect{0, 0, float(bitmap_->width()), float(bitmap_->height())};
    const Rect local = pictureRect();
    renderer.drawBitmap(*bitmap_, src, ctx.transform.apply(local), ctx.style(smooth_));
}

} // namespace ui
