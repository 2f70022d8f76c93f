#pragma once

#include "ui/Image.h"

// One fur part of the cat (the body, ears, muzzle or tail). Its picture is the coat alone,
// drawn through the layer's filters, the fur colour; its detail is what lies over the coat
// (the outlines, the pink inside the ears), drawn in its own colours whatever the fur. Both
// are pictures of the same size drawn at the same place, so the part looks drawn in one.
class FurLayer : public ui::Image {
  public:
    using ui::Image::Image;

    const ui::BitmapPtr& detail() const { return detail_; }
    void setDetail(ui::BitmapPtr detail);

  protected:
    void drawContent(ui::Renderer& renderer, const ui::DrawContext& context) override;

  private:
    ui::BitmapPtr detail_;
};
