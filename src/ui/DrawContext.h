#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Renderer.h"

namespace ui {

// What a view inherits from its ancestors when it is drawn: where its (0, 0) lands on the
// target and how its pixels are tinted. Filters of nested views are composed into one
// matrix, applied to each leaf; this equals filtering the composite picture except where
// children overlap semi-transparently, which the game never relies on.
struct DrawContext {
    Transform transform;
    float alpha = 1;
    ColorTransform colorTransform;
    ColorMatrix matrix;
    bool hasMatrix = false;

    // The style for one draw call of this view; the returned value points into this context,
    // so it must not outlive it.
    DrawStyle style(bool smooth = false) const {
        DrawStyle s;
        s.alpha = alpha;
        s.colorTransform = colorTransform;
        s.matrix = hasMatrix ? &matrix : nullptr;
        s.smooth = smooth;
        return s;
    }
};

} // namespace ui
