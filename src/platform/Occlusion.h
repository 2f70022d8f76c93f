#pragma once

#include "ui/Geometry.h"

#include <cstdint>
#include <vector>

namespace platform {

// Which draws of a frame can be left out because later opaque draws cover them, in whole
// pixels of the target. A panel over the whole screen hides most of the scene under it, and
// on the software renderer every hidden pixel blended under it is paid for all the same.
namespace occlusion {

struct Draw {
    // Every pixel the draw may change (rounded outward, inside its clip and the target).
    ui::IRect touches;
    // Pixels the draw surely sets to opaque values that do not depend on what is under them
    // (rounded inward); empty for a draw that is not opaque.
    ui::IRect covers;
    // Whether the draw cut by a clip sets exactly the pixels of the uncut draw inside the
    // clip: true of fills and of pictures drawn at their own size, not of scaled pictures,
    // whose sampling can shift when the blitter cuts them.
    bool cutsExactly = false;
};

struct Plan {
    enum class Kind : uint8_t { Whole, LeftOut, Around };
    Kind kind = Kind::Whole;
    // For Around: the part left out, covered later; the rest is drawn in up to four pieces.
    ui::IRect hole;
};

// One plan per draw. A draw inside what one later draw covers is left out; one mostly under
// a later draw that covers a large part of it, and that cuts exactly, is drawn around it.
std::vector<Plan> plan(const std::vector<Draw>& draws);

// The parts of r outside hole: up to four rectangles, the bands above and below it at the
// full width of r, and the pieces left and right of it between them.
std::vector<ui::IRect> around(const ui::IRect& r, const ui::IRect& hole);

ui::IRect intersect(const ui::IRect& a, const ui::IRect& b);
bool contains(const ui::IRect& outer, const ui::IRect& inner);
inline int64_t area(const ui::IRect& r) {
    return r.w > 0 && r.h > 0 ? int64_t(r.w) * int64_t(r.h) : 0;
}

// A large rectangle of fully opaque pixels in RGBA pixels of width x height (alpha the fourth
// byte), grown from the centre: a framed panel with rounded corners gives nearly its whole
// inside. Empty when the centre pixel is not opaque.
ui::IRect opaqueInterior(const uint8_t* rgba, int width, int height);

} // namespace occlusion
} // namespace platform
