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
    std::string label; // what the item is, in words; empty for other regions
};

// One wearable item as drawn: its picture (the region's pixels) and where its top-left
// corner sits in the holder's space.
struct DrawnItem {
    std::string name;
    Surface picture;
    int x = 0, y = 0;
    Surface thumbnail; // for the icons sheet, where the family has thumbnails
    std::string label; // the family's word for it, if any
    // For a fur part: `picture` is its coat alone and this what lies over the coat unfiltered
    // (outlines, inner ears), the same size; null for the other families.
    Surface detail = nullptr;
    // For a fur part's thumbnail: `thumbnail` is its coat and this what lies over it, as for
    // the picture; null for the other families.
    Surface thumbnailDetail = nullptr;
};

// The sheet or picture that holds the unfiltered detail of a fur sheet or of the body: the
// same size and layout, so a region's rectangle finds its detail there too.
inline std::string detailName(const std::string& name) {
    return name + "_detail";
}

// Every surface is drawn at `density` pixels per unit of the game's layout; regions, anchors
// and items' places are in those units, the same at every density.
struct Atlas {
    int density = 1;
    std::map<std::string, Surface> sheets;
    std::map<std::string, Surface> pictures;
    std::map<std::string, Region> regions;
    std::map<std::string, std::vector<DrawnItem>> items; // by family prefix, in region order
};

// Draws every piece, measures and packs it. Throws std::runtime_error naming the piece when
// a drawing comes out empty or outside its family's size range. At a density above 1 the
// same drawings are drawn that much denser; what is measured (the regions' rectangles, the
// anchors, the packing) is measured at density 1, so it is the same at every density.
Atlas buildAtlas(int density = 1);

// The densities the game's art is drawn at.
inline constexpr int kDensities[] = {1, 2, 3};

// Writes sheets/<sheet>.png, pictures/<name>.png and atlas.json under dir (created if
// needed), and for each denser atlas sheets/<sheet>@<d>x.png and pictures/<name>@<d>x.png,
// named in the manifest entry's "scaled" object by density. Throws std::runtime_error when a
// denser atlas does not match the first one piece for piece.
void writeAtlas(const Atlas& atlas, const std::string& dir,
                const std::vector<const Atlas*>& denser = {});

} // namespace artgen
