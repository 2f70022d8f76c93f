// artgen: draws every picture of the game and writes the atlas manifest.
//
//   artgen --out DIR        sheets/, pictures/ and atlas.json under DIR
//   artgen --contact DIR    contact sheets to look at the art (the same drawing, annotated)

#include "Atlas.h"
#include "Contact.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    std::string out, contact;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--contact") && i + 1 < argc) {
            (arg == "--out" ? out : contact) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: artgen [--out DIR] [--contact DIR]\nunknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    if (out.empty() && contact.empty()) {
        std::fprintf(stderr, "usage: artgen [--out DIR] [--contact DIR]\n");
        return 2;
    }
    try {
        const artgen::Atlas atlas = artgen::buildAtlas();
        if (!out.empty())
            artgen::writeAtlas(atlas, out);
        if (!contact.empty())
            artgen::writeContactSheets(atlas, contact);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
