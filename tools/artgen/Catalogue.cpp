#include "Catalogue.h"

#include "CatShape.h"
#include "Fur.h"

namespace artgen {
namespace {

void drawAlone(cairo_t* cr, const Drawing& d) {
    cairo_save(cr);
    d(cr);
    cairo_restore(cr);
}

// A mouth alone is the muzzle, the same for every expression: its thumbnail shows it worn
// with its line, the nose and the dark strokes that make the face.
std::vector<Drawing> mouthThumbnails() {
    const std::vector<Drawing> mouths = mouthDrawings(), lines = mouthlineDrawings();
    std::vector<Drawing> out;
    for (size_t k = 0; k < mouths.size() && k < lines.size(); ++k)
        out.push_back([m = mouths[k], l = lines[k]](cairo_t* cr) {
            drawAlone(cr, m);
            drawAlone(cr, l);
        });
    return out;
}

// The body in the default fur colour, through the same colour-adjust as the game's.
cairo_surface_t* defaultFurBody() {
    static const Surface body = [] {
        Surface drawn = newSurface(cat::kHolderW, cat::kHolderH);
        drawOn(drawn.get(), cat::drawBody);
        return filtered(drawn.get(), furMatrix(kFurPalette[0]));
    }();
    return body.get();
}

// Chest patterns are white and cream, which the panel's pale strip swallows: their thumbnails
// show them on the cat's belly in the default fur, as the player will see them worn.
std::vector<Drawing> chestThumbnails() {
    std::vector<Drawing> out;
    for (const Drawing& chest : chestDrawings())
        out.push_back([chest](cairo_t* cr) {
            cairo_save(cr);
            cairo_set_source_surface(cr, defaultFurBody(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            drawAlone(cr, chest);
        });
    return out;
}

} // namespace

std::vector<ItemFamily> itemFamilies() {
    // The size ranges are those the game's screens were laid out for.
    std::vector<ItemFamily> families{
        {"ear", "ears", 114, 348, 82, 196, true, true, earDrawings()},
        {"mouth", "mouths", 148, 154, 54, 84, true, true, mouthDrawings(), mouthThumbnails()},
        {"mouthline", "mouthlines", 86, 88, 54, 74, false, false, mouthlineDrawings()},
        {"eye", "eyes", 54, 92, 26, 48, true, false, eyeDrawings()},
        {"chest", "chests", 82, 84, 166, 166, true, false, chestDrawings(), chestThumbnails(),
         static_cast<double>(kIconMaxW) / kIconMaxH},
        {"tail", "tails", 24, 144, 38, 202, true, true, tailDrawings()},
        {"hat", "hats", 80, 280, 58, 246, true, false, hatDrawings()},
        {"tattoo",
         "tattoos",
         24,
         36,
         32,
         108,
         true,
         false,
         tattooDrawings(),
         {},
         0,
         kTattooPlacement},
        {"collar", "collars", 42, 126, 20, 142, true, false, collarDrawings()},
        {"sunglass",
         "sunglasses",
         50,
         154,
         42,
         130,
         true,
         false,
         sunglassDrawings(),
         {},
         0,
         kSunglassPlacement},
        {"shoe", "shoes", 218, 230, 84, 104, true, false, shoeDrawings()},
    };
    for (ItemFamily& f : families) {
        if (f.prefix == "ear") f.names = earNames();
        if (f.prefix == "eye") f.names = eyeNames();
        if (f.prefix == "mouth") f.names = mouthNames();
        if (f.prefix == "chest") f.names = chestNames();
        if (f.prefix == "tail") f.names = tailNames();
        if (f.prefix == "hat") f.names = hatNames();
        if (f.prefix == "tattoo") f.names = tattooNames();
        if (f.prefix == "collar") f.names = collarNames();
        if (f.prefix == "sunglass") f.names = sunglassNames();
        if (f.prefix == "shoe") f.names = shoeNames();
    }
    return families;
}

Placement panelPlacement(const std::string& prefix) {
    if (prefix == "sunglass") return kSunglassPlacement;
    if (prefix == "tattoo") return kTattooPlacement;
    return {};
}

} // namespace artgen
