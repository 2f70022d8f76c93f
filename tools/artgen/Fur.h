#pragma once

// The fur palette and the one colour-adjust the game uses on fur, for pictures that must show
// the fur as the player sees it: the contact sheets, and thumbnails drawn on fur.

#include "Raster.h"
#include "ui/Color.h"

namespace artgen {

// The fur palette rows (brightness, contrast, hue, saturation), row 0 the default.
struct FurRow {
    int brightness, contrast, hue, saturation;
};
extern const FurRow kFurPalette[39];

ui::ColorMatrix furMatrix(const FurRow& r);

// A copy of s through the colour matrix, as the game's renderer filters a fur layer.
Surface filtered(cairo_surface_t* s, const ui::ColorMatrix& m);

} // namespace artgen
