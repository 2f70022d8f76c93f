#pragma once

#include "ui/Bitmap.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace ui {

// Shows a bitmap, or a sub-rectangle of one. Without an explicit size the image has the
// natural size of what it shows; with one, the picture is stretched to it (scaleMode
// Stretch), drawn at its natural size from the corner (NoScale) or in the middle (Centre:
// a small picture on a touch area larger than itself), or scaled to fit inside it with its
// proportions kept, in the middle (Fit: a photo in a frame of another shape). Sizes are
// logical: a picture of density 2 has half its pixel size.
class Image : public View {
  public:
    enum class ScaleMode { Stretch, NoScale, Centre, Fit };

    explicit Image(std::string id = {});
    Image(std::string id, BitmapPtr bitmap, std::string sourceName = {});

    const BitmapPtr& bitmap() const { return bitmap_; }
    void setBitmap(BitmapPtr bitmap, std::string sourceName = {});
    // Shows only this rectangle of the bitmap, in logical units.
    void setSourceRect(std::optional<IRect> r);
    const std::optional<IRect>& sourceRect() const { return sourceRect_; }
    // The region or picture name shown, for the driver's state.
    const std::string& sourceName() const { return sourceName_; }
    void setSourceName(std::string name) { sourceName_ = std::move(name); }

    bool smoothing() const { return smooth_; }
    void setSmoothing(bool s);
    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m);

    std::optional<std::string> describeSource() const override;
    // Where the picture is drawn, in the view's own units: the whole view when stretched.
    Rect pictureRect() const;

  protected:
    Size measure() const override;
    bool hitsContent(Point local) const override;
    void drawContent(Renderer& renderer, const DrawContext& context) override;

  private:
    BitmapPtr bitmap_;
    std::optional<IRect> sourceRect_;
    std::string sourceName_;
    bool smooth_ = false;
    ScaleMode scaleMode_ = ScaleMode::Stretch;
};

} // namespace ui
