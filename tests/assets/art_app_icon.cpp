// The application icon in the build's asset folder: one PNG for every desktop size, each
// exactly that size, a tile that fills the middle with see-through rounded corners, and the
// cat's face on it.

#include "AppIcon.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Png {
    cairo_surface_t* s;
    explicit Png(const std::string& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    uint32_t at(int x, int y) const {
        cairo_surface_flush(s);
        const unsigned char* row =
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    int alpha(int x, int y) const { return int(at(x, y) >> 24); }
    // The darkest pixel of the icon, by its brightest channel.
    int darkest() const {
        int dark = 255;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const uint32_t p = at(x, y);
                if ((p >> 24) < 255) continue;
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                dark = std::min(dark, std::max({r, g, b}));
            }
        return dark;
    }
};

TEST(AppIcon, EverySizeIsThereDrawnForItsSize) {
    for (int size : artgen::kAppIconSizes) {
        const std::string path =
            std::string(MIMBLET_ASSET_DIR) + "/icons/mimblet-" + std::to_string(size) + ".png";
        Png png(path);
        ASSERT_TRUE(png.ok()) << path;
        EXPECT_EQ(png.width(), size) << path;
        EXPECT_EQ(png.height(), size) << path;
        EXPECT_EQ(png.alpha(0, 0), 0) << path << ": the corner is outside the rounded tile";
        EXPECT_EQ(png.alpha(size / 2, size / 2), 255) << path;
        EXPECT_EQ(png.alpha(size / 2, size / 10), 255) << path << ": the tile reaches the top";
        // The face is drawn at every size: its dark eyes are there, not only the tile.
        EXPECT_LT(png.darkest(), 90) << path;
    }
}

} // namespace
