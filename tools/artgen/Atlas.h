#pragma once

// Everything the generator makes, in memory: the sheets with their measured regions, the
// single pictures, and each drawn item with its place on the cat. Writing it out is a
// separate step so the contact sheets can reuse what was drawn.

#include "Raster.h"

#include <map>
#include <string>
#include <vector>

namespace artgen {

struct Region {
    std::string sheet;
    Box box;
    bool hasAnchor = false;
    int anchorX = 0, anchorY = 0;
};

// One wearable item as drawn: its picture (the region's pixels) and where its top-left
// corner sits in the holder's space.
struct DrawnItem {
    std::string name;
    Surface picture;
    int x = 0, y = 0;
    Surface thumbnail; // for the icons sheet, where the family has thumbnails
};

struct Atlas {
    std::map<std::string, Surface> sheets;
    std::map<std::string, Surface> pictures;
    std::map<std::string, Region> regions;
    std::map<std::string, std::vector<DrawnItem>> items; // by family prefix, in region order
};

// Draws every piece, measures and packs it. Throws std::runtime_error naming the piece when
// a drawing comes out empty or outside its family's size range.
Atlas buildAtlas();

// Writes sheets/<sheet>.png, pictures/<name>.png and atlas.json under dir (created if needed).
void writeAtlas(const Atlas& atlas, const std::string& dir);

} // namespace artgen
