#pragma once

// The fur palette and the one colour-adjust the game uses on fur, for pictures that must show
// the fur as the player sees it: the contact sheets, and thumbnails drawn on fur.

#include "Raster.h"
#include "game/services/FurPalette.h"
#include "ui/Color.h"

#include <functional>

namespace artgen {

// A row of the game's fur palette (kFurPalette), row 0 the default.
using FurRow = ::FurColour;

ui::ColorMatrix furMatrix(const FurRow& r);

// A copy of s through the colour matrix, as the game's renderer filters a fur layer.
Surface filtered(cairo_surface_t* s, const ui::ColorMatrix& m);

// A fur part as the game's fur layer shows it: the coat, which the fur colour recolours,
// and over it, unfiltered, everything else (outlines, inner ears, pads). The detail over
// the coat gives back the whole drawing; the coat goes on under the outlines, so a layer
// scaled on screen shows no seam between the two.
struct FurParts {
    Surface coat;
    Surface detail;
};

// The part `box` of a drawing in the holder's space, drawn `scale` pixels per unit, in its
// two pictures.
FurParts splitFur(const std::function<void(cairo_t*)>& drawing, const Box& box, double scale);

// A thumbnail's outline, shrunk with the drawing, is a pixel wide and smoothed away: too thin to
// hold a pale coat apart from the pale strip. This adds round the whole silhouette a solid
// rim in the outline colour, `width` pixels wide, to the detail, outside the coat, so every
// fur colour keeps a dark edge. A thumbnail fills its picture, so the rim is cut only where
// the silhouette touches the picture's edge, at its outermost points.
void addRim(FurParts& parts, double width);

// The detail over the coat drawn through the fur colour `m`: the fur part as the player sees
// it in that colour.
Surface furInColour(const FurParts& parts, const ui::ColorMatrix& m);

} // namespace artgen
