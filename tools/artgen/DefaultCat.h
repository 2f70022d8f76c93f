#pragma once

// The cat the player starts dressing, as one picture for the screens that show it before the
// dressing begins (home, splash): drawn from the figure's own parts in its default look and
// default fur colour, so the first screen shows who the player will dress.

#include <cairo.h>

namespace artgen {

// Draws the default cat fitted into a w x h box at the origin, its paws just above the box's
// bottom edge and centred across it.
void drawDefaultCat(cairo_t* cr, double w, double h);

} // namespace artgen
