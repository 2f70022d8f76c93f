#pragma once

// The wearable item families: their region names, sheets, how many of each, the size every
// region must have so the game's layout holds, and the drawings themselves.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

using Drawing = std::function<void(cairo_t*)>;

// How the accessories screen shows an item chosen from its panel: moved by (dx, dy) from its
// anchor and squeezed `narrower` pixels narrower. The anchors of such a family are fitted so
// that this shown place, not the anchor itself, is where the item was drawn.
struct Placement {
    int dx = 0, dy = 0, narrower = 0;
};
inline constexpr Placement kSunglassPlacement{4, -15, 0};
inline constexpr Placement kTattooPlacement{-2, 18, 6};

// The placement of a family by its prefix; no shift for the families shown at their anchor.
Placement panelPlacement(const std::string& prefix);

// The anchor of an item drawn with its top-left corner at (x, y), such that the screen shows
// it there: a squeezed item's left edge moves in by half the narrowing, so it keeps its centre.
struct Anchor {
    int x, y;
};
inline Anchor anchorForShown(const Placement& p, int x, int y) {
    return {x + p.narrower / 2 - p.dx, y - p.dy};
}

// How a drawn item becomes a region: cut to its pixels, then grown evenly to the family's
// minimum size where it is smaller.
struct ItemFamily {
    std::string prefix; // region names are prefix + index: "ear0"
    std::string sheet;  // the sheet file the regions go to: "ears"
    int minW, maxW, minH, maxH;
    bool thumbnails;               // whether the icons sheet has an "icon_" + prefix family for it
    bool fur;                      // drawn in the base fur colour and recoloured by the fur palette
    std::vector<Drawing> drawings; // one per region, in index order, each in cat space
    // Where a thumbnail needs more than its item to read on the panel, one drawing per
    // region for the thumbnail instead (the mouth with its line, a chest pattern on fur).
    std::vector<Drawing> iconDrawings = {};
    // The part of the holder a thumbnail shows: the item's box; where iconAspect is set
    // (width over height), that box widened evenly to this shape, so the surroundings drawn
    // by iconDrawings show round a narrow item; else, with iconDrawings, all they draw.
    double iconAspect = 0;
    Placement shown = {}; // how the screen shows an item chosen from the panel
    // What each item is, in words, one per region in index order ("red beret"): the game
    // says what a photo shows with them. A family without words leaves them empty.
    std::vector<std::string> names = {};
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

// The words for the items of each family that has them, in region order.
std::vector<std::string> earNames();
std::vector<std::string> eyeNames();
std::vector<std::string> mouthNames();
std::vector<std::string> chestNames();
std::vector<std::string> tailNames();
std::vector<std::string> hatNames();
std::vector<std::string> tattooNames();
std::vector<std::string> collarNames();
std::vector<std::string> sunglassNames();
std::vector<std::string> shoeNames();

// Thumbnail limits on the icons sheet.
inline constexpr int kIconMaxW = 56, kIconMaxH = 54;
inline constexpr int kIconBackgroundW = 56, kIconBackgroundH = 56;
inline constexpr int kIconBodyW = 48, kIconBodyH = 42;

} // namespace artgen
