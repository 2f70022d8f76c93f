// Checks on the interface pictures as drawn, before any packing: the colour chart gives the
// editor every colour it promises, no piece is cut off at its own edges, and no two pieces
// share a name (pictures are written as files by name, so a twin would overwrite one).

#include "UiArt.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using artgen::Piece;

// A rendered piece, read back as straight-alpha 0xAARRGGBB.
class Rendered {
  public:
    explicit Rendered(const Piece& p)
        : w_(p.w), h_(p.h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h),
                                     cairo_surface_destroy) {
        cairo_t* cr = cairo_create(surface_.get());
        p.draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_.get());
    }
    int w() const { return w_; }
    int h() const { return h_; }
    uint32_t at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const int stride = cairo_image_surface_get_stride(surface_.get());
        uint32_t px = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        uint32_t a = px >> 24;
        if (a == 0 || a == 255) return px;
        auto un = [&](int shift) { return (((px >> shift) & 0xFF) * 255 + a / 2) / a; };
        return (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
    }

  private:
    int w_, h_;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

const Piece& find(const std::vector<Piece>& pieces, const std::string& name) {
    for (const auto& p : pieces)
        if (p.name == name) return p;
    throw std::runtime_error("no piece " + name);
}

TEST(ArtUiChart, OffersBlackWhiteAndThePrimariesOnAnOpaqueChart) {
    const auto pictures = artgen::singlePictures();
    const Rendered chart(find(pictures, "spectrumChart"));
    std::set<uint32_t> colours;
    for (int y = 0; y < chart.h(); ++y)
        for (int x = 0; x < chart.w(); ++x) {
            uint32_t px = chart.at(x, y);
            ASSERT_EQ(px >> 24, 0xFFu) << "transparent pixel at " << x << "," << y;
            colours.insert(px & 0xFFFFFF);
        }
    for (uint32_t wanted :
         {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu})
        EXPECT_TRUE(colours.count(wanted)) << std::hex << "missing colour 0x" << wanted;
    // A hue chart, not a handful of swatches.
    EXPECT_GT(colours.size(), 5000u);
}

TEST(ArtUiChart, GreyRowRunsFromBlackToWhiteInFlatCells) {
    const auto pictures = artgen::singlePictures();
    const Rendered chart(find(pictures, "spectrumChart"));
    const int y = chart.h() - 1;
    EXPECT_EQ(chart.at(0, y) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(chart.at(chart.w() - 1, y) & 0xFFFFFF, 0xFFFFFFu);
    uint32_t previous = 0;
    for (int x = 0; x < chart.w(); ++x) {
        uint32_t rgb = chart.at(x, y) & 0xFFFFFF;
        uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        ASSERT_TRUE(r == g && g == b) << "not grey at x " << x;
        ASSERT_GE(r, previous) << "greys go darker at x " << x;
        previous = r;
        // A cell is flat from top to bottom, so a pick a pixel higher gives the same grey.
        ASSERT_EQ(chart.at(x, y - 8) & 0xFFFFFF, rgb) << "grey cell not flat at x " << x;
    }
}

// Outlines that run off a piece's edge are cut flat by the packer's rectangle; a solid dark
// pixel on the outermost row or column is the sign of it.
TEST(ArtUiPieces, NoOutlineIsCutAtTheEdge) {
    std::vector<Piece> pieces = artgen::navigationPieces();
    // Of the single pictures, the ones that are not meant to fill their whole rectangle.
    const auto pictures = artgen::singlePictures();
    for (const char* name :
         {"greyX", "check_box_on", "check_box_off", "textPanelBg", "photoPanelBg", "popUp",
          "start_page_title", "start_page_cat", "circle", "imgNoIcon", "Left_ON", "Left_OFF",
          "Right_ON", "Right_OFF", "btnX"})
        pieces.push_back(find(pictures, name));
    for (const auto& p : pieces) {
        const Rendered r(p);
        int cut = 0;
        auto check = [&](int x, int y) {
            uint32_t px = r.at(x, y);
            uint32_t lum = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
            if ((px >> 24) > 230 && lum < 3 * 90) ++cut;
        };
        for (int x = 0; x < r.w(); ++x) {
            check(x, 0);
            check(x, r.h() - 1);
        }
        for (int y = 0; y < r.h(); ++y) {
            check(0, y);
            check(r.w() - 1, y);
        }
        EXPECT_EQ(cut, 0) << p.name << " has its outline cut at the edge";
    }
}

// The hue, in degrees, that most of a piece's strongly coloured opaque pixels share.
int dominantHue(const Rendered& r) {
    std::vector<int> votes(36, 0);
    for (int y = 0; y < r.h(); ++y)
        for (int x = 0; x < r.w(); ++x) {
            const uint32_t px = r.at(x, y);
            if ((px >> 24) < 250) continue;
            const int red = (px >> 16) & 0xFF, green = (px >> 8) & 0xFF, blue = px & 0xFF;
            const int hi = std::max({red, green, blue}), lo = std::min({red, green, blue});
            if (hi - lo < 60) continue; // outline, letters, sheen
            double h = hi == red     ? 60.0 * (green - blue) / (hi - lo)
                       : hi == green ? 120.0 + 60.0 * (blue - red) / (hi - lo)
                                     : 240.0 + 60.0 * (red - green) / (hi - lo);
            if (h < 0) h += 360;
            ++votes[int(h / 10) % 36];
        }
    return int(std::max_element(votes.begin(), votes.end()) - votes.begin()) * 10 + 5;
}

TEST(ArtUiPieces, TheAnswerThatDestroysIsTheWarningColour) {
    // Yes deletes a photo or resets the cat: red to orange. No keeps everything: green to blue.
    const auto pieces = artgen::navigationPieces();
    const int yes = dominantHue(Rendered(find(pieces, "btnYes")));
    const int no = dominantHue(Rendered(find(pieces, "btnNo")));
    EXPECT_TRUE(yes < 40 || yes > 340) << "Yes is hue " << yes;
    EXPECT_TRUE(no > 90 && no < 230) << "No is hue " << no;
}

TEST(ArtUiPieces, NamesAreUniqueAndEveryPieceDrawsSomething) {
    std::set<std::string> names;
    for (const auto& group :
         {artgen::navigationPieces(), artgen::backgrounds(), artgen::singlePictures()})
        for (const auto& p : group) {
            EXPECT_TRUE(names.insert(p.name).second) << "two pieces named " << p.name;
            ASSERT_GT(p.w, 0);
            ASSERT_GT(p.h, 0);
            const Rendered r(p);
            // The centre area of every piece is painted (no piece is left blank by mistake).
            int painted = 0;
            for (int y = r.h() / 4; y < r.h() * 3 / 4; ++y)
                for (int x = r.w() / 4; x < r.w() * 3 / 4; ++x)
                    painted += (r.at(x, y) >> 24) > 0;
            EXPECT_GT(painted, 0) << p.name << " is blank";
        }
    EXPECT_TRUE(names.count("SplashScreenImage"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(names.count("background" + std::to_string(i)));
}

} // namespace
