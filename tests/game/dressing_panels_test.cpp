// The category panel lists as the providers build them from the built art, and the panel
// entry renderer's answer to touches.

#include "AssetFolder.h"
#include "GameContext.h"
#include "LightServices.h"
#include "classes/Globals.h"
#include "classes/ImageObjects.h"
#include "classes/Images.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "renderers/PanelRenderer.h"
#include "renderers/emptyScrollSkin.h"
#include "services/service_backgrounds.h"
#include "services/service_cat.h"
#include "services/service_chests.h"
#include "services/service_collars.h"
#include "services/service_ears.h"
#include "services/service_eyes.h"
#include "services/service_hats.h"
#include "services/service_mouths.h"
#include "services/service_shoes.h"
#include "services/service_sunglasses.h"
#include "services/service_tails.h"
#include "services/service_tattoos.h"
#include "ui/BitmapRenderer.h"
#include "ui/List.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The art as the game reads it, the select sound on a recording audio, effects on.
class Panels : public ::testing::Test {
  protected:
    // googletest runs this once for each suite. PanelTouch inherits it, so the art is loaded again
    // for that suite. The tests of one suite share everything set here, which is why SetUp puts
    // back the globals that tests change.
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("mimblet_panels_" + std::to_string(::getpid()));
        light_ = std::make_unique<LightServices>();
        light_->openIn(folder_);
        // A plain pointer into light_, so it may be used only until TearDownTestSuite resets
        // light_.
        audio_ = &light_->audio;
        GameOptions options;
        options.assetDir = builtAssetDir();
        context_ = std::make_unique<GameContext>(
            GameContext{options, light_->services(), scheduler_, stage_});
        Globals::setUp(*context_);
        platform::PictureCodec codec;
        ASSERT_TRUE(Images::load(codec, builtAssetDir()));
    }
    // Goes down in the reverse order of use: the context was built from light_'s services, so it
    // goes before light_, and the folder is removed only once light_, which was opened in it, is
    // gone.
    static void TearDownTestSuite() {
        Images::unload();
        context_.reset();
        light_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Tests switch effects off and change the fur colour, so each one starts from the same values
    // again. Taking the started effects at the end drops sounds left by an earlier test, so the
    // first count begins at zero.
    void SetUp() override {
        Globals::FX_PLAYING = true;
        Globals::MOUSE_DOWN_BRIGHTNESS = ui::ColorTransform::brightness(-0.3f);
        Globals::MOUSE_UP_BRIGHTNESS = ui::ColorTransform::brightness(0);
        // The same four numbers as palette row 0, whose text is checked below as "-1,14,29,23".
        Globals::COLOR_FILTERS = ui::ColorMatrix::adjustColor(-1, 14, 29, 23);
        audio_->takeStartedEffects();
    }

    // Taking the effects also empties the record, so each call counts only the select sounds since
    // the call before. Other effects taken with them are dropped uncounted.
    static int selectSounds() {
        auto names = audio_->takeStartedEffects();
        return int(std::count(names.begin(), names.end(), "SND_SELECT"));
    }

    static inline std::filesystem::path folder_;
    static inline std::unique_ptr<LightServices> light_;
    static inline ui::Scheduler scheduler_;
    static inline ui::Stage stage_{800, 480};
    static inline std::unique_ptr<GameContext> context_;
    static inline platform::RecordingAudio* audio_ = nullptr;
};

// An unknown region or a different size gives false; otherwise every pixel must match exactly,
// alpha included. The region's rectangle is used directly as sheet pixels here, while stripColours
// multiplies it by the sheet's density.
bool sameAsRegion(const ui::Bitmap& icon, const std::string& region) {
    const Region* r = Images::region(region);
    if (!r || icon.width() != r->rect.w || icon.height() != r->rect.h) return false;
    auto sheet = Images::sheet(r->sheet);
    for (int y = 0; y < r->rect.h; ++y)
        for (int x = 0; x < r->rect.w; ++x)
            if (icon.getPixel32(x, y) != sheet->getPixel32(r->rect.x + x, r->rect.y + y))
                return false;
    return true;
}

// What one category's list must look like. The tests loop over these rows, so a new category is
// covered by adding a row.
struct ProviderCase {
    const char* name;
    std::function<PanelList()> build;
    const char* group;
    int count;
    // True when entry 0 is the grey cross for "none". The icon numbers then run one behind the
    // entry index.
    bool noItemEntry;
    const char* iconPrefix;
    // True when the icons are tinted with the fur colour in force at the time the list is built.
    bool furColour;
    // The collection the values index into; none for the backgrounds.
    std::function<Collection()> collection;
};

// Gives back a function rather than a list, because kProviders is initialised before
// SetUpTestSuite has loaded the art. Each call uses a fresh provider.
template <class Provider> std::function<PanelList()> provider() {
    return [] { return Provider().serviceData(); };
}

// The order matters to the last test of the file, which picks the three fur-tinted categories by
// position: 0 for ears, 1 for mouths and 4 for tails. Moving rows means changing those positions
// too.
const ProviderCase kProviders[] = {
    {"ears", provider<service_ears>(), "EARS", 18, false, "icon_ear", true,
     ImageObjects::getEarsCollection},
    {"mouths", provider<service_mouths>(), "MOUTH", 9, false, "icon_mouth", true,
     ImageObjects::getMouthsCollection},
    {"eyes", provider<service_eyes>(), "EYES", 18, false, "icon_eye", false,
     ImageObjects::getEyesCollection},
    {"chests", provider<service_chests>(), "CHESTS", 7, true, "icon_chest", false,
     ImageObjects::getChestsCollection},
    {"tails", provider<service_tails>(), "TAIL", 23, false, "icon_tail", true,
     ImageObjects::getTailsCollection},
    {"hats", provider<service_hats>(), "HATS", 30, true, "icon_hat", false,
     ImageObjects::getHatsCollection},
    {"tattoos", provider<service_tattoos>(), "MARKS", 21, true, "icon_tattoo", false,
     ImageObjects::getTattoosCollection},
    {"collars", provider<service_collars>(), "COLLARS", 55, true, "icon_collar", false,
     ImageObjects::getCollarsCollection},
    {"sunglasses", provider<service_sunglasses>(), "SUNGLASSES", 16, true, "icon_sunglass", false,
     ImageObjects::getSunglassesCollection},
    {"shoes", provider<service_shoes>(), "SHOES", 28, true, "icon_shoe", false,
     ImageObjects::getShoesCollection},
    {"backgrounds", provider<service_backgrounds>(), "BACKGROUND", 10, false, "icon_background",
     false, nullptr},
};

} // namespace

TEST_F(Panels, EveryIconProviderBuildsItsListAsItsCategoryDefines) {
    // A fur colour that is not the default, so a list that ignored it would show.
    const ui::ColorMatrix fur = ui::ColorMatrix::adjustColor(65, 1, 143, 13);
    // Must come before the build calls, since a list takes its matrix when it is built and is not
    // recoloured later.
    Globals::COLOR_FILTERS = fur;
    for (const auto& c : kProviders) {
        SCOPED_TRACE(c.name);
        const PanelList list = c.build();
        // An assertion that stops the test, because the loop below indexes the list up to the
        // expected count.
        ASSERT_EQ(int(list.size()), c.count);
        if (c.collection) {
            EXPECT_EQ(c.collection().size(), list.size()) << "every value indexes the collection";
        }
        // Hats, for example, have 30 entries: entry 0 is the cross, and entries 1 to 29 show icons
        // 0 to 28.
        const int lead = c.noItemEntry ? 1 : 0;
        for (int i = 0; i < c.count; ++i) {
            const PanelEntry& e = list[std::size_t(i)];
            SCOPED_TRACE(i);
            EXPECT_EQ(e.index, i);
            EXPECT_EQ(e.group, c.group);
            if (c.collection) {
                // Building the same variant type from the number checks both that the entry holds
                // an index and that it is the right one.
                EXPECT_EQ(e.val, decltype(e.val){i});
            } else {
                EXPECT_TRUE(std::holds_alternative<std::monostate>(e.val))
                    << "backgrounds carry no value";
            }
            // In these lists the tint travels in the entry's own filters and the image source has
            // none. The fur colour list does it the other way round.
            EXPECT_TRUE(e.imgsource.filters.empty());
            ASSERT_TRUE(e.filters);
            if (i < lead) {
                // The cross is the loaded picture itself, so the pointers are compared. The icons
                // below are copies cut from a sheet and have to be compared pixel by pixel.
                EXPECT_EQ(e.imgsource.bitmap, Images::picture("greyX"));
                EXPECT_TRUE(e.filters->isIdentity()) << "the grey cross keeps its own colours";
            } else {
                const std::string region = Images::regionName(c.iconPrefix, i - lead);
                EXPECT_EQ(e.imgsource.name, region);
                EXPECT_TRUE(sameAsRegion(*e.imgsource.bitmap, region)) << region;
                if (c.furColour) {
                    EXPECT_EQ(*e.filters, fur);
                    EXPECT_EQ(e.filters, list.back().filters) << "one fur matrix per list, shared";
                } else {
                    EXPECT_TRUE(e.filters->isIdentity());
                }
            }
        }
    }
}

// Builds lists on both sides of a colour change. The ones built first must keep the old matrix,
// which shows that they hold a copy of the colour and do not look it up in Globals later.
TEST_F(Panels, ListsBuiltBeforeAFurChangeKeepTheirColourAndNewOnesTakeTheNewOne) {
    const ui::ColorMatrix before = Globals::COLOR_FILTERS;
    const PanelList earsBefore = service_ears().serviceData();
    const PanelList catBefore = service_cat().serviceData();

    const ui::ColorMatrix after = service_cat::matrixOf(service_cat::PALETTE[23]);
    Globals::COLOR_FILTERS = after;
    EXPECT_EQ(*earsBefore[4].filters, before) << "a list already built is not recoloured";

    for (const auto& c : kProviders) {
        const PanelList list = c.build();
        // The last entry is an icon in every list, while the first may be the grey cross, which
        // has no tint in any colour.
        EXPECT_EQ(*list.back().filters, c.furColour ? after : ui::ColorMatrix{}) << c.name;
    }
    // Fur-colour icons show their own row whatever the fur colour is.
    const PanelList catAfter = service_cat().serviceData();
    // The two lists were built under different fur colours, so equal filters show that these icons
    // do not depend on the current one.
    for (std::size_t i = 0; i < catAfter.size(); ++i)
        EXPECT_EQ(catAfter[i].imgsource.filters, catBefore[i].imgsource.filters) << i;
}

// Each entry shows the same body picture with a different matrix in its image source. The entry's
// own filters must stay the identity, or the renderer would have a second tint to apply.
TEST_F(Panels, FurColourListShowsTheBodyThroughEachPaletteRow) {
    const PanelList list = service_cat().serviceData();
    ASSERT_EQ(list.size(), 39u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PanelEntry& e = list[i];
        EXPECT_EQ(e.index, int(i));
        EXPECT_EQ(e.group, "CAT");
        EXPECT_EQ(e.imgsource.bitmap, list[0].imgsource.bitmap)
            << "one body thumbnail shared by the list";
        EXPECT_TRUE(e.imgsource.smoothing);
        ASSERT_EQ(e.imgsource.filters.size(), 1u);
        const auto& row = service_cat::PALETTE[i];
        EXPECT_EQ(e.imgsource.filters[0], ui::ColorMatrix::adjustColor(row.brightness, row.contrast,
                                                                       row.hue, row.saturation));
        EXPECT_TRUE(e.filters->isIdentity()) << "the colour is not applied twice";
    }
    EXPECT_TRUE(sameAsRegion(*list[0].imgsource.bitmap, "icon_body"));

    struct Text {
        std::size_t row;
        const char* text;
    };
    // The four numbers stand in the order brightness, contrast, hue, saturation. Row 5 is all
    // zeros, which is why the pixel check below can use it as the row that changes nothing.
    for (auto t : {Text{0, "-1,14,29,23"}, Text{5, "0,0,0,0"}, Text{21, "-100,-65,-180,-100"},
                   Text{38, "8,33,78,61"}})
        EXPECT_EQ(list[t.row].colourText(), t.text);

    // Row 5 leaves the thumbnail in the body picture's own colours.
    const ui::Bitmap& body = *list[5].imgsource.bitmap;
    // Every third pixel in both directions, about one in nine, is enough for a matrix that treats
    // all pixels alike. The match must be exact, with no rounding allowance.
    for (int y = 0; y < body.height(); y += 3)
        for (int x = 0; x < body.width(); x += 3)
            ASSERT_EQ(list[5].imgsource.filters[0].apply(body.getPixel32(x, y)),
                      body.getPixel32(x, y));
}

// Covers both directions: each row survives being written and read, and near misses are refused.
TEST_F(Panels, ColourTextsReadBackIntoTheirRowAndNothingElseReads) {
    for (const auto& row : service_cat::PALETTE)
        EXPECT_EQ(service_cat::parseColourText(service_cat::colourText(row)), row);
    // Each text breaks the form in its own way: nothing at all, too few numbers, a trailing comma,
    // too many numbers, a space, a plus sign, letters, and an empty field.
    for (const char* bad :
         {"", "1,2,3", "1,2,3,4,", "1,2,3,4,5", "1, 2,3,4", "+1,2,3,4", "a,b,c,d", "1,,3,4"})
        EXPECT_FALSE(service_cat::parseColourText(bad)) << bad;
}

TEST_F(Panels, EveryCallBuildsAnIndependentList) {
    for (const auto& c : kProviders) {
        const PanelList a = c.build(), b = c.build();
        ASSERT_EQ(a.size(), b.size());
        // Entry 0 would not do for every list, since the grey cross is one shared picture and
        // would be the same in both.
        const std::size_t last = a.size() - 1;
        EXPECT_NE(a[last].imgsource.bitmap, b[last].imgsource.bitmap)
            << c.name << ": icons are copied anew";
    }
    // The fur colour list shares one thumbnail among its own entries, but a second call makes
    // another.
    const PanelList a = service_cat().serviceData(), b = service_cat().serviceData();
    EXPECT_NE(a[0].imgsource.bitmap, b[0].imgsource.bitmap);
}

namespace {

// A panel list on a stage, the way the screens show one: a 70 x 383 strip of entries that
// scrolls by dragging, with the empty scroll bar.
class PanelTouch : public Panels {
  protected:
    // The base SetUp runs first so that the globals are in place before any renderer exists.
    // Collars fill the list because their 55 entries are the longest of the categories, which
    // leaves plenty to scroll.
    void SetUp() override {
        Panels::SetUp();
        // The stage owns the list from here on; the fixture keeps only a plain pointer, valid as
        // long as the stage holds this root.
        list = stage.setRoot(std::make_unique<ui::List>("pnlList"));
        list->setSize(70, 383);
        list->setScrollBarSkin(std::make_unique<emptyScrollSkin>());
        list->setItemRenderer([](const std::any& item, std::size_t) {
            // The cast needs the item to be stored as exactly a PanelEntry; with any other type it
            // throws std::bad_any_cast.
            return std::make_unique<PanelRenderer>(std::any_cast<const PanelEntry&>(item));
        });
        std::vector<std::any> items;
        for (auto& e : service_collars().serviceData())
            items.emplace_back(std::move(e));
        list->setDataProvider(std::move(items));
        // Counts the clicks that reach the list, so a test can tell a tap, which gives one, from a
        // scroll, which gives none.
        list->on_click = [this](ui::PointerEvent&) { ++clicks; };
    }

    // Throws std::bad_cast if the list made some other kind of renderer for the entry.
    PanelRenderer& entry(std::size_t i) {
        return dynamic_cast<PanelRenderer&>(*list->rendererAt(i));
    }
    ui::Point centreOf(std::size_t i) {
        ui::Rect r = list->rendererBounds(i);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Compares with the very brightness that Panels::SetUp sets for a pressed entry, so the two
    // numbers must be changed together.
    static bool darkened(const PanelRenderer& r) {
        return r.img->colorTransform() == ui::ColorTransform::brightness(-0.3f);
    }

    // This stage is made anew for each test, so a touch left unfinished does not reach the next
    // one. It is separate from stage_, which the game context uses.
    ui::Stage stage{800, 480};
    ui::List* list = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(PanelTouch, ATapSoundsAtTouchDownDarkensUntilReleaseAndSelects) {
    const ui::Point p = centreOf(3);
    stage.pointerDown(p);
    // Reading the count also clears it, so the check after the release sees only what the release
    // played.
    EXPECT_EQ(selectSounds(), 1) << "the sound comes at touch-down";
    EXPECT_TRUE(darkened(entry(3)));
    EXPECT_FALSE(darkened(entry(2)));
    stage.pointerUp(p);
    EXPECT_EQ(selectSounds(), 0) << "choosing plays nothing more";
    EXPECT_FALSE(darkened(entry(3)));
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelTouch, ADragStartedOnAnEntryScrollsWithOneSoundAndLeavesTheIconNormal) {
    const ui::Point p = centreOf(2);
    stage.pointerDown(p);
    // Moves upward in 24 steps of 5, ending 120 above the start. The scroll position is then only
    // required to pass 100, which allows for up to 20 not being turned into scrolling.
    for (int dy = 5; dy <= 120; dy += 5)
        stage.pointerMove({p.x, p.y - float(dy)});
    EXPECT_FALSE(darkened(entry(2))) << "the icon is back to normal once the touch became a scroll";
    EXPECT_GT(list->scrollPosition(), 100);
    stage.pointerUp({p.x, p.y - 120});
    // Read only once, at the end, so the single sound covers touch-down, the whole drag and the
    // release.
    EXPECT_EQ(selectSounds(), 1);
    for (std::size_t i = 0; i < list->size(); ++i)
        ASSERT_FALSE(darkened(entry(i))) << i;
    EXPECT_EQ(list->selectedIndex(), -1) << "a scroll chooses nothing";
    EXPECT_EQ(clicks, 0);
}

TEST_F(PanelTouch, LeavingTheEntryWithThePointerDownRestoresTheIcon) {
    stage.pointerDown(centreOf(1));
    // Sends the out event to the entry directly, without a move or a release, so only the
    // renderer's answer to that event can restore the icon.
    stage.pointerOut(entry(1));
    EXPECT_FALSE(darkened(entry(1)));
}

TEST_F(PanelTouch, WithEffectsOffTheTouchIsSilent) {
    Globals::FX_PLAYING = false;
    stage.pointerDown(centreOf(0));
    stage.pointerUp(centreOf(0));
    EXPECT_EQ(selectSounds(), 0);
    // The entry is still chosen: switching effects off silences the touch without disabling it.
    EXPECT_EQ(list->selectedIndex(), 0);
}

TEST_F(PanelTouch, EntriesDrawTheirIconCentredWithNoBackgroundAndNoScrollBar) {
    auto target = std::make_shared<ui::Bitmap>(800, 480);
    ui::BitmapRenderer renderer(target);
    stage.draw(renderer);
    // The grey cross of entry 0 is centred in its cell; outside the icons nothing is drawn,
    // and the right edge, where a scroll bar's thumb would be, stays clear too.
    const PanelRenderer& first = entry(0);
    const ui::Rect icon = first.img->globalBounds();
    // Half a cell is the expected centre because the list starts at the origin and has not been
    // scrolled. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(icon.x + icon.w / 2, PanelRenderer::kCellWidth / 2, 1);
    EXPECT_NEAR(icon.y + icon.h / 2, PanelRenderer::kCellHeight / 2, 1);
    std::vector<ui::Rect> icons;
    for (std::size_t i = 0; i < list->size(); ++i)
        icons.push_back(entry(i).img->globalBounds());
    for (int y = 0; y < 383; ++y)
        for (int x = 0; x < 70; ++x) {
            // Tests the middle of the pixel, so pixel 10 is judged at 10.5 and an icon beginning
            // at 10 clearly contains it.
            const ui::Point p{float(x) + 0.5f, float(y) + 0.5f};
            if (std::none_of(icons.begin(), icons.end(),
                             [&](const ui::Rect& r) { return r.contains(p); })) {
                // Only the alpha byte is looked at: zero means that nothing was drawn there.
                ASSERT_EQ(target->getPixel32(x, y) >> 24, 0u) << x << "," << y;
            }
        }
    // The same list with the toolkit's ordinary skin shows a thumb there: the check above
    // would see one.
    list->setScrollBarSkin(std::make_unique<ui::DefaultScrollBarSkin>());
    // A fresh bitmap, so the thumb cannot be confused with anything from the first drawing. The
    // pixel read, 67 across, lies within the last three columns of the 70 wide strip.
    auto withBar = std::make_shared<ui::Bitmap>(800, 480);
    ui::BitmapRenderer barRenderer(withBar);
    stage.draw(barRenderer);
    EXPECT_NE(withBar->getPixel32(67, 5) >> 24, 0u);
}

// A fur thumbnail's coat is drawn through the list's matrix, and its detail (outline, inner
// ear) over it in its own colours.
TEST_F(PanelTouch, FurTintedIconsAreDrawnThroughTheListsMatrix) {
    std::vector<std::any> items;
    for (auto& e : service_ears().serviceData())
        items.emplace_back(std::move(e));
    // Replaces the collars with ears, built under the fur colour from SetUp. That colour is not
    // changed afterwards, so the global can serve below as the expected matrix.
    list->setDataProvider(std::move(items));
    auto target = std::make_shared<ui::Bitmap>(800, 480);
    ui::BitmapRenderer renderer(target);
    stage.draw(renderer);
    const PanelRenderer& r = entry(0);
    const ui::Bitmap& icon = *r.data().imgsource.bitmap;
    ASSERT_TRUE(r.data().imgsource.detail);
    const ui::Bitmap& detail = *r.data().imgsource.detail;
    ASSERT_EQ(detail.width(), icon.width());
    const ui::Rect at = r.img->globalBounds();
    int coat = 0, over = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            // Opaque pixels only, of the coat alone or of the detail alone: no blending to undo.
            const uint32_t src = icon.getPixel32(x, y), top = detail.getPixel32(x, y);
            uint32_t want;
            // A solid coat pixel with clear detail above it must come out tinted, and a solid
            // detail pixel must keep its colour whatever lies below. A detail pixel of alpha 0x80,
            // for example, fits neither case and is skipped.
            if ((src >> 24) == 0xff && (top >> 24) == 0) {
                want = Globals::COLOR_FILTERS->apply(src);
                ++coat;
            } else if ((top >> 24) == 0xff) {
                want = top;
                ++over;
            } else {
                continue;
            }
            const uint32_t got = target->getPixel32(int(at.x) + x, int(at.y) + y);
            // Compares blue, green and red, each within 2 steps of 255 to allow for rounding in
            // the drawing.
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(int((got >> shift) & 0xff), int((want >> shift) & 0xff), 2)
                    << x << "," << y;
        }
    // Without these counts the loop could pass by skipping every pixel.
    EXPECT_GT(coat, 50);
    EXPECT_GT(over, 50);
}

namespace {

// Relative luminance of a straight 0xAARRGGBB colour, and the contrast ratio of two, as for
// text on a background: 1 for the same light, 21 for black on white.
double luminance(uint32_t c) {
    // Undoes the sRGB curve for the lowest byte, so callers only shift the wanted channel down.
    // Byte 10 is 0.0392 and takes the straight part, giving about 0.0030; byte 11 is 0.0431 and
    // takes the power part.
    const auto channel = [](uint32_t v) {
        const double s = double(v & 0xff) / 255;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c >> 16) + 0.7152 * channel(c >> 8) + 0.0722 * channel(c);
}
double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top of the fraction, so the order of the arguments does not
    // matter and the result is at least 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Blends a straight-alpha colour over one taken as opaque, whatever alpha the lower one carries.
// White at alpha 0x80 over black gives 255 x 0.502, rounded to 128, so 0xff808080.
uint32_t over(uint32_t top, uint32_t under) {
    const double a = double(top >> 24) / 255;
    uint32_t out = 0xff000000;
    for (int shift : {0, 8, 16}) {
        const double v =
            a * double((top >> shift) & 0xff) + (1 - a) * double((under >> shift) & 0xff);
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

// The strip as it shows on each scene: the panel picture's middle over the scene's mean colour
// at the left, where the panel stands.
std::vector<uint32_t> stripColours() {
    const Region* panel = Images::region("categoryPanel");
    auto nav = Images::sheet(panel->sheet);
    // Region rectangles are in layout units and the sheet may hold several pixels for each. With a
    // density of 2, a region at 10 and 70 wide has its middle at (10 + 35) x 2 = pixel 90.
    const int d = int(std::lround(nav->density()));
    const uint32_t glass = nav->getPixel32((panel->rect.x + panel->rect.w / 2) * d,
                                           (panel->rect.y + panel->rect.h / 2) * d);
    std::vector<uint32_t> strips;
    // One strip colour for each of the ten backgrounds; the position in the result is the scene
    // number that a failure reports.
    for (int b = 0; b < 10; ++b) {
        auto scene = Images::picture("background" + std::to_string(b));
        double sum[3] = {0, 0, 0};
        int n = 0;
        // Samples the band from a tenth to a fifth of the width, every fourth pixel each way. A
        // scene 800 wide gives the 20 columns from 80 to 156. The counter n rises with each
        // sampled pixel and later divides the sums.
        for (int y = 0; y < scene->height(); y += 4)
            for (int x = scene->width() / 10; x < scene->width() / 5; x += 4, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += double((scene->getPixel32(x, y) >> (8 * c)) & 0xff);
        uint32_t mean = 0xff000000;
        for (int c = 0; c < 3; ++c)
            mean |= uint32_t(std::lround(sum[c] / n)) << (8 * c);
        strips.push_back(over(glass, mean));
    }
    return strips;
}

// The share of a drawn thumbnail's rim (its solid pixels beside clear ones) where the edge
// stands out from the strip at least 3 to 1: the rim pixel itself or one at most a pixel
// inside it. An outline a pixel or two wide, smoothed, counts at its darkest pixel.
double rimStandingOut(const ui::Bitmap& drawn, uint32_t strip) {
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < drawn.width() && y < drawn.height();
    };
    // Pixels beyond the bitmap count as clear, so a thumbnail that touches its border still has a
    // rim there.
    const auto alpha = [&](int x, int y) {
        return inside(x, y) ? drawn.getPixel32(x, y) >> 24 : 0u;
    };
    int rim = 0, standing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // Solid means an alpha of at least 230. Such a pixel is on the rim when one of its
            // four direct neighbours is below 128; a clear diagonal neighbour alone does not make
            // it one.
            if (alpha(x, y) < 230) continue;
            if (alpha(x - 1, y) >= 128 && alpha(x + 1, y) >= 128 && alpha(x, y - 1) >= 128 &&
                alpha(x, y + 1) >= 128)
                continue;
            ++rim;
            bool stands = false;
            // Looks through the pixel and its eight neighbours and stops at the first solid one
            // with enough contrast. On a strip of luminance 0.5, a darker pixel needs about 0.133
            // or less, since 0.55 / 3 - 0.05 = 0.133.
            for (int dy = -1; dy <= 1 && !stands; ++dy)
                for (int dx = -1; dx <= 1 && !stands; ++dx)
                    stands = alpha(x + dx, y + dy) >= 230 &&
                             contrast(drawn.getPixel32(x + dx, y + dy) | 0xff000000u, strip) >= 3;
            standing += stands;
        }
    // A drawing without any rim scores 0, so a blank thumbnail fails the test rather than passing
    // it.
    return rim > 0 ? double(standing) / rim : 0;
}

} // namespace

// Fur thumbnails keep their outline in every fur colour: on the strip, over every scene, most
// of each thumbnail's rim stands out, for the palest coats as for the darkest.
TEST_F(Panels, FurThumbnailsStandOutFromTheStripInEveryFurColour) {
    const std::vector<uint32_t> strips = stripColours();
    // Exactly one cell, so a renderer set as the root is drawn as it would be in the list.
    ui::Stage stage{PanelRenderer::kCellWidth, PanelRenderer::kCellHeight};
    const auto drawn = [&](const PanelEntry& e) {
        // Each call replaces the root, so r is used only within this call.
        auto* r = stage.setRoot(std::make_unique<PanelRenderer>(e));
        auto target = std::make_shared<ui::Bitmap>(int(PanelRenderer::kCellWidth),
                                                   int(PanelRenderer::kCellHeight));
        ui::BitmapRenderer renderer(target);
        stage.draw(renderer);
        const ui::Rect at = r->img->globalBounds();
        auto icon = std::make_shared<ui::Bitmap>(int(at.w), int(at.h));
        // Cuts out just the picture's bounds, so that only the thumbnail's own edge is measured.
        icon->copyPixels(*target, {int(at.x), int(at.y), int(at.w), int(at.h)}, 0, 0);
        return icon;
    };
    // Starts at the highest possible share and keeps the lowest one found, with its place, so the
    // single check at the end names the worst case of all.
    double worst = 1;
    std::string worstAt;
    const auto check = [&](const PanelEntry& e, const std::string& what) {
        const auto icon = drawn(e);
        for (std::size_t s = 0; s < strips.size(); ++s) {
            const double share = rimStandingOut(*icon, strips[s]);
            if (share < worst) {
                worst = share;
                worstAt = what + " on scene " + std::to_string(s);
            }
        }
    };
    // Built once, before the loop changes the fur colour, because these entries carry their own
    // row's matrix.
    const PanelList colours = service_cat().serviceData();
    for (std::size_t row = 0; row < service_cat::PALETTE.size(); ++row) {
        check(colours[row], "fur colour " + std::to_string(row));
        // Has to be set before the builds below, which take the colour from here. Each row then
        // means 51 drawings: one body, 18 ears, 9 mouths and 23 tails, each measured on all the
        // strips.
        Globals::COLOR_FILTERS = service_cat::matrixOf(service_cat::PALETTE[row]);
        for (const auto* c : {&kProviders[0], &kProviders[1], &kProviders[4]})
            for (const PanelEntry& e : c->build())
                check(e, std::string(c->name) + " " + std::to_string(e.index) + " in row " +
                             std::to_string(row));
    }
    EXPECT_GE(worst, 0.6) << worstAt;
}
