#pragma once

#include "ui/Bitmap.h"
#include "ui/Geometry.h"

#include <optional>
#include <string>
#include <vector>

// One wearable item: its picture and where the picture's corner sits on the cat, in the
// holder's unscaled space. The empty item has no picture and no rectangle and sits at (0, 0).
// Items never change once built.
struct CatalogueItem {
    std::string name;
    ui::BitmapPtr image;
    std::optional<ui::IRect> rectangle;
    ui::Point position;
    // What the item is, in words, from the art's manifest; empty for the empty item and for
    // items the art does not name.
    std::string label = {};
    // For a fur part (ears, muzzle, tail): what lies over its picture in its own colours
    // whatever the fur colour (outlines, inner ears), the picture's size; none otherwise.
    ui::BitmapPtr detail = {};
};

using Collection = std::vector<CatalogueItem>;
