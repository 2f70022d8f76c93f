#pragma once

#include "ui/ScrollBarSkin.h"

// The scroll bar of a category panel: it draws nothing in any of its states (no track, no
// thumb) and takes no room, so the panel shows only its icons and is moved by dragging.
class emptyScrollSkin : public ui::ScrollBarSkin {
  public:
    void draw(ui::Renderer&, const ui::DrawContext&, State, const ui::Rect&,
              const ui::Rect&) override {}
    float thickness() const override { return 0; }
};
