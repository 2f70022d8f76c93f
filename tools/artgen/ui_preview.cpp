// Renders every interface piece of UiArt into a folder, one PNG per piece, plus one overview
// per group laid out on a checkerboard (so transparent edges show), to look at the art
// without running the whole generator.
//
//   artgen_ui_preview OUTDIR [SCALE [NAME,NAME...]]
//
// With a list of names, the overviews hold only those pieces (a closer look at a few).

#include "UiArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

cairo_surface_t* render(const artgen::Piece& p) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    cairo_t* cr = cairo_create(s);
    p.draw(cr);
    cairo_destroy(cr);
    return s;
}

void checker(cairo_t* cr, int w, int h) {
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) {
            double v = ((x / 8 + y / 8) % 2) ? 0.78 : 0.62;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
}

// Lays the pieces out in rows no wider than maxW and writes the overview at `scale`.
void overview(const std::vector<artgen::Piece>& pieces, const std::vector<cairo_surface_t*>& images,
              const std::string& file, double scale, int maxW) {
    const int gap = 10;
    std::vector<std::pair<int, int>> pos;
    int x = gap, y = gap, rowH = 0, width = 0;
    for (const auto& p : pieces) {
        if (x + p.w + gap > maxW && x > gap) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        pos.emplace_back(x, y);
        x += p.w + gap;
        rowH = std::max(rowH, p.h);
        width = std::max(width, x);
    }
    int height = y + rowH + gap;
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(width * scale)),
                                         int(std::ceil(height * scale)));
    cairo_t* cr = cairo_create(s);
    checker(cr, int(width * scale) + 8, int(height * scale) + 8);
    cairo_scale(cr, scale, scale);
    for (size_t i = 0; i < pieces.size(); ++i) {
        cairo_set_source_surface(cr, images[i], pos[i].first, pos[i].second);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 scale >= 2 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [SCALE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    const std::string only = argc > 3 ? std::string(",") + argv[3] + "," : "";
    std::filesystem::create_directories(out);
    struct Group {
        const char* name;
        std::vector<artgen::Piece> pieces;
        int maxW;
    };
    Group groups[] = {{"navigation", artgen::navigationPieces(), 900},
                      {"backgrounds", artgen::backgrounds(), 2100},
                      {"pictures", artgen::singlePictures(), 2100}};
    for (auto& g : groups) {
        std::vector<cairo_surface_t*> images;
        if (!only.empty())
            std::erase_if(g.pieces, [&](const artgen::Piece& p) {
                return only.find("," + p.name + ",") == std::string::npos;
            });
        for (const auto& p : g.pieces) {
            images.push_back(render(p));
            cairo_surface_write_to_png(images.back(), (out / (p.name + ".png")).c_str());
        }
        if (!g.pieces.empty())
            overview(g.pieces, images, (out / (std::string("_") + g.name + ".png")).string(), scale,
                     g.maxW);
        for (auto* s : images)
            cairo_surface_destroy(s);
        std::printf("%s: %zu pieces\n", g.name, g.pieces.size());
    }
    return 0;
}
