#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Cat;

// One sentence that says what a photo shows, for the people who cannot see it and for the
// tools that file it: the cat's colour, its features, what it wears, where it is and what
// its bubble says, in the game's language. Each piece is a whole phrase of the catalogue
// ("a red beret" is "un béret rouge"), so no language needs grammar of its own here.
class PhotoDescription {
  public:
    struct Look {
        uint32_t furRgb = 0; // the fur as it shows, 0xRRGGBB
        int background = 0;  // the scene, from 0
        std::string saying;  // the bubble's words; empty when no bubble shows
        // "round teddy ears", "big green eyes": ears, eyes, mouth, chest and tail, the
        // unnamed left out.
        std::vector<std::string> features;
        std::vector<std::string> wearing; // "a red beret", "a yellow bow tie", as worn
    };

    static std::string sentence(const Look& look);
    // The look of the cat as it stands now.
    static Look of(const Cat& cat);
    // The plain colour word a child would use for a fur colour: "grey", "ginger", "cream".
    static std::string furName(uint32_t rgb);
    // The sentence's start for a fur colour word, in English: "A grey cat", "An orange cat".
    static std::string catPhrase(const std::string& furName);
    // Where scene n puts the cat, in English: "in the garden".
    static std::string scenePhrase(int n);
};
