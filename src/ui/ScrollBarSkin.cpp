/*
 * Turns scroll bar states into words and draws the default bar: a grey thumb and no track.
 */
#include "ui/ScrollBarSkin.h"

namespace ui {

const char* ScrollBarSkin::stateName(State s) {
    switch (s) {
    case State::Inactive:
        return "inactive";
    case State::Disabled:
        return "disabled";
    case State::Normal:
        return "normal";
    }
    // Only a value outside the enum gets here.
    return "normal";
}

void DefaultScrollBarSkin::draw(Renderer& renderer, const DrawContext& ctx, State state,
                                const Rect&, const Rect& thumb) {
    if (state != State::Normal) return;
    renderer.fillRect(ctx.transform.apply(thumb), 0x80606060, ctx.alpha);
}

} // namespace ui
