/*
 * Turns a cat into one finished sentence about its photo. of() reads the cat, the global fur
 * filter and the current background into a Look, and sentence() builds the text from that Look, so
 * the wording does not depend on a live cat. The fur goes from filtered colour to colour word to
 * opening phrase. The tables hold English catalogue keys, which sentence() passes through tr() as
 * it joins the pieces.
 */
#include "classes/PhotoDescription.h"

#include "classes/Globals.h"
#include "classes/Messages.h"
#include "views/Cat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The fur parts are drawn in this colour; the fur filter turns it into the cat's colour.
constexpr uint32_t kBaseFur = 0xB08A8A;

// The ten scenes, in the order of their pictures.
constexpr std::array<const char*, 10> kScenes{
    N_("in a cosy room"),    N_("in the garden"),        N_("on the beach"),  N_("in the snow"),
    N_("in space"),          N_("in the city at night"), N_("in the forest"), N_("in the kitchen"),
    N_("in the playground"), N_("under the sea")};

// Each fur colour word with the sentence's start it makes: whole phrases, since the colour
// agrees with the word for cat in the other languages ("Eine graue Katze").
constexpr std::array<std::pair<const char*, const char*>, 14> kCats{{
    {"black", N_("A black cat")},
    {"white", N_("A white cat")},
    {"dark grey", N_("A dark grey cat")},
    {"grey", N_("A grey cat")},
    {"pink", N_("A pink cat")},
    {"brown", N_("A brown cat")},
    {"red", N_("A red cat")},
    {"cream", N_("A cream cat")},
    {"ginger", N_("A ginger cat")},
    {"golden", N_("A golden cat")},
    {"green", N_("A green cat")},
    {"teal", N_("A teal cat")},
    {"blue", N_("A blue cat")},
    {"purple", N_("A purple cat")},
}};

} // namespace

// Works out lightness, chroma and hue, then takes the first range that fits, so the order of the
// tests matters. For 0xB08A8A the highest channel is 0.69 and the lowest 0.54: lightness 0.62,
// chroma 0.15, hue 0, hence "red".
std::string PhotoDescription::furName(uint32_t rgb) {
    const double r = double((rgb >> 16) & 0xff) / 255, g = double((rgb >> 8) & 0xff) / 255,
                 b = double(rgb & 0xff) / 255;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double light = (hi + lo) / 2, chroma = hi - lo;
    // Very dark and very light colours are settled before hue counts: 0x000040 has lightness 0.125
    // and is "black", not "blue".
    if (light < 0.16) return "black";
    if (light > 0.9) return "white";
    // Returning here for weak colours also keeps chroma, the divisor below, away from zero.
    if (chroma < 0.1) return light < 0.35 ? "dark grey" : "grey";
    double hue = 0;
    // Where red leads and blue exceeds green the quotient is negative; adding 6 wraps it round the
    // circle. 0xFF0040 gives about 345 degrees, which the first hue test counts as red.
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

// A number outside the table gives an empty phrase, and sentence() then leaves the place out.
std::string PhotoDescription::scenePhrase(int n) {
    if (n < 0 || std::size_t(n) >= kScenes.size()) return {};
    return kScenes[std::size_t(n)];
}

// Each word furName() returns needs a row in kCats with the same spelling, or the sentence loses
// its colour.
std::string PhotoDescription::catPhrase(const std::string& furName) {
    for (const auto& [fur, phrase] : kCats)
        if (furName == fur) return phrase;
    return "A cat";
}

std::string PhotoDescription::sentence(const Look& look) {
    std::vector<std::string> parts;
    for (const auto& phrase : look.features)
        parts.push_back(tr(phrase));
    for (const auto& phrase : look.wearing)
        parts.push_back(tr(phrase));
    std::string out = tr(catPhrase(furName(look.furRgb)));
    if (!parts.empty()) {
        std::string list = parts.front();
        // Joins all but the last part with commas; the translated phrase below adds the last.
        // Parts a, b, c become "a, b" and then "a, b and c", while a single part stays as it is.
        for (std::size_t i = 1; i + 1 < parts.size(); ++i)
            list += ", " + parts[i];
        if (parts.size() > 1)
            list =
                Messages::fill(tr("{list} and {last}"), {{"list", list}, {"last", parts.back()}});
        out = Messages::fill(tr("{cat} with {things}"), {{"cat", out}, {"things", list}});
    }
    // After a list of what it wears, the scene follows a comma.
    if (const std::string scene = scenePhrase(look.background); !scene.empty())
        out += (parts.empty() ? " " : ", ") + tr(scene);
    // The bubble's words go in as they are, untranslated, and no full stop is added after them.
    if (!look.saying.empty())
        return Messages::fill(tr("{description}, saying: {words}"),
                              {{"description", out}, {"words", look.saying}});
    return Messages::fill(tr("{description}."), {{"description", out}});
}

PhotoDescription::Look PhotoDescription::of(const Cat& cat) {
    Look look;
    // The filter gets an opaque colour; the mask then drops the alpha, since furRgb holds only
    // 0xRRGGBB.
    look.furRgb = Globals::COLOR_FILTERS.get().apply(0xff000000u | kBaseFur) & 0xffffff;
    look.background = Globals::CURRENT_BG.get();
    for (const ui::Image* layer : {cat.ears, cat.eyes, cat.mouth, cat.chest, cat.tail})
        if (const std::string label = cat.wornLabel(layer); !label.empty())
            look.features.push_back(label);
    for (const ui::Image* layer : {cat.hat, cat.sunglasses, cat.collar, cat.tattoo, cat.shoes})
        if (const std::string label = cat.wornLabel(layer); !label.empty())
            look.wearing.push_back(label);
    // The bubble is in the photo only while it shows, and then with the words it shows.
    if (cat.displayText && cat.displayText->visible() && cat.txt) look.saying = cat.txt->text();
    return look;
}
