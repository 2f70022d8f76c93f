// The game on screens of several densities: the layout stays in logical units, the art comes
// from the set drawn nearest above the density, and photos have the screen's pixels up to
// the photo_scale setting.

#include "finish_fixture.h"

#include "classes/Favourites.h"
#include "classes/Images.h"
#include "ui/Renderer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DensityTest : public FinishFixture {
  protected:
    // The whole game on a CPU screen of that density, past its splash.
    void buildAt(float density, int width = 800, int height = 480) {
        auto screen = std::make_shared<ui::Bitmap>(ui::Renderer::pixelSize(float(width), density),
                                                   ui::Renderer::pixelSize(float(height), density),
                                                   ui::Bitmap::Kind::Opaque);
        screen->setDensity(density);
        renderer_ = ui::BitmapRenderer(screen);
        build(width, height);
    }

    void photoScale(const std::string& value) {
        configFile_ = (dir_ / "photo.toml").string();
        std::ofstream(configFile_) << "photo_scale = " << value << "\n";
    }
};

TEST(ArtSet, NearestAboveTheDensityAmongThoseDrawn) {
    const std::vector<int> drawn{1, 2, 3};
    const std::pair<float, int> cases[] = {{1, 1},      {0.75f, 1}, {1.5f, 2}, {2, 2},
                                           {2.625f, 3}, {3, 3},     {4, 3}};
    for (const auto& [density, set] : cases)
        EXPECT_EQ(Images::nearestAbove(density, drawn), set) << density;
    // A manifest of 1x files alone serves every density.
    EXPECT_EQ(Images::nearestAbove(2, {1}), 1);
}

// The layer's bitmap is what the renderer turns into its texture: at density 2 it has twice
// the pixels of its region each way, and the layer still lays out at the region's size.
TEST_F(DensityTest, LayersShowTheDenseArtAtTheSameLogicalPlace) {
    struct Case {
        float density;
        int set;
    };
    std::map<float, ui::Rect> placed;
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{1.5f, 2}, Case{3, 3}}) {
        buildAt(c.density);
        EXPECT_EQ(Images::density(), c.set) << c.density;
        // The driver's report tells it too (the browser test reads it there).
        EXPECT_EQ(driver_->state()["art"]["density"], c.set) << c.density;
        const Region* region = Images::region(cat_->ears->sourceName());
        ASSERT_NE(region, nullptr) << cat_->ears->sourceName();
        const ui::BitmapPtr& texture = cat_->ears->bitmap();
        EXPECT_EQ(texture->width(), region->rect.w * c.set) << c.density;
        EXPECT_EQ(texture->height(), region->rect.h * c.set) << c.density;
        EXPECT_FLOAT_EQ(cat_->ears->width(), float(region->rect.w)) << c.density;
        // A single picture too: the background of the dressing screens.
        EXPECT_EQ(cat_->bgImage->bitmap()->width(),
                  int(Images::picture("background0")->logicalWidth()) * c.set);
        placed[c.density] = cat_->ears->globalBounds();
        // What the screen shows has the device's pixels.
        const ui::BitmapPtr shot = game_->screenshot();
        EXPECT_EQ(shot->width(), ui::Renderer::pixelSize(800, c.density)) << c.density;
        EXPECT_EQ(shot->height(), ui::Renderer::pixelSize(480, c.density)) << c.density;
    }
    for (const auto& [density, bounds] : placed) {
        EXPECT_FLOAT_EQ(bounds.x, placed[1].x) << density;
        EXPECT_FLOAT_EQ(bounds.w, placed[1].w) << density;
    }
}

TEST_F(DensityTest, PhotoHasTheScreensPixelsUpToThePhotoScale) {
    struct Case {
        float density;
        const char* photoScale; // nothing: the shipped setting, 2
        int width, height;
    };
    const Case cases[] = {
        {1, nullptr, 800, 480}, {2, nullptr, 1600, 960}, {3, nullptr, 1600, 960},
        {2, "1", 800, 480},     {2, "1.5", 1200, 720},
    };
    for (const Case& c : cases) {
        configFile_.clear();
        if (c.photoScale) photoScale(c.photoScale);
        buildAt(c.density);
        toFinishScreen();
        play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->width(), c.width) << c.density;
        EXPECT_EQ(photo->height(), c.height) << c.density;
        // The panel shows it at the game's size whatever its pixels.
        EXPECT_FLOAT_EQ(photo->logicalWidth(), 800) << c.density;
        // And the favourite stored is the photo at its own pixels.
        const Favourites favourites(*store_);
        auto stored = favourites.read(favourites.count());
        ASSERT_TRUE(stored) << c.density;
        auto decoded = codec_.decode(*stored);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width(), c.width) << c.density;
    }
}

} // namespace
