/*
 * Turns each palette row into a panel entry: the row's matrix goes on the picture's holder and its
 * text becomes the value. parseColourText() reads that text back, so it and colourText() must keep
 * the same order and separator.
 */
#include "services/service_cat.h"

#include "classes/Images.h"

#include <charconv>

std::string service_cat::colourText(const FurColour& c) {
    return std::to_string(c.brightness) + ',' + std::to_string(c.contrast) + ',' +
           std::to_string(c.hue) + ',' + std::to_string(c.saturation);
}

std::optional<service_cat::FurColour> service_cat::parseColourText(std::string_view text) {
    int values[4];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // A comma is required before the second, third and fourth numbers: "1,2,3" is refused
            // here at i = 3, with the text already used up.
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        auto [next, error] = std::from_chars(at, end, values[i]);
        // from_chars accepts a minus sign but no leading space or plus, and a number too large for
        // int also fails.
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    // Text left after the fourth number, such as the last comma of "0,0,0,0,", refuses the whole.
    if (at != end) return std::nullopt;
    return FurColour{values[0], values[1], values[2], values[3]};
}

ui::ColorMatrix service_cat::matrixOf(const FurColour& c) {
    return ui::ColorMatrix::adjustColor(c.brightness, c.contrast, c.hue, c.saturation);
}

PanelList service_cat::serviceData() const {
    // One copy of the thumbnail for the whole list; each holder colours its coat on its own.
    const ui::BitmapPtr body = Images::copy("icon_body");
    const ui::BitmapPtr outlines = Images::copyDetail("icon_body");
    const auto identity = std::make_shared<const ui::ColorMatrix>();

    PanelList list;
    list.reserve(PALETTE.size());
    for (std::size_t i = 0; i < PALETTE.size(); ++i) {
        PanelEntry entry;
        entry.index = int(i);
        entry.group = "CAT";
        entry.imgsource = {body, {matrixOf(PALETTE[i])}, true, "icon_body", outlines};
        // The colour is already on the holder, so the entry's own filter changes nothing.
        entry.filters = identity;
        entry.val = colourText(PALETTE[i]);
        list.push_back(std::move(entry));
    }
    return list;
}
