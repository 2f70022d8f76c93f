#pragma once

#include "ui/DrawContext.h"
#include "ui/Renderer.h"

namespace ui {

// The look of a vertical scroll bar. "inactive": everything fits, nothing to scroll;
// "disabled": the owner does not take input; "normal": it scrolls. A skin may draw nothing.
class ScrollBarSkin {
  public:
    enum class State { Inactive, Disabled, Normal };
    static const char* stateName(State s);

    virtual ~ScrollBarSkin() = default;
    // track and thumb are in the owner's coordinates.
    virtual void draw(Renderer& renderer, const DrawContext& context, State state,
                      const Rect& track, const Rect& thumb) = 0;
    virtual float thickness() const { return 6; }
};

// A thin grey thumb, shown only while the list can scroll.
class DefaultScrollBarSkin : public ScrollBarSkin {
  public:
    void draw(Renderer& renderer, const DrawContext& context, State state, const Rect& track,
              const Rect& thumb) override;
};

} // namespace ui
