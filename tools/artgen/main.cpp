// artgen: draws every picture of the game and writes the atlas manifest.
//
//   artgen --out DIR        sheets/, pictures/ and atlas.json under DIR
//   artgen --contact DIR    contact sheets to look at the art (the same drawing, annotated)
//   artgen --locale DIR     also draws the word buttons in each language of DIR/<code>.mo

#include "Atlas.h"
#include "Contact.h"
#include "UiArt.h"
#include "ui/MessageCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The catalogues of the locale folder but English, whose words the buttons already have.
std::vector<artgen::ButtonLanguage> readLanguages(const std::string& dir) {
    std::vector<artgen::ButtonLanguage> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto& path = entry.path();
        if (path.extension() != ".mo" || path.stem() == "en") continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        auto words =
            std::make_shared<ui::MessageCatalogue>(ui::MessageCatalogue::parse(bytes.str()));
        out.push_back({path.stem().string(), [words](const std::string& id) {
                           return std::string(words->translate(id));
                       }});
    }
    // In a fixed order, so the sheets are packed the same way on every machine.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // The dense sheets are drawn on surfaces of many megabytes, one after the other: kept in
    // the heap for the next one instead of mapped and unmapped each time, they cost no
    // page faults, which took a fifth of the time.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::string out, contact, locale;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--contact" || arg == "--locale") && i + 1 < argc) {
            (arg == "--out" ? out : arg == "--contact" ? contact : locale) = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: artgen [--out DIR] [--contact DIR] [--locale DIR]\nunknown argument: %s\n",
                arg.c_str());
            return 2;
        }
    }
    if (out.empty() && contact.empty()) {
        std::fprintf(stderr, "usage: artgen [--out DIR] [--contact DIR]\n");
        return 2;
    }
    try {
        if (!locale.empty()) artgen::setButtonLanguages(readLanguages(locale));
        // Every density draws at once; the densest takes longest, so it starts first.
        std::vector<std::future<artgen::Atlas>> drawing;
        for (auto d = std::size(artgen::kDensities); d-- > 1;)
            drawing.push_back(std::async(
                std::launch::async, [d] { return artgen::buildAtlas(artgen::kDensities[d]); }));
        const artgen::Atlas atlas = artgen::buildAtlas(1);
        std::vector<artgen::Atlas> denser;
        for (auto& f : drawing)
            denser.push_back(f.get());
        std::vector<const artgen::Atlas*> byDensity;
        for (auto it = denser.rbegin(); it != denser.rend(); ++it)
            byDensity.push_back(&*it);
        if (!out.empty()) artgen::writeAtlas(atlas, out, byDensity);
        if (!contact.empty()) artgen::writeContactSheets(atlas, contact, *byDensity.front());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
