#include "classes/PhotoDescription.h"

#include "classes/Globals.h"
#include "views/Cat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The fur parts are drawn in this colour; the fur filter turns it into the cat's colour.
constexpr uint32_t kBaseFur = 0xB08A8A;

// The ten scenes, in the order of their pictures.
constexpr std::array<const char*, 10> kScenes{
    "in a cosy room",    "in the garden",        "on the beach",  "in the snow",
    "in space",          "in the city at night", "in the forest", "in the kitchen",
    "in the playground", "under the sea"};

} // namespace

std::string PhotoDescription::furName(uint32_t rgb) {
    const double r = double((rgb >> 16) & 0xff) / 255, g = double((rgb >> 8) & 0xff) / 255,
                 b = double(rgb & 0xff) / 255;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double light = (hi + lo) / 2, chroma = hi - lo;
    if (light < 0.16) return "black";
    if (light > 0.9) return "white";
    if (chroma < 0.1) return light < 0.35 ? "dark grey" : "grey";
    double hue = 0;
    if (hi == r)
        hue = std::fmod((g - b) / chroma + 6, 6) * 60;
    else if (hi == g)
        hue = ((b - r) / chroma + 2) * 60;
    else
        hue = ((r - g) / chroma + 4) * 60;
    if (hue < 15 || hue >= 330) return light > 0.7 ? "pink" : light < 0.35 ? "brown" : "red";
    if (hue < 45) return light > 0.72 ? "cream" : light < 0.4 ? "brown" : "ginger";
    if (hue < 70) return light > 0.72 ? "cream" : "golden";
    if (hue < 160) return "green";
    if (hue < 200) return "teal";
    if (hue < 255) return "blue";
    if (hue < 290) return "purple";
    return "pink";
}

std::string PhotoDescription::scenePhrase(int n) {
    if (n < 0 || std::size_t(n) >= kScenes.size()) return {};
    return kScenes[std::size_t(n)];
}

std::string PhotoDescription::sentence(const Look& look) {
    const std::string fur = furName(look.furRgb);
    // "an" before a colour that starts with a vowel sound.
    const bool vowel = !fur.empty() && std::string("aeiou").find(fur[0]) != std::string::npos;
    std::string out = std::string(vowel ? "An " : "A ") + fur + " cat";
    std::vector<std::string> parts;
    if (!look.ears.empty()) parts.push_back(look.ears);
    for (const auto& item : look.wearing) {
        // Things worn in pairs ("boots", "glasses") take no article.
        const bool pair = item.back() == 's' && item.find("tattoo") == std::string::npos;
        const bool an = std::string("aeiou").find(item[0]) != std::string::npos;
        parts.push_back(pair ? item : std::string(an ? "an " : "a ") + item);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += i == 0 ? " with " : i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    // After a list of what it wears, the scene follows a comma.
    if (const std::string scene = scenePhrase(look.background); !scene.empty())
        out += (parts.empty() ? " " : ", ") + scene;
    if (!look.saying.empty())
        out += ", saying: " + look.saying;
    else
        out += ".";
    return out;
}

PhotoDescription::Look PhotoDescription::of(const Cat& cat) {
    Look look;
    look.furRgb = Globals::COLOR_FILTERS.get().apply(0xff000000u | kBaseFur) & 0xffffff;
    look.background = Globals::CURRENT_BG.get();
    look.ears = cat.wornLabel(cat.ears);
    for (const ui::Image* layer : {cat.hat, cat.sunglasses, cat.collar, cat.tattoo, cat.shoes})
        if (const std::string label = cat.wornLabel(layer); !label.empty())
            look.wearing.push_back(label);
    // The bubble is in the photo only while it shows, and then with the words it shows.
    if (cat.displayText && cat.displayText->visible() && cat.txt) look.saying = cat.txt->text();
    return look;
}
