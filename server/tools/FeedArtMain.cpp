// feedart OUTDIR: draws the sample feed's icons as OUTDIR/<name>.png, so the server's own data
// folder has them without running the whole art generator.

#include "FeedArt.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: feedart OUTDIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const artgen::Piece& piece : artgen::feedIcons()) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, piece.w, piece.h);
        cairo_t* cr = cairo_create(surface);
        piece.draw(cr);
        cairo_destroy(cr);
        std::string file = (out / (piece.name + ".png")).string();
        cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "feedart: cannot write %s: %s\n", file.c_str(),
                         cairo_status_to_string(status));
            return 1;
        }
    }
    return 0;
}
