/*
 * Draws one part of the cat in two passes over the same rectangle, first the coat through the
 * layer's filters, then the detail without them.
 */
#include "views/FurLayer.h"

#include "ui/DrawContext.h"
#include "ui/Renderer.h"

void FurLayer::setDetail(ui::BitmapPtr detail) {
    detail_ = std::move(detail);
    invalidate();
}

void FurLayer::drawContent(ui::Renderer& renderer, const ui::DrawContext& ctx) {
    ui::Image::drawContent(renderer, ctx);
    if (!detail_ || !bitmap() || detail_->width() <= 0 || detail_->height() <= 0) return;
    // The detail is drawn through what the ancestors filter, without this layer's own
    // filters: those are the fur colour.
    ui::DrawContext plain = ctx;
    ui::ColorMatrix above;
    for (const ui::View* v = parent(); v; v = v->parent()) {
        ui::ColorMatrix own;
        for (const auto& f : v->filters())
            own = f.concat(own);
        // Walking from the parent up, each view's filters join after those nearer the layer, so a
        // whole-screen filter still reaches the detail.
        above = own.concat(above);
    }
    plain.matrix = above;
    plain.hasMatrix = !above.isIdentity();
    // The source rectangle is scaled to the detail's own pixels: x 100 at density 2 starts at
    // pixel 200.
    const float d = detail_->density();
    const auto& s = sourceRect();
    const ui::Rect src =
        s ? ui::Rect{float(s->x) * d, float(s->y) * d, float(s->w) * d, float(s->h) * d}
          : ui::Rect{0, 0, float(detail_->width()), float(detail_->height())};
    renderer.drawBitmap(*detail_, src, ctx.transform.apply(pictureRect()),
                        plain.style(smoothing()));
}
