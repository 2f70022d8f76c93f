// The atlas manifest against the catalogue the game is built on: every region the game looks
// up by name exists with the size its screen was laid out for, thumbnails fit the panel,
// regions are where the manifest says on sheets of the size it says, and every item sits on
// the cat.

#include "CatShape.h"
#include "Catalogue.h"
#include "Fur.h"
#include "Raster.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = MIMBLET_ASSET_DIR;

const json& manifest() {
    static const json m = [] {
        std::ifstream in(kAssets / "atlas.json");
        return in ? json::parse(in) : json();
    }();
    return m;
}

struct Rect {
    int x, y, w, h;
};

Rect rectOf(const json& r) {
    return {r.at("x").get<int>(), r.at("y").get<int>(), r.at("w").get<int>(), r.at("h").get<int>()};
}

class Manifest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(manifest().is_object()) << "no readable atlas.json in " << kAssets;
    }
    const json& regions() const { return manifest().at("regions"); }
    bool has(const std::string& name) const { return regions().contains(name); }
};

struct ItemFamilyCase {
    const char* prefix;
    const char* sheet;
    int count, minW, maxW, minH, maxH;
};

const ItemFamilyCase kItemFamilies[] = {
    {"ear", "ears", 18, 114, 348, 82, 196},
    {"mouth", "mouths", 9, 148, 154, 54, 84},
    {"mouthline", "mouthlines", 9, 86, 88, 54, 74},
    {"eye", "eyes", 18, 54, 92, 26, 48},
    {"chest", "chests", 6, 82, 84, 166, 166},
    {"tail", "tails", 23, 24, 144, 38, 202},
    {"hat", "hats", 29, 80, 280, 58, 246},
    {"tattoo", "tattoos", 20, 24, 36, 32, 108},
    {"collar", "collars", 54, 42, 126, 20, 142},
    {"sunglass", "sunglasses", 15, 50, 154, 42, 130},
    {"shoe", "shoes", 27, 218, 230, 84, 104},
};

TEST_F(Manifest, ItemFamiliesHaveTheirCountsSheetsSizesAndAnchors) {
    for (const auto& f : kItemFamilies) {
        SCOPED_TRACE(f.prefix);
        for (int j = 0; j < f.count; ++j) {
            const std::string name = f.prefix + std::to_string(j);
            ASSERT_TRUE(has(name)) << name;
            const json& r = regions().at(name);
            EXPECT_EQ(r.at("sheet"), f.sheet) << name;
            const Rect b = rectOf(r);
            EXPECT_TRUE(b.w >= f.minW && b.w <= f.maxW && b.h >= f.minH && b.h <= f.maxH)
                << name << " is " << b.w << " x " << b.h;
            ASSERT_TRUE(r.contains("anchor")) << name;
            EXPECT_EQ(r.at("anchor").size(), 2u) << name;
        }
        EXPECT_FALSE(has(f.prefix + std::to_string(f.count))) << "one " << f.prefix << " too many";
    }
}

TEST_F(Manifest, ThumbnailsShowTheirItemScaledToFitThePanel) {
    for (const auto& f : kItemFamilies) {
        const std::string prefix = f.prefix;
        const std::string icon = "icon_" + prefix;
        if (prefix == "mouthline") {
            EXPECT_FALSE(has("icon_mouthline0")) << "mouth lines have no thumbnails";
            continue;
        }
        for (int j = 0; j < f.count; ++j) {
            const std::string name = icon + std::to_string(j);
            ASSERT_TRUE(has(name)) << name;
            const json& r = regions().at(name);
            EXPECT_EQ(r.at("sheet"), "icons");
            EXPECT_FALSE(r.contains("anchor")) << name;
            const Rect t = rectOf(r), item = rectOf(regions().at(prefix + std::to_string(j)));
            EXPECT_LE(t.w, 56) << name;
            EXPECT_LE(t.h, 54) << name;
            // Scaled to fit: one side touches the limit, and the shape is the item's own
            // (so icon j shows item j, not a neighbour of another shape).
            EXPECT_TRUE(t.w == 56 || t.h == 54) << name << " is " << t.w << " x " << t.h;
            // A chest pattern is shown on the belly round it, so its thumbnail fills the cell.
            if (prefix == "chest") {
                EXPECT_TRUE(t.w == 56 && t.h == 54) << name << " is " << t.w << " x " << t.h;
                continue;
            }
            EXPECT_NEAR(static_cast<double>(t.w) / t.h, static_cast<double>(item.w) / item.h,
                        static_cast<double>(item.w) / item.h * 0.08 + 0.04)
                << name;
        }
        EXPECT_FALSE(has(icon + std::to_string(f.count)));
    }
    for (int j = 0; j < 10; ++j) {
        const std::string name = "icon_background" + std::to_string(j);
        ASSERT_TRUE(has(name)) << name;
        const Rect t = rectOf(regions().at(name));
        EXPECT_EQ(t.w, 56);
        EXPECT_EQ(t.h, 56);
    }
    EXPECT_FALSE(has("icon_background10"));
    ASSERT_TRUE(has("icon_body"));
    EXPECT_EQ(rectOf(regions().at("icon_body")).w, 48);
    EXPECT_EQ(rectOf(regions().at("icon_body")).h, 42);
}

TEST_F(Manifest, NavigationFacesHaveTheirExactSizes) {
    struct Group {
        std::vector<std::string> names;
        int w, h;
    };
    const char* categories[] = {"Cat", "Ears",   "Mouth",  "Eye",        "Chest", "Tail",
                                "Hat", "Tattoo", "Collar", "Sunglasses", "Shoes", "Background"};
    Group on{{}, 62, 64}, off{{}, 62, 62};
    for (const char* c : categories) {
        on.names.push_back(std::string("btn") + c + "On");
        off.names.push_back(std::string("btn") + c + "Off");
    }
    const std::vector<Group> groups = {
        on,
        off,
        {{"categoryPanel"}, 70, 383},
        {{"btnPrevious", "btnNext"}, 66, 51},
        {{"btnText", "btnPhoto"}, 62, 62},
        {{"btnStartOver"}, 146, 51},
        {{"btnStart", "btnGallery", "btnMoregames"}, 190, 60},
        {{"btnYes", "btnNo", "btnDone", "btnCancel"}, 118, 58},
        {{"btnFxOn", "btnFxOff", "btnMusicOn", "btnMusicOff", "btnReset"}, 48, 48},
        {{"btnFavorite", "btnFacebook", "btnMail", "btnDelete"}, 48, 48},
        {{"btnClose"}, 34, 33},
        {{"btnChoice"}, 340, 44},
        {{"bubble1"}, 190, 173},
        {{"bubble2"}, 210, 197},
        {{"bubble3"}, 208, 177},
        {{"bubble4"}, 246, 223},
    };
    size_t count = 0;
    for (const auto& g : groups)
        for (const auto& name : g.names) {
            ++count;
            ASSERT_TRUE(has(name)) << name;
            const json& r = regions().at(name);
            EXPECT_EQ(r.at("sheet"), "navigation") << name;
            EXPECT_EQ(rectOf(r).w, g.w) << name;
            EXPECT_EQ(rectOf(r).h, g.h) << name;
            EXPECT_FALSE(r.contains("anchor")) << name;
        }
    EXPECT_EQ(count, 47u + 4u + 1u)
        << "46 faces, the panel, four bubbles and the gate's answer pill";
    EXPECT_FALSE(has("bubble0")) << "bubbles count from 1";
    EXPECT_FALSE(has("bubble5"));
    for (const char* c : categories)
        EXPECT_EQ(rectOf(regions().at(std::string("btn") + c + "On")).h,
                  rectOf(regions().at(std::string("btn") + c + "Off")).h + 2)
            << c;
}

TEST_F(Manifest, HoldsExactlyTheCatalogueRegions) {
    std::set<std::string> expected;
    for (const auto& f : kItemFamilies)
        for (int j = 0; j < f.count; ++j) {
            expected.insert(f.prefix + std::to_string(j));
            if (std::string(f.prefix) != "mouthline")
                expected.insert(std::string("icon_") + f.prefix + std::to_string(j));
        }
    for (int j = 0; j < 10; ++j)
        expected.insert("icon_background" + std::to_string(j));
    expected.insert("icon_body");
    // Each button with a word has a face of its own in every language besides English.
    const char* wordButtons[] = {"btnStartOver", "btnStart", "btnGallery", "btnMoregames",
                                 "btnYes",       "btnNo",    "btnDone",    "btnCancel"};
    for (const char* button : wordButtons)
        for (const char* language : {"de", "es", "fr", "pt"})
            EXPECT_TRUE(has(std::string(button) + "." + language)) << button << " in " << language;
    // They lie on a sheet of their language, which a game in another language never loads.
    size_t navigation = 0, languageFaces = 0;
    for (const auto& [name, r] : regions().items()) {
        const std::string sheet = r.at("sheet");
        if (sheet == "navigation") {
            ++navigation;
        } else if (sheet.rfind("words-", 0) == 0) {
            ++languageFaces;
            EXPECT_EQ(name.substr(name.find('.') + 1), sheet.substr(6)) << name << " on " << sheet;
        } else {
            EXPECT_TRUE(expected.count(name)) << "unexpected region " << name;
        }
    }
    for (const auto& name : expected)
        EXPECT_TRUE(has(name)) << "missing " << name;
    EXPECT_EQ(navigation, 57u);
    EXPECT_EQ(languageFaces, std::size(wordButtons) * 4);
    EXPECT_EQ(regions().size(), 515u + languageFaces);
}

TEST_F(Manifest, RegionsLieInsideTheirSheetWithoutOverlapping) {
    std::map<std::string, std::vector<std::pair<std::string, Rect>>> bySheet;
    for (const auto& [name, r] : regions().items()) {
        const std::string sheet = r.at("sheet");
        ASSERT_TRUE(manifest().at("sheets").contains(sheet))
            << name << " on unknown sheet " << sheet;
        const json& s = manifest().at("sheets").at(sheet);
        const Rect b = rectOf(r);
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 &&
                    b.x + b.w <= s.at("w").get<int>() && b.y + b.h <= s.at("h").get<int>())
            << name << " leaves " << sheet;
        bySheet[sheet].emplace_back(name, b);
    }
    // Every sheet holds regions but the fur detail sheets, which share the regions of the
    // fur sheet they lie over.
    for (const auto& [sheet, s] : manifest().at("sheets").items()) {
        const bool detail = sheet.size() > 7 && sheet.compare(sheet.size() - 7, 7, "_detail") == 0;
        EXPECT_EQ(bySheet.count(sheet), detail ? 0u : 1u) << sheet;
    }
    for (const auto& [sheet, list] : bySheet)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t k = i + 1; k < list.size(); ++k) {
                const Rect &a = list[i].second, &b = list[k].second;
                const bool apart =
                    a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart)
                    << list[i].first << " overlaps " << list[k].first << " on " << sheet;
            }
}

TEST_F(Manifest, EveryItemSitsInsideTheHolder) {
    ASSERT_TRUE(manifest().at("pictures").contains("Body"));
    const json& body = manifest().at("pictures").at("Body");
    const int w = body.at("w"), h = body.at("h");
    for (const auto& [name, r] : regions().items()) {
        if (!r.contains("anchor")) continue;
        const int ax = r.at("anchor")[0], ay = r.at("anchor")[1];
        const Rect b = rectOf(r);
        EXPECT_TRUE(ax >= 0 && ay >= 0 && ax + b.w <= w && ay + b.h <= h)
            << name << " at (" << ax << ", " << ay << ") leaves the " << w << " x " << h
            << " holder";
    }
}

TEST_F(Manifest, EachMouthLineSitsOnItsMuzzle) {
    for (int k = 0; k < 9; ++k) {
        const json& m = regions().at("mouth" + std::to_string(k));
        const json& l = regions().at("mouthline" + std::to_string(k));
        const int mx = m.at("anchor")[0], my = m.at("anchor")[1], lx = l.at("anchor")[0],
                  ly = l.at("anchor")[1];
        const Rect mb = rectOf(m), lb = rectOf(l);
        // Centred on each other and overlapping in height: one face, not two.
        EXPECT_NEAR(mx + mb.w / 2.0, lx + lb.w / 2.0, 6.0) << k;
        EXPECT_LT(ly, my + mb.h) << k;
        EXPECT_GT(ly + lb.h, my) << k;
    }
}

// The accessories screen moves a chosen pair of sunglasses 4 right and 15 up from its anchor,
// and a tattoo 2 left and 18 down, squeezed 6 narrower; the other items show at their anchor.
// Wherever the screen puts it, each item must show where it was drawn on the cat.
TEST_F(Manifest, ItemsShowWhereTheyWereDrawn) {
    struct Case {
        const char* prefix;
        int dx, dy, narrower;
    };
    const Case cases[] = {
        {"sunglass", 4, -15, 0}, {"tattoo", -2, 18, 6}, {"eye", 0, 0, 0}, {"collar", 0, 0, 0}};
    std::map<std::string, artgen::ItemFamily> families;
    for (auto& f : artgen::itemFamilies())
        families.emplace(f.prefix, std::move(f));
    for (const Case& c : cases) {
        const artgen::ItemFamily& family = families.at(c.prefix);
        for (size_t j = 0; j < family.drawings.size(); ++j) {
            const std::string name = c.prefix + std::to_string(j);
            SCOPED_TRACE(name);
            artgen::Surface canvas =
                artgen::newSurface(artgen::cat::kHolderW, artgen::cat::kHolderH);
            artgen::drawOn(canvas.get(), [&](cairo_t* cr) { family.drawings[j](cr); });
            const artgen::Box drawn = artgen::alphaBounds(canvas.get());
            const json& r = regions().at(name);
            const Rect b = rectOf(r);
            const int x = r.at("anchor")[0].get<int>() + c.dx,
                      y = r.at("anchor")[1].get<int>() + c.dy;
            const int w = b.w - c.narrower;
            EXPECT_NEAR(x + w / 2.0, drawn.x + drawn.w / 2.0, 1.0)
                << "shown at x " << x << ", " << w << " wide";
            EXPECT_LE(y, drawn.y) << "shown at y " << y;
            EXPECT_GE(y + b.h, drawn.bottom()) << "shown at y " << y;
        }
    }
}

// A region's pixels as the panel shows them: centred in a cell of the thumbnail size over a
// plain backdrop (white, or a slice of another region), each pixel as 0xRRGGBB.
class PanelCell {
  public:
    static constexpr int kW = 56, kH = 54;
    PanelCell() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH)) {
        cairo_t* cr = cairo_create(surface_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ~PanelCell() { cairo_surface_destroy(surface_); }
    PanelCell(const PanelCell&) = delete;
    PanelCell& operator=(const PanelCell&) = delete;

    // Lays the region `name` of the atlas in `assets` over the cell, centred, or from its
    // top-left corner at (x, y) of the region when `centred` is false; with what lies over
    // it on its sheet's detail sheet, where there is one, as the game draws it.
    void lay(const json& regions, const std::string& name, bool centred = true, int x = 0,
             int y = 0) {
        const json& r = regions.at(name);
        const std::string sheetName = r.at("sheet").get<std::string>();
        const Rect b = rectOf(r);
        const double ox = centred ? (kW - b.w) / 2.0 : -x, oy = centred ? (kH - b.h) / 2.0 : -y;
        for (const std::string& layer : {sheetName, sheetName + "_detail"}) {
            if (!manifest().at("sheets").contains(layer)) continue;
            const fs::path file =
                kAssets / manifest().at("sheets").at(layer).at("file").get<std::string>();
            cairo_surface_t* sheet = cairo_image_surface_create_from_png(file.c_str());
            cairo_t* cr = cairo_create(surface_);
            cairo_rectangle(cr, ox, oy, b.w, b.h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, sheet, ox - b.x, oy - b.y);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(sheet);
        }
        cairo_surface_flush(surface_);
    }
    uint32_t at(int x, int y) const {
        const auto* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }

  private:
    cairo_surface_t* surface_;
};

int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

// How many pixels of the two cells differ plainly.
int plainlyDifferent(const PanelCell& a, const PanelCell& b) {
    int n = 0;
    for (int y = 0; y < PanelCell::kH; ++y)
        for (int x = 0; x < PanelCell::kW; ++x)
            n += channelGap(a.at(x, y), b.at(x, y)) > 64;
    return n;
}

// The mouth thumbnails are how the player tells the expressions apart: no two may look alike.
TEST_F(Manifest, MouthThumbnailsShowDistinctExpressions) {
    std::vector<std::unique_ptr<PanelCell>> cells;
    for (int k = 0; k < 9; ++k) {
        cells.push_back(std::make_unique<PanelCell>());
        cells.back()->lay(regions(), "icon_mouth" + std::to_string(k));
    }
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
            EXPECT_GT(plainlyDifferent(*cells[a], *cells[b]), 40)
                << "icon_mouth" << a << " and icon_mouth" << b << " differ in "
                << plainlyDifferent(*cells[a], *cells[b]);
}

// Thumbnails lie on the panel's pale strip: most of a chest thumbnail's cell must stand out
// from the bare strip, or a white pattern vanishes into it.
TEST_F(Manifest, ChestThumbnailsStandOutOnThePanel) {
    PanelCell strip;
    strip.lay(regions(), "categoryPanel", false, 7, 100);
    for (int j = 0; j < 6; ++j) {
        const std::string name = "icon_chest" + std::to_string(j);
        PanelCell cell;
        cell.lay(regions(), "categoryPanel", false, 7, 100);
        cell.lay(regions(), name);
        EXPECT_GT(plainlyDifferent(cell, strip), PanelCell::kW * PanelCell::kH / 2) << name;
    }
}

TEST_F(Manifest, FilesExistWithTheSizesListed) {
    const std::vector<std::string> pictures = {
        "Body",           "greyX",        "check_box_on", "check_box_off", "spectrumChart",
        "textPanelBg",    "photoPanelBg", "popUp",        "start_page_bg", "start_page_title",
        "start_page_cat", "startPage"};
    for (const auto& p : pictures)
        EXPECT_TRUE(manifest().at("pictures").contains(p)) << p;
    for (int j = 0; j < 10; ++j)
        EXPECT_TRUE(manifest().at("pictures").contains("background" + std::to_string(j)));
    for (const char* kind : {"sheets", "pictures"})
        for (const auto& [name, entry] : manifest().at(kind).items()) {
            const fs::path file = kAssets / entry.at("file").get<std::string>();
            cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
            ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << file;
            EXPECT_EQ(cairo_image_surface_get_width(s), entry.at("w").get<int>()) << file;
            EXPECT_EQ(cairo_image_surface_get_height(s), entry.at("h").get<int>()) << file;
            EXPECT_LE(cairo_image_surface_get_width(s), 2048) << file;
            cairo_surface_destroy(s);
        }
    // The thirteen sheets of the game; beside each fur sheet and the icons its detail sheet of
    // the same size (the outlines and inner ears the game draws over the recoloured coat); and
    // one of word buttons for each language besides English.
    EXPECT_EQ(manifest().at("sheets").size(), 13u + 4u + 4u);
    const json& sheets = manifest().at("sheets");
    for (const char* fur : {"ears", "mouths", "tails", "icons"}) {
        const std::string detail = std::string(fur) + "_detail";
        ASSERT_TRUE(sheets.contains(detail)) << detail;
        EXPECT_EQ(sheets.at(detail).at("w"), sheets.at(fur).at("w")) << detail;
        EXPECT_EQ(sheets.at(detail).at("h"), sheets.at(fur).at("h")) << detail;
    }
    ASSERT_TRUE(manifest().at("pictures").contains("Body_detail"));
    EXPECT_EQ(manifest().at("pictures").at("Body_detail").at("w"),
              manifest().at("pictures").at("Body").at("w"));
    for (const char* language : {"de", "es", "fr", "pt"})
        EXPECT_TRUE(manifest().at("sheets").contains(std::string("words-") + language)) << language;
}

// A PNG as premultiplied channels, 4 per pixel, so averaging ignores the colour of clear
// pixels.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    int at(int x, int y, int c) const {
        return v[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
    }
};

Pixels readPng(const fs::path& file) {
    Pixels p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.w = cairo_image_surface_get_width(s);
        p.h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        p.v.resize(size_t(p.w) * size_t(p.h) * 4);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                for (int c = 0; c < 4; ++c)
                    p.v[(size_t(y) * size_t(p.w) + size_t(x)) * 4 + size_t(c)] =
                        uint8_t(px >> (8 * c));
            }
    }
    cairo_surface_destroy(s);
    return p;
}

// How far, on average per channel, a box of the dense picture averaged down by its density
// is from the box of the 1x picture moved by (dx, dy), kept inside the 1x picture.
double meanDifference(const Pixels& base, const Pixels& dense, int d, const Rect& box, int dx = 0,
                      int dy = 0) {
    double total = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const int bx = std::clamp(x + dx, 0, base.w - 1),
                      by = std::clamp(y + dy, 0, base.h - 1);
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < d; ++j)
                    for (int i = 0; i < d; ++i)
                        sum += dense.at(x * d + i, y * d + j, c);
                total += std::abs(double(sum) / (d * d) - base.at(bx, by, c));
            }
        }
    return total / (4.0 * box.w * box.h);
}

// Every sheet and picture is drawn again at 2x and 3x: the files have exactly that many
// pixels per unit, fit a phone's largest texture, and are the same picture, region by
// region, so the game finds each region where the manifest says at every density.
TEST_F(Manifest, DenserSetsAreTheSamePicturesWithTheirPixelsMultiplied) {
    for (const char* kind : {"sheets", "pictures"})
        for (const auto& [name, entry] : manifest().at(kind).items()) {
            ASSERT_TRUE(entry.contains("scaled")) << name;
            const Pixels base = readPng(kAssets / entry.at("file").get<std::string>());
            for (const int d : {2, 3}) {
                const std::string key = std::to_string(d);
                ASSERT_TRUE(entry.at("scaled").contains(key)) << name << " at " << d << "x";
                const Pixels dense =
                    readPng(kAssets / entry.at("scaled").at(key).get<std::string>());
                ASSERT_EQ(dense.w, base.w * d) << name << " at " << d << "x";
                ASSERT_EQ(dense.h, base.h * d) << name << " at " << d << "x";
                EXPECT_LE(dense.w, 4096) << name;
                EXPECT_LE(dense.h, 4096) << name;
                if (std::string(kind) == "pictures") {
                    EXPECT_LT(meanDifference(base, dense, d, {0, 0, base.w, base.h}), 6)
                        << name << " at " << d << "x";
                    continue;
                }
                // Each region is close to its 1x pixels, and closer than it would be one unit
                // off in any direction: the dense sheet was packed the same.
                for (const auto& [region, r] : regions().items()) {
                    if (r.at("sheet") != name) continue;
                    const double here = meanDifference(base, dense, d, rectOf(r));
                    EXPECT_LT(here, 8) << region << " at " << d << "x";
                    if (d != 2) continue;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        EXPECT_LT(here, meanDifference(base, dense, d, rectOf(r), dx, dy))
                            << region << " lines up better moved by " << dx << "," << dy;
                }
            }
        }
}

// Every region holds a drawing (a packing slip would show as an empty or shifted region).
TEST_F(Manifest, EveryRegionHasPixels) {
    std::map<std::string, cairo_surface_t*> sheets;
    for (const auto& [name, entry] : manifest().at("sheets").items())
        sheets[name] = cairo_image_surface_create_from_png(
            (kAssets / entry.at("file").get<std::string>()).c_str());
    for (const auto& [name, r] : regions().items()) {
        cairo_surface_t* s = sheets.at(r.at("sheet"));
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        const Rect b = rectOf(r);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        int opaque = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                opaque += data[y * stride + x * 4 + 3] > 32;
        EXPECT_GT(opaque, b.w * b.h / 50) << name << " is nearly empty";
    }
    for (auto& [name, s] : sheets)
        cairo_surface_destroy(s);
}

} // namespace

// The game says what a photo shows with these words: every item of a named family has one,
// and no other region does.
TEST_F(Manifest, NamedFamiliesGiveEveryItemItsWords) {
    const std::set<std::string> named = {"ear", "eye",    "mouth",  "chest",    "tail",
                                         "hat", "tattoo", "collar", "sunglass", "shoe"};
    std::map<std::string, int> labelled;
    for (const auto& family : artgen::itemFamilies()) {
        const bool hasNames = named.count(family.prefix) > 0;
        for (size_t i = 0; i < family.drawings.size(); ++i) {
            const std::string name = family.prefix + std::to_string(i);
            ASSERT_TRUE(has(name)) << name;
            const json& r = regions().at(name);
            if (hasNames) {
                ASSERT_TRUE(r.contains("label")) << name;
                EXPECT_FALSE(r.at("label").get<std::string>().empty()) << name;
                ++labelled[family.prefix];
            } else {
                EXPECT_FALSE(r.contains("label")) << name;
            }
        }
    }
    EXPECT_EQ(labelled.size(), named.size());
    EXPECT_EQ(regions().at("hat6").at("label"), "a red beret");
    EXPECT_EQ(regions().at("collar19").at("label"), "a yellow bow tie");
    EXPECT_EQ(regions().at("collar9").at("label"), "an orange bone collar");
    EXPECT_EQ(regions().at("shoe0").at("label"), "red sneakers");
    EXPECT_EQ(regions().at("ear1").at("label"), "round teddy ears");
    EXPECT_FALSE(regions().at("icon_hat6").contains("label"));
}

namespace {

// A picture of the built art as a cairo surface; null when it cannot be read.
artgen::Surface loadPicture(const std::string& name) {
    const fs::path file =
        kAssets / manifest().at("pictures").at(name).at("file").get<std::string>();
    artgen::Surface s(cairo_image_surface_create_from_png(file.c_str()));
    return cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS ? std::move(s) : nullptr;
}

// The region `name` cut out of its sheet, or out of another sheet of the same layout.
artgen::Surface loadRegion(const std::string& name, const std::string& sheetSuffix = "") {
    const json& r = manifest().at("regions").at(name);
    const std::string sheet = r.at("sheet").get<std::string>() + sheetSuffix;
    const fs::path file = kAssets / manifest().at("sheets").at(sheet).at("file").get<std::string>();
    artgen::Surface s(cairo_image_surface_create_from_png(file.c_str()));
    const Rect b = rectOf(r);
    return artgen::cropSurface(s.get(), {b.x, b.y, b.w, b.h});
}

} // namespace

// The cat on the home screen is the one the player is about to dress: the figure's default
// look (first tail, ears, muzzle, eyes, the body, the default fur colour) put together from
// the built sheets as the game stacks it looks like the home picture, scaled to its size.
TEST_F(Manifest, TheHomeCatIsTheDefaultCatOfTheFigure) {
    const ui::ColorMatrix fur = ui::ColorMatrix::adjustColor(-1, 14, 29, 23);
    artgen::Surface cat = artgen::newSurface(artgen::cat::kHolderW, artgen::cat::kHolderH);
    auto put = [&](cairo_surface_t* pic, int x, int y, bool furPart) {
        ASSERT_NE(pic, nullptr);
        artgen::Surface coat = furPart ? artgen::filtered(pic, fur) : nullptr;
        artgen::blit(cat.get(), coat ? coat.get() : pic, x, y);
    };
    auto putRegion = [&](const std::string& name, bool furPart) {
        const json& r = regions().at(name);
        const int x = r.at("anchor")[0], y = r.at("anchor")[1];
        put(loadRegion(name).get(), x, y, furPart);
        if (furPart) put(loadRegion(name, "_detail").get(), x, y, false);
    };
    putRegion("tail0", true);
    put(loadPicture("Body").get(), 0, 0, true);
    put(loadPicture("Body_detail").get(), 0, 0, false);
    putRegion("ear0", true);
    putRegion("mouth0", true);
    putRegion("mouthline0", false);
    putRegion("eye0", false);

    const artgen::Box box = artgen::alphaBounds(cat.get(), 128);
    artgen::Surface cut = artgen::cropSurface(cat.get(), box);
    artgen::Surface home = loadPicture("start_page_cat");
    ASSERT_NE(home, nullptr);
    const artgen::Box shown = artgen::alphaBounds(home.get(), 128);
    artgen::Surface fitted = artgen::scaleToCover(cut.get(), shown.w, shown.h);
    artgen::Surface homeCut = artgen::cropSurface(home.get(), shown);
    EXPECT_NEAR(double(shown.w) / shown.h, double(box.w) / box.h, 0.03) << "the same shape";
    const int w = std::min(artgen::surfaceWidth(fitted.get()), shown.w);
    const int h = std::min(artgen::surfaceHeight(fitted.get()), shown.h);
    cairo_surface_flush(fitted.get());
    cairo_surface_flush(homeCut.get());
    const auto* a = cairo_image_surface_get_data(fitted.get());
    const auto* b = cairo_image_surface_get_data(homeCut.get());
    const int sa = cairo_image_surface_get_stride(fitted.get()),
              sb = cairo_image_surface_get_stride(homeCut.get());
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                total += std::abs(int(a[y * sa + x * 4 + c]) - int(b[y * sb + x * 4 + c]));
    EXPECT_LT(total / (4.0 * w * h), 12) << "the home cat differs from the figure's default look";
}

// A tattoo is ink on the leg: where the accessories screen shows it (moved from its anchor and
// squeezed narrower), none of its pixels lies on the body's outline.
TEST_F(Manifest, TattoosStayInsideTheLegOutline) {
    const artgen::Surface outline = loadPicture("Body_detail");
    ASSERT_NE(outline, nullptr);
    cairo_surface_flush(outline.get());
    const auto* lines = cairo_image_surface_get_data(outline.get());
    const int lineStride = cairo_image_surface_get_stride(outline.get());
    for (int j = 0; j < 20; ++j) {
        const std::string name = "tattoo" + std::to_string(j);
        const json& r = regions().at(name);
        const Rect b = rectOf(r);
        const double x0 = r.at("anchor")[0].get<int>() - 2, y0 = r.at("anchor")[1].get<int>() + 18;
        const double squeeze = double(b.w - 6) / b.w;
        artgen::Surface ink = loadRegion(name);
        cairo_surface_flush(ink.get());
        const auto* px = cairo_image_surface_get_data(ink.get());
        const int stride = cairo_image_surface_get_stride(ink.get());
        int crossing = 0;
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                if (px[y * stride + x * 4 + 3] < 64) continue;
                const int hx = int(x0 + (x + 0.5) * squeeze), hy = int(y0 + y);
                crossing += lines[hy * lineStride + hx * 4 + 3] >= 64;
            }
        EXPECT_EQ(crossing, 0) << name << " lies on the body's outline";
    }
}

namespace {

// The opaque pixels of a picture, as a row-major mask.
struct Mask {
    int w = 0, h = 0;
    std::vector<bool> on;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * size_t(w) + size_t(x)];
    }
};

Mask opaque(cairo_surface_t* s, int threshold = 64) {
    cairo_surface_flush(s);
    Mask m{artgen::surfaceWidth(s), artgen::surfaceHeight(s), {}};
    m.on.resize(size_t(m.w) * size_t(m.h));
    const auto* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.on[size_t(y) * size_t(m.w) + size_t(x)] = px[y * stride + x * 4 + 3] >= threshold;
    return m;
}

// The sizes of the pieces of a mask that touch each other (8 ways), smallest first.
std::vector<int> pieceSizes(const Mask& m) {
    std::vector<bool> seen(m.on.size());
    std::vector<int> sizes;
    for (int y0 = 0; y0 < m.h; ++y0)
        for (int x0 = 0; x0 < m.w; ++x0) {
            if (!m.at(x0, y0) || seen[size_t(y0) * size_t(m.w) + size_t(x0)]) continue;
            int n = 0;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[size_t(y0) * size_t(m.w) + size_t(x0)] = true;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                ++n;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (!m.at(nx, ny) || seen[size_t(ny) * size_t(m.w) + size_t(nx)]) continue;
                        seen[size_t(ny) * size_t(m.w) + size_t(nx)] = true;
                        todo.push_back({nx, ny});
                    }
            }
            sizes.push_back(n);
        }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace

// A chest pattern lies on the chest and, below where the front legs begin, only on the belly
// between the legs' inner outlines: nothing of it shows on a leg or on the flanks beside the
// legs. And it shows whole: no sliver cut off by a leg is left lying on its own.
TEST_F(Manifest, ChestPatternsStayOnTheChestAndTheBellyBetweenTheLegs) {
    namespace cat = artgen::cat;
    const double legsBegin = cat::kLegLineTop - 14;
    const double bellyLeft = cat::kPawLeftX + 8 + cat::kLegHalfW,
                 bellyRight = cat::kPawRightX - 8 - cat::kLegHalfW;
    for (int j = 0; j < 6; ++j) {
        const std::string name = "chest" + std::to_string(j);
        const json& r = regions().at(name);
        const int ax = r.at("anchor")[0], ay = r.at("anchor")[1];
        const Mask m = opaque(loadRegion(name).get());
        int astray = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const double hx = ax + x + 0.5, hy = ay + y + 0.5;
                astray += m.at(x, y) && hy > legsBegin && (hx < bellyLeft || hx > bellyRight);
            }
        EXPECT_EQ(astray, 0) << name << " shows on a leg or beside the legs";
        const std::vector<int> pieces = pieceSizes(m);
        ASSERT_FALSE(pieces.empty()) << name;
        EXPECT_GE(pieces.front(), 60)
            << name << " leaves a sliver of " << pieces.front() << " pixels";
    }
}

// Every ear is drawn whole, rounded at its outer side: no ear ends in a long straight edge
// at its rectangle's side, which reads as an ear cut off by a frame.
TEST_F(Manifest, EarsAreDrawnWholeWithNoStraightCutAtTheirSides) {
    for (int j = 0; j < 18; ++j) {
        const std::string name = "ear" + std::to_string(j);
        const Mask m = opaque(loadRegion(name, "_detail").get(), 128);
        // The rows whose outermost solid pixel lies on the picture's outermost columns, at
        // each side: a rounded ear touches them over less than two fifths of its height.
        int left = 0, right = 0, rows = 0;
        for (int y = 0; y < m.h; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < m.w; ++x)
                if (m.at(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) continue;
            ++rows;
            left += first <= 1;
            right += last >= m.w - 2;
        }
        EXPECT_LE(left * 5, rows * 2) << name << " ends in a straight edge at its left";
        EXPECT_LE(right * 5, rows * 2) << name << " ends in a straight edge at its right";
    }
}

// A boot goes on over the leg: where its shaft stands, its sides are the leg's own outlines
// (not a tube beside them, centred on the paw, with the leg's lines showing next to it).
TEST_F(Manifest, BootShaftsSitOnTheLegsOutlines) {
    namespace cat = artgen::cat;
    // The boots, rain boots, skates and cowboy boots: the shoes with a shaft.
    for (int j : {3, 4, 5, 6, 7, 8, 18, 19, 20, 21, 22, 23}) {
        const std::string name = "shoe" + std::to_string(j);
        const json& r = regions().at(name);
        const int ax = r.at("anchor")[0], ay = r.at("anchor")[1];
        const Mask m = opaque(loadRegion(name).get(), 128);
        for (const double legX : {cat::kPawLeftX + 8.0, cat::kPawRightX - 8.0}) {
            const double outerLeft = legX - cat::kLegHalfW - 2,
                         outerRight = legX + cat::kLegHalfW + 2;
            // Rows between a cuff or flare at the top and the foot over the paw.
            for (int hy = 408; hy <= 416; hy += 4) {
                const int y = hy - ay;
                int first = -1, last = -1;
                for (int hx = int(legX) - 60; hx <= int(legX) + 60; ++hx)
                    if (m.at(hx - ax, y)) {
                        if (first < 0) first = hx;
                        last = hx;
                    }
                ASSERT_GE(first, 0) << name << " has no shaft at " << hy;
                EXPECT_NEAR(first, outerLeft, 3) << name << " at " << hy << ", the leg at " << legX;
                EXPECT_NEAR(last + 1, outerRight, 3)
                    << name << " at " << hy << ", the leg at " << legX;
            }
        }
    }
}
