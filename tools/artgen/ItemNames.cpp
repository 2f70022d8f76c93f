// The words for what each item is, in the order the drawings are listed: the game builds
// the sentence that says what a photo shows from them ("A grey cat with pointed ears, ...
// and a red beret"). Each is the whole phrase as it follows "with", article included, and is
// the id of its translation in the game's catalogues. Collars and shoes are named from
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

std::vector<std::string> eyeNames() {
    return {"big green eyes",    "big blue eyes",  "amber almond eyes", "sleepy eyes",
            "happy closed eyes", "a wink",         "heart eyes",        "starry eyes",
            "yellow cat's eyes", "big shiny eyes", "odd eyes",          "grumpy eyes",
            "pleading eyes",     "dizzy eyes",     "long eyelashes",    "button eyes",
            "a sideways look",   "teary eyes"};
}

std::vector<std::string> mouthNames() {
    return {"a smile",      "a wide grin",       "an open mouth", "its tongue poking out",
            "little fangs", "a surprised mouth", "a smirk",       "a big laugh",
            "a pout"};
}

std::vector<std::string> chestNames() {
    return {"a white bib",   "a cream belly", "brown spots",
            "tabby stripes", "a heart patch", "a tuxedo shirt front"};
}

std::vector<std::string> tailNames() {
    return {"a curved tail",         "a question-mark tail", "a straight-up tail",
            "a striped curly tail",  "a bushy tail",         "a short bobtail",
            "a white-tipped tail",   "a lion's tail",        "a fox's tail",
            "a heart-tipped tail",   "a wavy tail",          "a ringed tail",
            "a swishing tail",       "a pompom tail",        "a dark-tipped tail",
            "a little devil's tail", "a zigzag tail",        "a tiny stub tail",
            "a plumed tail",         "a low striped tail",   "a curled dark-tipped tail",
            "a tall heart tail",     "a round fluffy tail"};
}

std::vector<std::string> hatNames() {
    return {"a top hat",
            "a red bobble beanie",
            "a blue baseball cap",
            "a gold crown",
            "a party hat",
            "a cowboy hat",
            "a red beret",
            "a chef's hat",
            "a witch's hat",
            "a winter hat",
            "a wizard's hat",
            "a pirate hat",
            "a flower crown",
            "a big pink bow",
            "a horned helmet",
            "a propeller beanie",
            "a sombrero",
            "a fedora",
            "a little brown top hat",
            "a graduation cap",
            "a tiara",
            "a halo",
            "a hard hat",
            "a teal bucket hat",
            "a jester's hat",
            "a sailor's cap",
            "a green beanie",
            "a bunny-ear band",
            "a little silver crown"};
}

std::vector<std::string> tattooNames() {
    return {"a heart tattoo",
            "an anchor tattoo",
            "a star tattoo",
            "a fish tattoo",
            "a paw print tattoo",
            "a lightning bolt tattoo",
            "a flower tattoo",
            "a crescent moon tattoo",
            "a music note tattoo",
            "a diamond tattoo",
            "a crown tattoo",
            "a fish bone tattoo",
            "a cherries tattoo",
            "a balloon tattoo",
            "a snake tattoo",
            "a feather tattoo",
            "a rainbow tattoo",
            "a mouse tattoo",
            "a heart and arrow tattoo",
            "a rose tattoo"};
}

std::vector<std::string> sunglassNames() {
    return {"round sunglasses",  "aviator sunglasses", "heart glasses",      "star glasses",
            "square shades",     "reading glasses",    "cat-eye glasses",    "3-D glasses",
            "shutter shades",    "a hero mask",        "ski goggles",        "a monocle",
            "a masquerade mask", "a sleep mask",       "round orange shades"};
}

namespace {

// The colour words of the collars and shoes, by their main colour in the drawing order,
// with "a" or "an" before a single thing; a pair ("sneakers") takes none.
std::vector<std::string> named(const std::vector<std::string>& colours,
                               const std::vector<std::string>& kinds, bool pairs) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < colours.size() && i < kinds.size(); ++i) {
        const std::string words = colours[i].empty() ? kinds[i] : colours[i] + " " + kinds[i];
        const bool vowel = std::string("aeiou").find(words[0]) != std::string::npos;
        out.push_back(pairs ? words : (vowel ? "an " : "a ") + words);
    }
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
    return named(colours, kindOf, false);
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
    return named(colours, kindOf, true);
}

} // namespace artgen
