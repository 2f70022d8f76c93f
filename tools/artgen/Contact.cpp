#include "Contact.h"

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"
#include "ui/Color.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace artgen {

const FurRow kFurPalette[39] = {
    {-1, 14, 29, 23},   {14, 10, -44, 11},  {34, -14, -54, 12}, {4, 25, -98, -13},  {-2, 14, -18, 20},
    {0, 0, 0, 0},       {55, 1, 80, -7},    {65, 1, 143, 13},   {61, 6, 84, 11},    {19, 6, 61, 7},
    {41, -6, -71, 19},  {43, -8, -93, -3},  {43, -8, 61, 21},   {56, 1, 90, 12},    {55, -2, 176, -19},
    {-10, 20, -65, 4},  {24, 10, 32, 50},   {7, 0, 9, 33},      {-8, -17, -75, 46}, {-44, 12, 37, 56},
    {-45, 14, -40, 33}, {-100, -65, -180, -100}, {-33, 14, -115, 33}, {10, 34, 158, 33}, {0, 39, 88, 33},
    {-15, 5, 47, 51},   {-79, 29, -78, 31}, {0, 40, 0, -100},   {-40, -9, 7, 64},   {-21, 53, 124, 64},
    {-21, 73, -151, 27}, {13, 23, -27, -69}, {17, 19, -88, -57}, {5, -5, -22, 17},  {0, 29, 88, 65},
    {-58, 20, -40, 33}, {23, 33, 143, 0},   {-25, 13, 22, 34},  {8, 33, 78, 61},
};

namespace {

namespace fs = std::filesystem;

// A copy of s through the colour matrix, as the game's renderer filters a fur layer.
Surface filtered(cairo_surface_t* s, const ui::ColorMatrix& m) {
    Surface out = newSurface(surfaceWidth(s), surfaceHeight(s));
    cairo_surface_flush(s);
    const int w = surfaceWidth(s), h = surfaceHeight(s);
    const int sstride = cairo_image_surface_get_stride(s), dstride = cairo_image_surface_get_stride(out.get());
    const unsigned char* src = cairo_image_surface_get_data(s);
    unsigned char* dst = cairo_image_surface_get_data(out.get());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + y * sstride);
        auto* o = reinterpret_cast<uint32_t*>(dst + y * dstride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x], a = p >> 24;
            if (a == 0) {
                o[x] = 0;
                continue;
            }
            auto un = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
            const uint32_t straight = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            const uint32_t q = m.apply(straight), qa = q >> 24;
            auto pre = [&](int shift) { return (((q >> shift) & 0xFF) * qa + 127) / 255; };
            o[x] = (qa << 24) | (pre(16) << 16) | (pre(8) << 8) | pre(0);
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

ui::ColorMatrix furMatrix(const FurRow& r) { return ui::ColorMatrix::adjustColor(r.brightness, r.contrast, r.hue, r.saturation); }

void label(cairo_t* cr, double x, double y, const std::string& text, double size = 13, const Rgb& c = style::kOutline) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    setColor(cr, c);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}

// The layers from the bottom up, as the contact sheets stack them.
const char* const kStack[] = {"tail", "body", "chest", "tattoo", "ear", "mouth", "mouthline", "eye",
                              "shoe", "collar", "sunglass", "hat"};

bool isFur(const std::string& layer) {
    return layer == "tail" || layer == "body" || layer == "ear" || layer == "mouth";
}

// The cat as the figure shows it: one index per family (-1 for none), fur through `fur`.
struct Look {
    std::map<std::string, int> pick{{"ear", 0}, {"mouth", 0}, {"mouthline", 0}, {"eye", 0}, {"tail", 0}};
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
        int x = 0, y = 0, narrower = 0;
        if (name == "body") {
            pic = atlas.pictures.at("Body").get();
        } else {
            auto it = look.pick.find(name);
            if (it == look.pick.end() || it->second < 0)
                continue;
            const DrawnItem& item = atlas.items.at(name).at(it->second);
            pic = item.picture.get();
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
    }
    return canvas;
}

// A grid of cells, each a scaled cat with a caption.
class Grid {
public:
    // Each cell shows the part `view` of the holder's space, scaled.
    Grid(int count, int columns, double scale, Box view = {0, 0, cat::kHolderW, cat::kHolderH})
        : columns_(columns), scale_(scale), view_(view), cellW_(static_cast<int>(view.w * scale) + 8),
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
                cairo_set_source_rgb(cr, dark ? 0.82 : 0.92, dark ? 0.82 : 0.92, dark ? 0.85 : 0.95);
                cairo_rectangle(cr, x, y, 16, 16);
                cairo_fill(cr);
            }
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        for (const auto& [name, r] : atlas.regions) {
            if (r.sheet != sheet)
                continue;
            cairo_rectangle(cr, r.box.x + 0.5, r.box.y + 0.5, r.box.w - 1, r.box.h - 1);
            cairo_set_source_rgba(cr, 0.9, 0.1, 0.2, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            label(cr, r.box.x + 2, r.box.y + 10, name, 9, Rgb{0.1, 0.1, 0.6, 1});
        }
    });
    writePng(out.get(), file);
}

} // namespace

void writeContactSheets(const Atlas& atlas, const std::string& dir) {
    fs::create_directories(dir);
    auto path = [&](const std::string& name) { return (fs::path(dir) / (name + ".png")).string(); };

    for (const auto& [sheet, s] : atlas.sheets)
        sheetWithRegions(atlas, sheet, path("sheet_" + sheet));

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
        const bool face = family == "eye" || family == "mouth" || family == "mouthline" || family == "sunglass";
        Grid grid = face                  ? Grid(static_cast<int>(items.size()), 6, 0.9, {96, 90, 230, 200})
                    : family == "tattoo" ? Grid(static_cast<int>(items.size()), 10, 1.0, {200, 270, 130, 170})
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
                cairo_translate(cr, (i % 8) * (r.box.w * 2 + 6) + 3, (i / 8) * (r.box.h * 2 + 6) + 3);
                cairo_scale(cr, 2, 2);
                cairo_set_source_surface(cr, f.get(), 0, 0);
                cairo_paint(cr);
            });
        }
        writePng(out.get(), path("fur_icons"));
    }
}

} // namespace artgen
