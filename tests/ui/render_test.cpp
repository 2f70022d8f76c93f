#include "ui/BitmapRenderer.h"
#include "ui/BusyIndicator.h"
#include "ui/Image.h"
#include "ui/Scroller.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ui;

namespace {

BitmapPtr solid(int w, int h, uint32_t argb) {
    return std::make_shared<Bitmap>(w, h, Bitmap::Kind::Transparent, argb);
}

struct RenderTest : ::testing::Test {
    Stage stage{64, 48};
    BitmapPtr screen = std::make_shared<Bitmap>(64, 48, Bitmap::Kind::Opaque, 0xffffffff);
    BitmapRenderer renderer{screen};

    Image* image(View& parent, BitmapPtr b, float x, float y) {
        auto* img = parent.add<Image>("", std::move(b));
        img->setPosition(x, y);
        return img;
    }
    // Draws a fresh frame (the renderer paints over what is there, as a screen does after
    // its clear) and reads one pixel.
    uint32_t at(int x, int y) {
        screen->fillRect({0, 0, 64, 48}, 0xffffffff);
        stage.draw(renderer);
        return screen->getPixel32(x, y);
    }
};

} // namespace

TEST_F(RenderTest, ViewTreeLandsWhereItsTransformsSay) {
    View* group = stage.root().add<View>();
    group->setPosition(10, 10);
    group->setScale(2);
    image(*group, solid(4, 4, 0xffff0000), 1, 1); // on screen 12..19
    image(stage.root(), solid(2, 2, 0xff0000ff), 40, 40)->setVisible(false);
    stage.draw(renderer);
    EXPECT_EQ(screen->getPixel32(12, 12), 0xffff0000u);
    EXPECT_EQ(screen->getPixel32(19, 19), 0xffff0000u);
    EXPECT_EQ(screen->getPixel32(20, 19), 0xffffffffu);
    EXPECT_EQ(screen->getPixel32(11, 12), 0xffffffffu);
    EXPECT_EQ(screen->getPixel32(40, 40), 0xffffffffu); // hidden
}

TEST_F(RenderTest, LaterChildrenDrawOverEarlierOnesWithAlphaBlending) {
    image(stage.root(), solid(10, 10, 0xff0000ff), 0, 0);
    Image* top = image(stage.root(), solid(10, 10, 0xffff0000), 5, 0);
    top->setAlpha(0.5f);
    stage.draw(renderer);
    EXPECT_EQ(screen->getPixel32(2, 2), 0xff0000ffu);
    EXPECT_EQ(screen->getPixel32(7, 2), 0xff800080u);  // half red over blue
    EXPECT_EQ(screen->getPixel32(12, 2), 0xffff8080u); // half red over white
    // Alpha multiplies down the tree.
    top->setAlpha(1);
    stage.root().setAlpha(0.5f);
    EXPECT_EQ(at(12, 2), 0xffff8080u);
}

TEST_F(RenderTest, PlainAndFilteredDrawingBlendTheSame) {
    // The plain picture takes a faster road than a smoothed or tinted one; at 1:1 both must
    // give the same pixels, semi-transparent ones included.
    auto b = std::make_shared<Bitmap>(3, 1);
    b->setPixel32(0, 0, 0x80ff0000);
    b->setPixel32(1, 0, 0x20336699);
    b->setPixel32(2, 0, 0xff00ff00);
    image(stage.root(), solid(20, 20, 0xff0000ff), 0, 10); // an opaque backdrop below row 10
    image(stage.root(), b, 0, 0);
    Image* smooth = image(stage.root(), b, 0, 12);
    smooth->setSmoothing(true);
    image(stage.root(), b, 4, 12);
    stage.draw(renderer);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(screen->getPixel32(x, 12), screen->getPixel32(x + 4, 12)) << x;
    EXPECT_EQ(screen->getPixel32(0, 0), 0xffff7f7fu); // half red over white
}

TEST_F(RenderTest, ColourTransformOfAnAncestorDarkensItsChildren) {
    View* button = stage.root().add<View>();
    image(*button, solid(4, 4, 0xffc86432), 0, 0);
    button->setColorTransform(ColorTransform::brightness(-0.3f));
    EXPECT_EQ(at(1, 1), 0xff8c4623u);
}

TEST_F(RenderTest, FiltersComposeChildFirstThenAncestors) {
    ColorMatrix halfRed, swapRG;
    halfRed.m[0] = 0.5f;
    swapRG.m = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    View* holder = stage.root().add<View>();
    holder->setFilters({swapRG});
    Image* cat = image(*holder, solid(4, 4, 0xffc80000), 0, 0);
    cat->setFilters({halfRed});
    EXPECT_EQ(at(1, 1), 0xff006400u);
    // Several filters on one view run in list order.
    holder->setFilters({});
    cat->setFilters({halfRed, swapRG});
    EXPECT_EQ(at(1, 1), 0xff006400u);
    cat->setFilters({swapRG, halfRed});
    EXPECT_EQ(at(1, 1), 0xff00c800u);
}

TEST_F(RenderTest, FilterRunsBeforeTheColourTransform) {
    Image* img = image(stage.root(), solid(4, 4, 0xff646464), 0, 0);
    img->setFilters({ColorMatrix::adjustColor(100, 0, 0, 0)}); // +100: 200
    img->setColorTransform(ColorTransform::brightness(-0.5f)); // then halved: 100
    EXPECT_EQ(at(1, 1), 0xff646464u);
}

TEST_F(RenderTest, ScrollerClipsItsContent) {
    auto* scroller = stage.root().add<Scroller>();
    scroller->setPosition(10, 10);
    scroller->setSize(10, 10);
    auto* content = scroller->setContent(std::make_unique<Image>("", solid(30, 30, 0xff00ff00)));
    content->setPosition(0, 0);
    stage.draw(renderer);
    EXPECT_EQ(screen->getPixel32(10, 10), 0xff00ff00u);
    EXPECT_EQ(screen->getPixel32(19, 19), 0xff00ff00u);
    EXPECT_EQ(screen->getPixel32(20, 15), 0xffffffffu);
    EXPECT_EQ(screen->getPixel32(15, 25), 0xffffffffu);
}

TEST_F(RenderTest, ImageShowsOnlyItsSourceRectWithoutBleeding) {
    auto sheet = std::make_shared<Bitmap>(8, 4);
    sheet->fillRect({0, 0, 4, 4}, 0xffff0000);
    sheet->fillRect({4, 0, 4, 4}, 0xff0000ff);
    Image* img = image(stage.root(), sheet, 0, 0);
    img->setSourceRect(IRect{0, 0, 4, 4});
    img->setSize(32, 32);
    img->setSmoothing(true);
    EXPECT_FLOAT_EQ(img->width(), 32);
    stage.draw(renderer);
    for (int x : {0, 15, 31})
        EXPECT_EQ(screen->getPixel32(x, 10), 0xffff0000u) << x;
    img->clearExplicitSize();
    EXPECT_FLOAT_EQ(img->width(), 4); // natural size of the region
}

TEST_F(RenderTest, SmoothingBlendsNeighboursAndKeepsEdgesClean) {
    auto b = std::make_shared<Bitmap>(2, 1);
    b->setPixel32(0, 0, 0xff000000);
    b->setPixel32(1, 0, 0xffffffff);
    Image* img = image(stage.root(), b, 0, 0);
    img->setSize(8, 1);
    stage.draw(renderer);
    EXPECT_EQ(screen->getPixel32(3, 0), 0xff000000u); // nearest: hard step
    EXPECT_EQ(screen->getPixel32(4, 0), 0xffffffffu);
    img->setSmoothing(true);
    stage.draw(renderer);
    const int mid = int(screen->getPixel32(3, 0) & 0xff);
    EXPECT_GT(mid, 0x20);
    EXPECT_LT(mid, 0xe0);

    // Next to a transparent pixel, smoothing fades the colour out without darkening it.
    auto edge = std::make_shared<Bitmap>(2, 1);
    edge->setPixel32(0, 0, 0xffff0000);
    Image* e = image(stage.root(), edge, 0, 10);
    e->setSize(8, 1);
    e->setSmoothing(true);
    stage.draw(renderer);
    const uint32_t px = screen->getPixel32(4, 10);
    EXPECT_EQ((px >> 16) & 0xff, 0xffu);
    EXPECT_GT(px & 0xff, 0u);
}

TEST_F(RenderTest, SnapshotDrawsAViewInItsOwnSpace) {
    View* cat = stage.root().add<View>();
    cat->setPosition(30, 30);
    cat->setScale(3);
    cat->setAlpha(0.2f);
    image(*cat, solid(4, 4, 0xffff0000), 2, 2);
    BitmapPtr photo = stage.snapshot(renderer, *cat, 16, 8, Bitmap::Kind::Opaque);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 16);
    EXPECT_TRUE(photo->opaque());
    EXPECT_EQ(photo->getPixel32(0, 0), 0xffffffffu); // white behind
    EXPECT_EQ(photo->getPixel32(2, 2), 0xffff0000u); // unscaled, not faded
    EXPECT_EQ(photo->getPixel32(6, 2), 0xffffffffu);
    BitmapPtr clear = stage.snapshot(renderer, *cat, 8, 8, Bitmap::Kind::Transparent);
    EXPECT_EQ(clear->getPixel32(0, 0), 0u);
    EXPECT_EQ(clear->getPixel32(3, 3), 0xffff0000u);
    EXPECT_EQ(screen->getPixel32(0, 0), 0xffffffffu); // the screen was not touched

    // Keeping the view's own scale when asked to.
    BitmapPtr scaled = stage.snapshot(renderer, *cat, 20, 20, Bitmap::Kind::Opaque,
                                      Transform{0, 0, cat->scaleX(), cat->scaleY()});
    EXPECT_EQ(scaled->getPixel32(6, 6), 0xffff0000u);
    EXPECT_EQ(scaled->getPixel32(17, 17), 0xffff0000u);
    EXPECT_EQ(scaled->getPixel32(18, 18), 0xffffffffu);

    EXPECT_EQ(stage.snapshot(*cat, 8, 8, Bitmap::Kind::Opaque), nullptr); // no screen renderer yet
    stage.setRenderer(&renderer);
    EXPECT_EQ(stage.snapshot(*cat, 8, 8, Bitmap::Kind::Opaque)->getPixel32(3, 3), 0xffff0000u);
}

TEST_F(RenderTest, BusyIndicatorSpinsWithTheClockOnlyWhileShown) {
    Scheduler clock;
    auto* busy =
        stage.root().addChild(std::make_unique<BusyIndicator>(clock, "busy", 28, 0x000000));
    EXPECT_TRUE(clock.animating());
    const int first = busy->leadingDot();
    clock.advance(250);
    EXPECT_EQ(busy->leadingDot(), (first + BusyIndicator::kDots / 4) % BusyIndicator::kDots);
    stage.draw(renderer);
    bool drewSomething = false;
    for (int y = 0; y < 28 && !drewSomething; ++y)
        for (int x = 0; x < 28; ++x)
            if (screen->getPixel32(x, y) != 0xffffffffu) drewSomething = true;
    EXPECT_TRUE(drewSomething);
    busy->setVisible(false);
    EXPECT_FALSE(clock.animating());
    stage.root().removeChild(busy);
    EXPECT_FALSE(clock.nextDueMs().has_value());
}

namespace {

// A bitmap of density 2 whose pixels alternate black and white, so any resampling on the
// way to the screen shows as grey.
BitmapPtr denseChecker(int logicalW, int logicalH) {
    auto b = std::make_shared<Bitmap>(logicalW * 2, logicalH * 2, Bitmap::Kind::Opaque);
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            b->setPixel32(x, y, (x + y) % 2 ? 0xffffffffu : 0xff000000u);
    b->setDensity(2);
    return b;
}

// The same 64 x 48 layout on a screen of twice the pixels.
struct DenseRenderTest : RenderTest {
    BitmapPtr dense = [] {
        auto b = std::make_shared<Bitmap>(128, 96, Bitmap::Kind::Opaque, 0xffffffff);
        b->setDensity(2);
        return b;
    }();
    BitmapRenderer denseRenderer{dense};
};

} // namespace

TEST_F(DenseRenderTest, LayoutStaysLogicalAndEveryRectangleIsScaledToThePixels) {
    EXPECT_EQ(denseRenderer.density(), 2);
    image(stage.root(), solid(4, 4, 0xffff0000), 10, 10);
    auto* scroller = stage.root().add<Scroller>();
    scroller->setPosition(30, 10);
    scroller->setSize(5, 5);
    scroller->setContent(std::make_unique<Image>("", solid(20, 20, 0xff00ff00)));
    stage.draw(denseRenderer);
    // The 1x picture covers twice its size in pixels: 20..27.
    EXPECT_EQ(dense->getPixel32(20, 20), 0xffff0000u);
    EXPECT_EQ(dense->getPixel32(27, 27), 0xffff0000u);
    EXPECT_EQ(dense->getPixel32(28, 27), 0xffffffffu);
    EXPECT_EQ(dense->getPixel32(19, 20), 0xffffffffu);
    // The clip of the scroller is scaled too: pixels 60..69.
    EXPECT_EQ(dense->getPixel32(69, 29), 0xff00ff00u);
    EXPECT_EQ(dense->getPixel32(70, 29), 0xffffffffu);
    EXPECT_EQ(dense->getPixel32(69, 30), 0xffffffffu);
}

TEST_F(DenseRenderTest, DensePictureHasItsLogicalSizeAndLandsPixelForPixel) {
    Image* img = image(stage.root(), denseChecker(6, 4), 10, 5);
    EXPECT_FLOAT_EQ(img->width(), 6);
    EXPECT_FLOAT_EQ(img->height(), 4);
    stage.draw(denseRenderer);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(dense->getPixel32(20 + x, 10 + y), (x + y) % 2 ? 0xffffffffu : 0xff000000u)
                << x << "," << y;

    // A source rectangle is in logical units of the picture: the right half, 3 x 4.
    img->setSourceRect(IRect{3, 0, 3, 4});
    EXPECT_FLOAT_EQ(img->width(), 3);
    dense->fillRect({0, 0, 128, 96}, 0xffffffff);
    stage.draw(denseRenderer);
    EXPECT_EQ(dense->getPixel32(20, 10), 0xff000000u); // pixel (6, 0) of the picture
    EXPECT_EQ(dense->getPixel32(25, 10), 0xffffffffu);
    EXPECT_EQ(dense->getPixel32(26, 10), 0xffffffffu); // past its 3 units: background
    EXPECT_EQ(dense->getPixel32(26, 11), 0xffffffffu);

    // On a 1x screen the same picture is scaled down to its logical size.
    stage.draw(renderer);
    EXPECT_FLOAT_EQ(img->width(), 3);
    EXPECT_EQ(screen->getPixel32(13, 5), 0xffffffffu);
}

TEST_F(DenseRenderTest, SnapshotIsTakenAtTheAskedDensityOrTheRenderersOwn) {
    View* cat = stage.root().add<View>();
    image(*cat, solid(4, 4, 0xffff0000), 2, 2);
    struct Case {
        Renderer* renderer;
        float asked;
        int width, height;
        float density;
    };
    const Case cases[] = {
        {&denseRenderer, 0, 32, 16, 2}, // the screen's own density
        {&denseRenderer, 1, 16, 8, 1},  // logical size, whatever the screen
        {&renderer, 2, 32, 16, 2},      // denser than the screen
        {&renderer, 1.5f, 24, 12, 1.5f},
    };
    for (const Case& c : cases) {
        BitmapPtr photo =
            stage.snapshot(*c.renderer, *cat, 16, 8, Bitmap::Kind::Opaque, {}, c.asked);
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->width(), c.width) << c.asked;
        EXPECT_EQ(photo->height(), c.height) << c.asked;
        EXPECT_FLOAT_EQ(photo->density(), c.density);
        EXPECT_FLOAT_EQ(photo->logicalWidth(), 16);
        // The red square from logical 2 to 6 at the photo's own pixels.
        const int in = int(5.5f * c.density), out = int(6.5f * c.density);
        EXPECT_EQ(photo->getPixel32(in, in), 0xffff0000u) << c.asked;
        EXPECT_EQ(photo->getPixel32(out, out), 0xffffffffu) << c.asked;
    }
}

TEST_F(RenderTest, ScaleModesPlaceThePictureInALargerView) {
    // A 4 x 4 red picture in a 10 x 9 view at (20, 20): stretched over the view, at its
    // natural size from the corner, in the middle on whole pixels (3, 2), or fitted.
    struct Case {
        Image::ScaleMode mode;
        std::vector<std::pair<int, int>> red, white;
    };
    const Case cases[] = {
        {Image::ScaleMode::Stretch, {{20, 20}, {29, 28}, {25, 24}}, {{30, 29}}},
        {Image::ScaleMode::NoScale, {{20, 20}, {23, 23}}, {{24, 24}, {25, 24}}},
        {Image::ScaleMode::Centre, {{23, 22}, {26, 25}}, {{20, 20}, {22, 22}, {27, 25}, {23, 26}}},
        // Fit: as large as the shorter side allows (9 x 9), in the middle, the rest left clear.
        {Image::ScaleMode::Fit, {{20, 20}, {28, 28}, {24, 24}}, {{29, 24}, {30, 20}}},
    };
    Image* img = image(stage.root(), solid(4, 4, 0xffff0000), 20, 20);
    img->setSize(10, 9);
    for (const Case& c : cases) {
        img->setScaleMode(c.mode);
        for (auto [x, y] : c.red)
            EXPECT_EQ(at(x, y), 0xffff0000u) << int(c.mode) << " at " << x << "," << y;
        for (auto [x, y] : c.white)
            EXPECT_EQ(at(x, y), 0xffffffffu) << int(c.mode) << " at " << x << "," << y;
    }
    // A press anywhere in the view lands on it, whatever part the picture covers.
    EXPECT_EQ(stage.root().hitTest({20.5f, 20.5f}), img);
    EXPECT_EQ(stage.root().hitTest({29.5f, 28.5f}), img);
}
