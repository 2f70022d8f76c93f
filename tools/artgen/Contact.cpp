#include "Contact.h"

#include "CatShape.h"
#include "Catalogue.h"
#include "Fur.h"
#include "Style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace artgen {

namespace {

namespace fs = std::filesystem;

void label(cairo_t* cr, double x, double y, const std::string& text, double size = 13,
           const Rgb& c = style::kOutline) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    setColor(cr, c);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}

// The layers from the bottom up, as the contact sheets stack them.
const char* const kStack[] = {"tail",      "body", "chest", "tattoo", "ear",      "mouth",
                              "mouthline", "eye",  "shoe",  "collar", "sunglass", "hat"};

bool isFur(const std::string& layer) {
    return layer == "tail" || layer == "body" || layer == "ear" || layer == "mouth";
}

// The cat as the figure shows it: one index per family (-1 for none), fur through `fur`.
struct Look {
    std::map<std::string, int> pick{
        {"ear", 0}, {"mouth", 0}, {"mouthline", 0}, {"eye", 0}, {"tail", 0}};
};

// Pastes `src` at (x, y), squeezed `narrower` pixels narrower as the game's layer does.
void blitNarrowed(cairo_surface_t* dst, cairo_surface_t* src, int x, int y, int narrower) {
    const int w = surfaceWidth(src);
    if (narrower <= 0 || narrower >= w) {
        blit(dst, src, x, y);
        return;
    }
    drawOn(dst, [&](cairo_t* cr) {
        cairo_translate(cr, x, y);
        cairo_scale(cr, static_cast<double>(w - narrower) / w, 1.0);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
}

Surface composeCat(const Atlas& atlas, const Look& look, const ui::ColorMatrix& fur) {
    Surface canvas = newSurface(cat::kHolderW, cat::kHolderH);
    for (const char* layer : kStack) {
        const std::string name = layer;
        cairo_surface_t* pic = nullptr;
        cairo_surface_t* detail = nullptr;
        int x = 0, y = 0, narrower = 0;
        if (name == "body") {
            pic = atlas.pictures.at("Body").get();
            detail = atlas.pictures.at(detailName("Body")).get();
        } else {
            auto it = look.pick.find(name);
            if (it == look.pick.end() || it->second < 0) continue;
            const DrawnItem& item = atlas.items.at(name).at(it->second);
            pic = item.picture.get();
            detail = item.detail.get();
            // The accessories screen moves sunglasses and tattoos from their anchor every
            // time one is put on, and squeezes a tattoo narrower: the worn grids show them
            // the same way, so they show each item where the player will see it.
            const Placement shown = panelPlacement(name);
            x = item.x + shown.dx;
            y = item.y + shown.dy;
            narrower = shown.narrower;
        }
        Surface f = isFur(name) ? filtered(pic, fur) : nullptr;
        blitNarrowed(canvas.get(), f ? f.get() : pic, x, y, narrower);
        // A fur layer's outlines and inner ears lie over its coat in their own colours.
        if (detail) blitNarrowed(canvas.get(), detail, x, y, narrower);
    }
    return canvas;
}

// A grid of cells, each a scaled cat with a caption.
class Grid {
  public:
    // Each cell shows the part `view` of the holder's space, scaled.
    Grid(int count, int columns, double scale, Box view = {0, 0, cat::kHolderW, cat::kHolderH})
        : columns_(columns), scale_(scale), view_(view),
          cellW_(static_cast<int>(view.w * scale) + 8),
          cellH_(static_cast<int>(view.h * scale) + 24),
          surface_(newSurface(columns * cellW_, ((count + columns - 1) / columns) * cellH_)) {
        drawOn(surface_.get(), [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
            cairo_paint(cr);
        });
    }
    void put(int i, cairo_surface_t* pic, const std::string& caption) {
        const double x = (i % columns_) * cellW_ + 4, y = (i / columns_) * cellH_ + 4;
        drawOn(surface_.get(), [&](cairo_t* cr) {
            cairo_rectangle(cr, x, y, view_.w * scale_, view_.h * scale_);
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale_, scale_);
            cairo_set_source_surface(cr, pic, -view_.x, -view_.y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_identity_matrix(cr);
            cairo_reset_clip(cr);
            label(cr, x, y + cellH_ - 12, caption, 12);
        });
    }
    cairo_surface_t* get() { return surface_.get(); }

  private:
    int columns_;
    double scale_;
    Box view_;
    int cellW_, cellH_;
    Surface surface_;
};

void sheetWithRegions(const Atlas& atlas, const std::string& sheet, const std::string& file) {
    cairo_surface_t* s = atlas.sheets.at(sheet).get();
    Surface out = newSurface(surfaceWidth(s), surfaceHeight(s));
    drawOn(out.get(), [&](cairo_t* cr) {
        // A checkerboard shows what is transparent.
        for (int y = 0; y < surfaceHeight(s); y += 16)
            for (int x = 0; x < surfaceWidth(s); x += 16) {
                const bool dark = ((x + y) / 16) % 2;
                cairo_set_source_rgb(cr, dark ? 0.82 : 0.92, dark ? 0.82 : 0.92,
                                     dark ? 0.85 : 0.95);
                cairo_rectangle(cr, x, y, 16, 16);
                cairo_fill(cr);
            }
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        for (const auto& [name, r] : atlas.regions) {
            if (r.sheet != sheet) continue;
            cairo_rectangle(cr, r.box.x + 0.5, r.box.y + 0.5, r.box.w - 1, r.box.h - 1);
            cairo_set_source_rgba(cr, 0.9, 0.1, 0.2, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            label(cr, r.box.x + 2, r.box.y + 10, name, 9, Rgb{0.1, 0.1, 0.6, 1});
        }
    });
    writePng(out.get(), file);
}

// The thumbnails as the panel shows them, twice their size: each on a slice of the panel's
// translucent strip over a scene background, the fur ones in the default fur colour. Each
// family starts a row of its own.
void panelThumbnails(const Atlas& atlas, const std::string& file) {
    constexpr int kCellW = 70, kCellH = 62, kZoom = 2;
    constexpr size_t kColumns = 10;
    // Each row of thumbnails, with the fur palette row it is shown in (-1: its own colours).
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    size_t columns = 0;
    for (const ItemFamily& family : itemFamilies()) {
        if (!family.thumbnails) continue;
        // Fur thumbnails in the default colour, the darkest and a pale one, where they are
        // most at risk of melting into the strip.
        for (int furRow : family.fur ? std::vector<int>{0, 21, 7} : std::vector<int>{-1})
            // A long family wraps onto several rows, so the sheet stays easy to look at.
            for (size_t j = 0; atlas.regions.count("icon_" + family.prefix + std::to_string(j));
                 ++j) {
                if (j % kColumns == 0) rows.emplace_back(furRow, std::vector<std::string>{});
                rows.back().second.push_back("icon_" + family.prefix + std::to_string(j));
                columns = std::max(columns, rows.back().second.size());
            }
    }
    const Region& panel = atlas.regions.at("categoryPanel");
    Surface strip = cropSurface(atlas.sheets.at("navigation").get(),
                                {panel.box.x, panel.box.y, panel.box.w, kCellH});
    Surface out = newSurface(static_cast<int>(columns) * kCellW * kZoom,
                             static_cast<int>(rows.size()) * kCellH * kZoom);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].second.size(); ++c) {
            const Region& icon = atlas.regions.at(rows[r].second[c]);
            Surface pic = cropSurface(atlas.sheets.at(icon.sheet).get(), icon.box);
            if (rows[r].first >= 0) {
                pic = filtered(pic.get(), furMatrix(kFurPalette[rows[r].first]));
                Surface detail =
                    cropSurface(atlas.sheets.at(detailName(icon.sheet)).get(), icon.box);
                blit(pic.get(), detail.get(), 0, 0);
            }
            drawOn(out.get(), [&](cairo_t* cr) {
                cairo_scale(cr, kZoom, kZoom);
                cairo_translate(cr, static_cast<double>(c * kCellW),
                                static_cast<double>(r * kCellH));
                cairo_rectangle(cr, 0, 0, kCellW, kCellH);
                cairo_clip(cr);
                cairo_set_source_surface(cr, atlas.pictures.at("background0").get(), -100.0 - c * 7,
                                         -200);
                cairo_paint(cr);
                cairo_set_source_surface(cr, strip.get(), (kCellW - panel.box.w) / 2.0, 0);
                cairo_paint(cr);
                cairo_set_source_surface(cr, pic.get(), (kCellW - icon.box.w) / 2.0,
                                         (kCellH - icon.box.h) / 2.0);
                cairo_paint(cr);
            });
        }
    writePng(out.get(), file);
}

} // namespace

// The 1x picture stretched to the dense one's size as a screen of that density would show
// it, beside the dense picture itself, each labelled.
void sideBySide(cairo_surface_t* base, cairo_surface_t* dense, const std::string& path) {
    const int w = surfaceWidth(dense), h = surfaceHeight(dense), gap = 16, top = 24;
    Surface out = newSurface(2 * w + gap, h + top);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, top);
        cairo_scale(cr, static_cast<double>(w) / surfaceWidth(base),
                    static_cast<double>(h) / surfaceHeight(base));
        cairo_set_source_surface(cr, base, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_surface(cr, dense, w + gap, top);
        cairo_paint(cr);
    });
    drawOn(out.get(), [&](cairo_t* cr) {
        label(cr, 4, 17, "1x stretched");
        label(cr, w + gap + 4, 17, std::to_string(w / std::max(1, surfaceWidth(base))) + "x drawn");
    });
    writePng(out.get(), path);
}

void writeContactSheets(const Atlas& atlas, const std::string& dir, const Atlas& dense) {
    fs::create_directories(dir);
    auto path = [&](const std::string& name) { return (fs::path(dir) / (name + ".png")).string(); };

    for (const auto& [sheet, s] : atlas.sheets)
        sideBySide(s.get(), dense.sheets.at(sheet).get(), path("density_sheet_" + sheet));
    for (const auto& [name, s] : atlas.pictures)
        sideBySide(s.get(), dense.pictures.at(name).get(), path("density_picture_" + name));

    for (const auto& [sheet, s] : atlas.sheets)
        sheetWithRegions(atlas, sheet, path("sheet_" + sheet));
    panelThumbnails(atlas, path("panel_icons"));

    const ui::ColorMatrix defaultFur = furMatrix(kFurPalette[0]);
    {
        Surface c = composeCat(atlas, Look{}, defaultFur);
        Surface bg = newSurface(cat::kHolderW, cat::kHolderH);
        blit(bg.get(), atlas.pictures.at("background0").get(), 0, 0);
        Surface framed = newSurface(cat::kHolderW * 2, cat::kHolderH);
        drawOn(framed.get(), [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
            cairo_paint(cr);
            cairo_set_source_surface(cr, c.get(), 0, 0);
            cairo_paint(cr);
            cairo_rectangle(cr, cat::kHolderW, 0, cat::kHolderW, cat::kHolderH);
            cairo_clip(cr);
            cairo_set_source_surface(cr, atlas.pictures.at("background0").get(), 0, 0);
            cairo_paint(cr);
            cairo_set_source_surface(cr, c.get(), cat::kHolderW, 0);
            cairo_paint(cr);
        });
        writePng(framed.get(), path("cat_default"));
    }

    for (const auto& [family, items] : atlas.items) {
        // Faces and tattoos are small: show them close up.
        const bool face =
            family == "eye" || family == "mouth" || family == "mouthline" || family == "sunglass";
        Grid grid = face ? Grid(static_cast<int>(items.size()), 6, 0.9, {96, 90, 230, 200})
                    : family == "tattoo"
                        ? Grid(static_cast<int>(items.size()), 10, 1.0, {200, 270, 130, 170})
                        : Grid(static_cast<int>(items.size()), 6, 0.5);
        for (size_t i = 0; i < items.size(); ++i) {
            Look look;
            look.pick[family] = static_cast<int>(i);
            if (family == "mouth" || family == "mouthline") {
                look.pick["mouth"] = static_cast<int>(i);
                look.pick["mouthline"] = static_cast<int>(i);
            }
            Surface c = composeCat(atlas, look, defaultFur);
            grid.put(static_cast<int>(i), c.get(), items[i].name);
        }
        writePng(grid.get(), path("wear_" + family));
    }

    {
        Grid grid(39, 8, 0.42);
        for (int i = 0; i < 39; ++i) {
            Surface c = composeCat(atlas, Look{}, furMatrix(kFurPalette[i]));
            grid.put(i, c.get(), "row " + std::to_string(i));
        }
        writePng(grid.get(), path("fur_palette"));
    }
    {
        // The fur thumbnails of the colour panel, larger than life.
        const Region& r = atlas.regions.at("icon_body");
        Surface icon = cropSurface(atlas.sheets.at("icons").get(), r.box);
        Surface out = newSurface(8 * (r.box.w * 2 + 6), 5 * (r.box.h * 2 + 6));
        drawOn(out.get(), [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
            cairo_paint(cr);
        });
        for (int i = 0; i < 39; ++i) {
            Surface f = filtered(icon.get(), furMatrix(kFurPalette[i]));
            drawOn(out.get(), [&](cairo_t* cr) {
                cairo_translate(cr, (i % 8) * (r.box.w * 2 + 6) + 3,
                                (i / 8) * (r.box.h * 2 + 6) + 3);
                cairo_scale(cr, 2, 2);
                cairo_set_source_surface(cr, f.get(), 0, 0);
                cairo_paint(cr);
            });
        }
        writePng(out.get(), path("fur_icons"));
    }
}

} // namespace artgen
