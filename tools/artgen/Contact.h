#pragma once

// Contact sheets: pictures for a person to look at, never read by the game. Each sheet
// with its regions outlined and named; the default cat; the cat wearing every item of each
// family; the cat in all 39 fur colours.

#include "Atlas.h"
#include "Fur.h"

#include <string>

namespace artgen {

void writeContactSheets(const Atlas& atlas, const std::string& dir);

} // namespace artgen
