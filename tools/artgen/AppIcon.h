#pragma once

// The application icon: the cat's face on a rounded tile, drawn as vectors at each size the
// desktop asks for, so the small ones are drawn for their size rather than shrunk from a
// big one.

#include "Raster.h"

#include <vector>

namespace artgen {

// The sizes a desktop theme looks for (hicolor/NxN/apps); 192 and 512 are also the browser
// build's install icons.
inline const std::vector<int> kAppIconSizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// The icon drawn at size x size pixels, transparent around the tile.
Surface drawAppIcon(int size);

} // namespace artgen
