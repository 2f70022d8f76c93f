#pragma once

// A shelf packer for sprite sheets: pieces go left to right in rows ("shelves"), tallest
// first, with a gap between neighbours and around the border, so a filtered texture never
// bleeds one region into the next.

#include "Raster.h"

#include <vector>

namespace artgen {

struct PackSize {
    int w = 0, h = 0;
};

struct PackResult {
    std::vector<Box> boxes; // one per input size, in input order
    int width = 0;          // the sheet's size: just large enough for every box plus the border gap
    int height = 0;
};

// Packs the sizes into a sheet at most maxWidth wide. Ties in height keep input order, so the
// same input always gives the same layout. Throws std::invalid_argument when a piece is wider
// than the sheet can be.
PackResult packShelves(const std::vector<PackSize>& sizes, int maxWidth = 2048, int gap = 2);

} // namespace artgen
