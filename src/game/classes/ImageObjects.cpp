/*
 * Turns the numbered picture families of the loaded art into item collections, each getter naming
 * its family and whether an empty item leads. Images must have its sheets loaded before a call,
 * since sizes, rectangles and pixels come from there.
 */
#include "classes/ImageObjects.h"

#include "classes/Images.h"

// With EmptyItem, names lag behind positions: for hats, index 0 is "Empty" and index 1 is
// "imgHat0", cut from "hat0".
Collection ImageObjects::build(std::string_view prefix, std::string_view namePrefix, Lead lead) {
    Collection items;
    if (lead == Lead::EmptyItem) items.push_back({"Empty", nullptr, std::nullopt, {0, 0}});
    // Counting stops at the first missing number: with hat0, hat1 and hat3 it gives 2. So every
    // region looked up below exists and r is not null.
    int count = Images::familySize(prefix);
    for (int j = 0; j < count; ++j) {
        std::string region = Images::regionName(prefix, j);
        const Region* r = Images::region(region);
        items.push_back({std::string(namePrefix) + std::to_string(j), Images::copy(region), r->rect,
                         r->anchor.value_or(ui::Point{0, 0}), r->label,
                         Images::copyDetail(region)});
    }
    return items;
}

Collection ImageObjects::getEarsCollection() {
    return build("ear", "imgEar", Lead::Nothing);
}
Collection ImageObjects::getMouthsCollection() {
    return build("mouth", "imgMouth", Lead::Nothing);
}
Collection ImageObjects::getMouthLinesCollection() {
    return build("mouthline", "imgMouthLine", Lead::Nothing);
}
Collection ImageObjects::getEyesCollection() {
    return build("eye", "imgEye", Lead::Nothing);
}
Collection ImageObjects::getChestsCollection() {
    return build("chest", "imgChest", Lead::EmptyItem);
}
Collection ImageObjects::getTailsCollection() {
    return build("tail", "imgTail", Lead::Nothing);
}
Collection ImageObjects::getHatsCollection() {
    return build("hat", "imgHat", Lead::EmptyItem);
}
Collection ImageObjects::getTattoosCollection() {
    return build("tattoo", "imgTattoo", Lead::EmptyItem);
}
Collection ImageObjects::getCollarsCollection() {
    return build("collar", "imgCollar", Lead::EmptyItem);
}
Collection ImageObjects::getSunglassesCollection() {
    return build("sunglass", "imgSunglass", Lead::EmptyItem);
}
Collection ImageObjects::getShoesCollection() {
    return build("shoe", "imgShoe", Lead::EmptyItem);
}
