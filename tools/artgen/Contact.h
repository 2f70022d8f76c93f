#pragma once

// Contact sheets: pictures for a person to look at, never read by the game. Each sheet
// with its regions outlined and named; the default cat; the cat wearing every item of each
// family; the cat in all 39 fur colours.

#include "Atlas.h"

#include <string>

namespace artgen {

void writeContactSheets(const Atlas& atlas, const std::string& dir);

// The fur palette rows (brightness, contrast, hue, saturation), row 0 the default.
struct FurRow {
    int brightness, contrast, hue, saturation;
};
extern const FurRow kFurPalette[39];

} // namespace artgen
