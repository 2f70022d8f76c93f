#pragma once

#include "ui/Bitmap.h"
#include "ui/Color.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

// What one panel entry shows: a picture with the filters of its own holder. Icons copied from
// the sheet have no filter of their own; a fur-colour entry's holder carries its row's colour
// and is drawn smoothed. A thumbnail of fur is its coat, which the filters recolour, and its
// detail (outlines, inner ears, closed eyes), drawn over it in its own colours, so it reads on
// the strip in every fur colour; other pictures have no detail.
struct PanelPicture {
    ui::BitmapPtr bitmap;
    std::vector<ui::ColorMatrix> filters;
    bool smoothing = false;
    // The region or picture it came from, for the driver's state.
    std::string name;
    ui::BitmapPtr detail = {};
};

// One entry of a category panel list. `filters` is shared: every ears, mouth and tail entry of
// one list points at the one fur matrix that was current when the list was built, so a later
// change of the fur colour does not reach a list already built. `val` is the collection
// index, the colour text for a fur colour, and nothing for a background (the screen uses
// `index` there).
struct PanelEntry {
    int index = 0;
    std::string group;
    PanelPicture imgsource;
    std::shared_ptr<const ui::ColorMatrix> filters;
    std::variant<std::monostate, int, std::string> val;

    int itemIndex() const { return std::holds_alternative<int>(val) ? std::get<int>(val) : 0; }
    const std::string& colourText() const {
        static const std::string none;
        return std::holds_alternative<std::string>(val) ? std::get<std::string>(val) : none;
    }
};

using PanelList = std::vector<PanelEntry>;
