// The words for what each item is, in the order the drawings are listed: the game builds
// the sentence that says what a photo shows from them. Collars and shoes are named from
// their kind and main colour, as they are drawn.

#include "Catalogue.h"

namespace artgen {

std::vector<std::string> earNames() {
    return {"pointed ears",        "round teddy ears",      "folded ears",       "tufted lynx ears",
            "long upright ears",   "small kitten ears",     "tall rabbit ears",  "wide bat ears",
            "floppy spaniel ears", "curled ears",           "big fox ears",      "wing-wide ears",
            "big fennec ears",     "nicked tomcat ears",    "heart-shaped ears", "splayed ears",
            "fluffy ears",         "swept-back tufted ears"};
}

std::vector<std::string> hatNames() {
    return {"top hat",
            "red bobble beanie",
            "blue baseball cap",
            "gold crown",
            "party hat",
            "cowboy hat",
            "red beret",
            "chef's hat",
            "witch's hat",
            "winter hat",
            "wizard's hat",
            "pirate hat",
            "flower crown",
            "big pink bow",
            "horned helmet",
            "propeller beanie",
            "sombrero",
            "fedora",
            "little brown top hat",
            "graduation cap",
            "tiara",
            "halo",
            "hard hat",
            "teal bucket hat",
            "jester's hat",
            "sailor's cap",
            "green beanie",
            "bunny-ear band",
            "little silver crown"};
}

std::vector<std::string> tattooNames() {
    return {"heart tattoo",
            "anchor tattoo",
            "star tattoo",
            "fish tattoo",
            "paw print tattoo",
            "lightning bolt tattoo",
            "flower tattoo",
            "crescent moon tattoo",
            "music note tattoo",
            "diamond tattoo",
            "crown tattoo",
            "fish bone tattoo",
            "cherries tattoo",
            "balloon tattoo",
            "snake tattoo",
            "feather tattoo",
            "rainbow tattoo",
            "mouse tattoo",
            "heart and arrow tattoo",
            "rose tattoo"};
}

std::vector<std::string> sunglassNames() {
    return {"round sunglasses", "aviator sunglasses", "heart glasses",      "star glasses",
            "square shades",    "reading glasses",    "cat-eye glasses",    "3-D glasses",
            "shutter shades",   "hero mask",          "ski goggles",        "monocle",
            "masquerade mask",  "sleep mask",         "round orange shades"};
}

namespace {

// The colour words of the collars and shoes, by their main colour in the drawing order.
std::vector<std::string> named(const std::vector<std::string>& colours,
                               const std::vector<std::string>& kinds) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < colours.size() && i < kinds.size(); ++i)
        out.push_back(colours[i].empty() ? kinds[i] : colours[i] + " " + kinds[i]);
    return out;
}

} // namespace

std::vector<std::string> collarNames() {
    // Three of each kind, as the collar list draws them.
    const std::vector<std::string> colours = {
        "red",    "blue",   "green",  "red",    "blue",  "purple",
        "pink",   "black",  "teal",   "orange", "blue",  "green",
        "navy",   "purple", "red",    "red",    "black", "blue",
        "pink",   "yellow", "red",    "blue",   "green", "purple",
        "red",    "blue",   "black",  "green",  "white", "white and pink",
        "cream",  "gold",   "silver", "gold",   "red",   "blue",
        "green",  "black",  "red",    "purple", "pink",  "orange",
        "purple", "white",  "cream",  "blue",   "red",   "green",
        "brown",  "black",  "teal",   "red",    "pink",  "blue"};
    const char* kinds[] = {"collar with a tag",
                           "collar with a bell",
                           "heart collar",
                           "bone collar",
                           "star collar",
                           "bow tie",
                           "bow tie",
                           "scarf",
                           "bandana",
                           "pearl necklace",
                           "chain",
                           "tie",
                           "spiked collar",
                           "flower lei",
                           "ruff",
                           "medal",
                           "buckled collar",
                           "side bow"};
    // Kinds in the order of the list: three tags, three bells, three hearts, three bones,
    // three stars, five bow ties, four scarves, four bandanas, three pearls, three chains,
    // three ties, three spikes, three leis, two ruffs, three medals, three buckles, three
    // side bows.
    const int counts[] = {3, 3, 3, 3, 3, 5, 0, 4, 4, 3, 3, 3, 3, 3, 2, 3, 3, 3};
    std::vector<std::string> kindOf;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        for (int n = 0; n < counts[k]; ++n)
            kindOf.push_back(kinds[k]);
    return named(colours, kindOf);
}

std::vector<std::string> shoeNames() {
    const std::vector<std::string> colours = {
        "red",   "blue", "green",  "brown", "black",  "purple", "yellow", "red",   "teal",
        "pink",  "blue", "cream",  "brown", "orange", "teal",   "red",    "black", "pink",
        "white", "blue", "purple", "brown", "black",  "red",    "yellow", "green", "orange"};
    const char* kinds[] = {"sneakers",   "boots",         "rain boots",   "slippers", "sandals",
                           "Mary Janes", "roller skates", "cowboy boots", "clogs"};
    std::vector<std::string> kindOf;
    for (const char* k : kinds)
        for (int n = 0; n < 3; ++n)
            kindOf.push_back(k);
    return named(colours, kindOf);
}

} // namespace artgen
