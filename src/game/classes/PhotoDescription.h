#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Cat;

// One sentence that says what a photo shows, for the people who cannot see it and for the
// tools that file it: the cat's colour, where it is and what its bubble says.
class PhotoDescription {
  public:
    struct Look {
        uint32_t furRgb = 0;              // the fur as it shows, 0xRRGGBB
        int background = 0;               // the scene, from 0
        std::string saying;               // the bubble's words; empty when no bubble shows
        std::string ears;                 // "round teddy ears"; empty when unnamed
        std::vector<std::string> wearing; // "red beret", "yellow bow tie", in the order worn
    };

    static std::string sentence(const Look& look);
    // The look of the cat as it stands now.
    static Look of(const Cat& cat);
    // The plain colour word a child would use for a fur colour: "grey", "ginger", "cream".
    static std::string furName(uint32_t rgb);
    // Where scene n puts the cat: "in the garden".
    static std::string scenePhrase(int n);
};
