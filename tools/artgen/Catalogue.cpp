#include "Catalogue.h"

namespace artgen {

std::vector<ItemFamily> itemFamilies() {
    // The size ranges are those the game's screens were laid out for.
    return {
        {"ear", "ears", 114, 348, 82, 196, true, true, earDrawings()},
        {"mouth", "mouths", 148, 154, 54, 84, true, true, mouthDrawings()},
        {"mouthline", "mouthlines", 86, 88, 54, 74, false, false, mouthlineDrawings()},
        {"eye", "eyes", 54, 92, 26, 48, true, false, eyeDrawings()},
        {"chest", "chests", 82, 84, 166, 166, true, false, chestDrawings()},
        {"tail", "tails", 24, 144, 38, 202, true, true, tailDrawings()},
        {"hat", "hats", 80, 280, 58, 246, true, false, hatDrawings()},
        {"tattoo", "tattoos", 24, 36, 32, 108, true, false, tattooDrawings(), {}, 0, kTattooPlacement},
        {"collar", "collars", 42, 126, 20, 142, true, false, collarDrawings()},
        {"sunglass", "sunglasses", 50, 154, 42, 130, true, false, sunglassDrawings(), {}, 0, kSunglassPlacement},
        {"shoe", "shoes", 218, 230, 84, 104, true, false, shoeDrawings()},
    };
}

Placement panelPlacement(const std::string& prefix) {
    if (prefix == "sunglass")
        return kSunglassPlacement;
    if (prefix == "tattoo")
        return kTattooPlacement;
    return {};
}

} // namespace artgen
