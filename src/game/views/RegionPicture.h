#pragma once

#include "classes/Images.h"
#include "ui/Bitmap.h"

#include <string>

// A view's own picture of one sheet region: a clear bitmap of the region's size from the
// moment the view is built, filled with the region's pixels when the view is put on screen
// (again at every addition, with the same result).
struct RegionPicture {
    explicit RegionPicture(std::string regionName)
        : region(std::move(regionName)), bitmap(Images::emptyFor(region)) {}

    void fill() {
        Images::copyInto(region, *bitmap);
        bitmap->touch();
    }

    std::string region;
    ui::BitmapPtr bitmap;
};
