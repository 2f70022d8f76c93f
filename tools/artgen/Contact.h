#pragma once

// Contact sheets: pictures for a person to look at, never read by the game. Each sheet
// with its regions outlined and named; the default cat; the cat wearing every item of each
// family; the cat in all 39 fur colours.

#include "Atlas.h"
#include "Fur.h"

#include <string>

namespace artgen {

// `dense` is the same art drawn at density 2: every sheet and picture is also shown as the 1x
// art stretched to a density-2 screen beside the 2x art, to compare their sharpness.
void writeContactSheets(const Atlas& atlas, const std::string& dir, const Atlas& dense);

} // namespace artgen
