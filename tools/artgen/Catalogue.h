#pragma once

// The wearable item families: their region names, sheets, how many of each, the size every
// region must have so the game's layout holds, and the drawings themselves.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

using Drawing = std::function<void(cairo_t*)>;

// How a drawn item becomes a region: cut to its pixels, then grown evenly to the family's
// minimum size where it is smaller.
struct ItemFamily {
    std::string prefix; // region names are prefix + index: "ear0"
    std::string sheet;  // the sheet file the regions go to: "ears"
    int minW, maxW, minH, maxH;
    bool thumbnails; // whether the icons sheet has an "icon_" + prefix family for it
    bool fur;        // drawn in the base fur colour and recoloured by the fur palette
    std::vector<Drawing> drawings; // one per region, in index order, each in cat space
};

// All eleven families in the order the game builds its collections.
std::vector<ItemFamily> itemFamilies();

// The drawings of each family, in region order (each file of the generator draws one or two).
std::vector<Drawing> earDrawings();
std::vector<Drawing> mouthDrawings();
std::vector<Drawing> mouthlineDrawings();
std::vector<Drawing> eyeDrawings();
std::vector<Drawing> chestDrawings();
std::vector<Drawing> tailDrawings();
std::vector<Drawing> hatDrawings();
std::vector<Drawing> tattooDrawings();
std::vector<Drawing> collarDrawings();
std::vector<Drawing> sunglassDrawings();
std::vector<Drawing> shoeDrawings();

// Thumbnail limits on the icons sheet.
inline constexpr int kIconMaxW = 56, kIconMaxH = 54;
inline constexpr int kIconBackgroundW = 56, kIconBackgroundH = 56;
inline constexpr int kIconBodyW = 48, kIconBodyH = 42;

} // namespace artgen
