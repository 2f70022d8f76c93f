// appicon OUTDIR: draws the application icon at every desktop size as OUTDIR/mimblet-N.png.

#include "AppIcon.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

// Draws and writes the icons one size at a time, smallest first, so an exception part way leaves
// earlier files in place; exits with 2 for a wrong argument count, 1 for an exception.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: appicon OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        // Makes missing parents too, and accepts a directory that already exists.
        std::filesystem::create_directories(out);
        for (int size : artgen::kAppIconSizes) {
            artgen::Surface icon = artgen::drawAppIcon(size);
            artgen::writePng(icon.get(),
                             (out / ("mimblet-" + std::to_string(size) + ".png")).string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "appicon: %s\n", e.what());
        return 1;
    }
    return 0;
}
