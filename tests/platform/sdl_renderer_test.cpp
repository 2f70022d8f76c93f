#include "platform/SdlWindow.h"
#include "ui/BitmapRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

using platform::SdlRenderer;
using platform::SdlWindow;
using ui::Bitmap;
using ui::BitmapPtr;
using ui::ColorMatrix;
using ui::ColorTransform;
using ui::DrawStyle;
using ui::Rect;

namespace {

// Channels of a pixel within a tolerance, printed as hex on failure.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xff), e = int((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

BitmapPtr solid(int w, int h, uint32_t argb) {
    return std::make_shared<Bitmap>(w, h, Bitmap::Kind::Transparent, argb);
}

// Pixels expected at given places of a picture.
struct Probe {
    int x, y;
    uint32_t argb;
};
void expectPixels(const Bitmap& b, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(b.getPixel32(p.x, p.y), p.argb)
            << std::hex << "at " << std::dec << p.x << "," << p.y;
}

Rect whole(const Bitmap& b) {
    return {0, 0, float(b.width()), float(b.height())};
}

class SdlRendererTest : public ::testing::Test {
  protected:
    SdlWindow window{{200, 120, true, "test"}};
    SdlRenderer& renderer = window.sdlRenderer();

    // For tests that draw offscreen pictures as frames, to see what a frame does to the
    // texture cache: the same picture asked for again would otherwise not be drawn again.
    void drawEveryTime() { renderer.setOffscreenReuse(SdlRenderer::OffscreenReuse::DrawEveryTime); }

    // An opaque 40 x 30 offscreen picture with draw run into it.
    BitmapPtr offscreen(const std::function<void(ui::Renderer&)>& draw,
                        Bitmap::Kind kind = Bitmap::Kind::Opaque) {
        return renderer.renderToBitmap(40, 30, kind, draw);
    }
};

TEST_F(SdlRendererTest, OpaqueTargetIsWhiteWhereNothingIsDrawnAndHoldsTheBitmapWhereItIs) {
    auto picture = std::make_shared<Bitmap>(2, 2);
    picture->setPixel32(0, 0, 0xffff0000);
    picture->setPixel32(1, 0, 0xff00ff00);
    picture->setPixel32(0, 1, 0xff0000ff);
    picture->setPixel32(1, 1, 0xff102030);
    auto shot = offscreen([&](ui::Renderer& r) {
        r.drawBitmap(*picture, whole(*picture), {5, 7, 2, 2}, {});
    });
    ASSERT_EQ(shot->width(), 40);
    ASSERT_EQ(shot->height(), 30);
    EXPECT_TRUE(shot->opaque());
    expectPixels(*shot, {{0, 0, 0xffffffff},
                         {39, 29, 0xffffffff},
                         {5, 7, 0xffff0000},
                         {6, 7, 0xff00ff00},
                         {5, 8, 0xff0000ff},
                         {6, 8, 0xff102030},
                         {7, 8, 0xffffffff}});
}

TEST_F(SdlRendererTest, TransparentTargetStaysClearWhereNothingIsDrawn) {
    auto red = solid(4, 4, 0xffff0000);
    auto shot = offscreen(
        [&](ui::Renderer& r) {
            r.drawBitmap(*red, whole(*red), {0, 0, 4, 4}, {});
        },
        Bitmap::Kind::Transparent);
    EXPECT_FALSE(shot->opaque());
    EXPECT_EQ(shot->getPixel32(2, 2), 0xffff0000u);
    EXPECT_EQ(shot->getPixel32(10, 10) >> 24, 0u);
}

struct StyleCase {
    const char* name;
    uint32_t source;
    ColorTransform transform;
    float alpha;
    bool swapRedBlue;  // a colour matrix that exchanges red and blue
    uint32_t expected; // drawn over white
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlRendererStyleTest : public SdlRendererTest,
                             public ::testing::WithParamInterface<StyleCase> {};

TEST_P(SdlRendererStyleTest, ColourAndAlphaOfADrawOverWhite) {
    drawEveryTime();
    const StyleCase& c = GetParam();
    ColorMatrix swap;
    swap.m = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    auto picture = solid(8, 8, c.source);
    DrawStyle style;
    style.colorTransform = c.transform;
    style.alpha = c.alpha;
    style.matrix = c.swapRedBlue ? &swap : nullptr;
    // Twice, so the cached texture (and its colour modulation) is what the second draw uses.
    for (int pass = 0; pass < 2; ++pass) {
        auto shot = offscreen([&](ui::Renderer& r) {
            r.drawBitmap(*picture, whole(*picture), {10, 10, 8, 8}, style);
        });
        EXPECT_TRUE(near(shot->getPixel32(13, 13), c.expected)) << c.name << " pass " << pass;
        EXPECT_EQ(shot->getPixel32(9, 9), 0xffffffffu) << c.name;
    }
}

ColorTransform alphaHalf() {
    ColorTransform t;
    t.alphaMultiplier = 0.5f;
    return t;
}
ColorTransform redOffset() {
    ColorTransform t;
    t.redMultiplier = 0;
    t.redOffset = 17;
    return t;
}

std::string caseName(const ::testing::TestParamInfo<StyleCase>& c) {
    std::string n = c.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SdlRendererStyleTest,
    ::testing::Values(StyleCase{"plain", 0xffc86432, {}, 1, false, 0xffc86432},
                      // Press feedback: 70 % of each colour channel, alpha untouched.
                      StyleCase{"brightness -0.3", 0xffc86432, ColorTransform::brightness(-0.3f), 1,
                                false, 0xff8c4623},
                      // Positive brightness needs an offset, which only the CPU pass can add.
                      StyleCase{"brightness +0.5", 0xffc86432, ColorTransform::brightness(0.5f), 1,
                                false, 0xffe4b199},
                      StyleCase{"offset replaces red", 0xffc86432, redOffset(), 1, false,
                                0xff116432},
                      StyleCase{"matrix", 0xffc86432, {}, 1, true, 0xff3264c8},
                      StyleCase{"matrix then brightness", 0xffc86432,
                                ColorTransform::brightness(-0.3f), 1, true, 0xff23468c},
                      StyleCase{"view alpha", 0xffc86432, {}, 0.5f, false, 0xffe4b199},
                      StyleCase{"transform alpha", 0xffc86432, alphaHalf(), 1, false, 0xffe4b199},
                      StyleCase{"pixel alpha", 0x80ff0000, {}, 1, false, 0xffff7f7f},
                      StyleCase{"pixel and view alpha", 0x80ff0000, {}, 0.5f, false, 0xffffbfbf},
                      StyleCase{"invisible", 0xffc86432, {}, 0, false, 0xffffffff}),
    caseName);

TEST_F(SdlRendererTest, ClipsNestAndPopBack) {
    auto red = solid(40, 30, 0xffff0000);
    auto blue = solid(40, 30, 0xff0000ff);
    auto shot = offscreen([&](ui::Renderer& r) {
        r.pushClip({10, 5, 20, 20});
        r.pushClip({0, 0, 15, 15}); // leaves 10..15 x 5..15
        r.drawBitmap(*red, whole(*red), whole(*red), {});
        r.popClip();
        r.fillRect({0, 20, 40, 10}, 0xff0000ff); // only 10..30 x 20..25
        r.popClip();
        r.drawBitmap(*blue, whole(*blue), {35, 0, 5, 5}, {}); // no clip any more
    });
    expectPixels(*shot, {{12, 10, 0xffff0000},
                         {9, 10, 0xffffffff},
                         {16, 10, 0xffffffff},
                         {12, 4, 0xffffffff},
                         {20, 22, 0xff0000ff},
                         {5, 22, 0xffffffff},
                         {20, 27, 0xffffffff},
                         {37, 2, 0xff0000ff}});
}

TEST_F(SdlRendererTest, EmptyClipDrawsNothing) {
    auto red = solid(40, 30, 0xffff0000);
    auto shot = offscreen([&](ui::Renderer& r) {
        r.pushClip({0, 0, 10, 10});
        r.pushClip({20, 20, 10, 10});
        r.drawBitmap(*red, whole(*red), whole(*red), {});
        r.fillRect(whole(*red), 0xffff0000);
    });
    for (auto [x, y] : {std::pair{5, 5}, {25, 25}, {0, 0}, {10, 10}})
        EXPECT_EQ(shot->getPixel32(x, y), 0xffffffffu) << x << "," << y;
}

TEST_F(SdlRendererTest, FillRectBlendsByItsAlpha) {
    auto shot = offscreen([&](ui::Renderer& r) {
        r.fillRect({0, 0, 10, 10}, 0xff000000);
        r.fillRect({10, 0, 10, 10}, 0xff000000, 0.5f);
        r.fillRect({20, 0, 10, 10}, 0x80000000);
    });
    EXPECT_EQ(shot->getPixel32(5, 5), 0xff000000u);
    EXPECT_TRUE(near(shot->getPixel32(15, 5), 0xff808080));
    EXPECT_TRUE(near(shot->getPixel32(25, 5), 0xff7f7f7f));
}

// An opaque picture is copied without blending, so a single pixel that is not opaque must
// be found wherever it is: in the pixels taken many at a time or in the few after them.
TEST_F(SdlRendererTest, OneClearPixelAnywhereKeepsThePictureBlended) {
    // 37 pixels: the last is one past the whole blocks of pixels the pass takes at a time.
    for (const int at : {0, 7, 15, 16, 33, 35, 36}) {
        auto picture = solid(37, 1, 0xff2080c0);
        picture->setPixel32(at, 0, 0x00000000);
        auto shot = offscreen([&](ui::Renderer& r) {
            r.fillRect({0, 0, 40, 30}, 0xffff0000);
            r.drawBitmap(*picture, whole(*picture), {0, 0, 37, 1}, {});
        });
        EXPECT_EQ(shot->getPixel32(at, 0), 0xffff0000u) << "clear pixel at " << at;
        EXPECT_EQ(shot->getPixel32(at == 0 ? 1 : 0, 0), 0xff2080c0u) << "clear pixel at " << at;
    }
}

// Read back, every pixel of a picture comes out with its own channels, the last few of a
// size that is no multiple of the pixels the turn takes at a time too.
TEST_F(SdlRendererTest, EveryPixelOfAPictureOfAnOddSizeIsReadBackAsDrawn) {
    auto source = std::make_shared<Bitmap>(7, 3, Bitmap::Kind::Opaque);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            source->setPixel32(x, y,
                               0xff000000u | uint32_t(x * 36) << 16 | uint32_t(y * 80) << 8 |
                                   uint32_t(255 - x * 30));
    drawEveryTime();
    for (const auto kind : {Bitmap::Kind::Opaque, Bitmap::Kind::Transparent}) {
        auto shot = renderer.renderToBitmap(7, 3, kind, [&](ui::Renderer& r) {
            r.drawBitmap(*source, whole(*source), whole(*source), {});
        });
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(shot->getPixel32(x, y), source->getPixel32(x, y)) << x << "," << y;
    }
}

TEST_F(SdlRendererTest, ChangedBitmapIsUploadedAgainAndAnUnchangedOneIsNot) {
    auto picture = solid(4, 4, 0xffff0000);
    auto draw = [&](ui::Renderer& r) { r.drawBitmap(*picture, whole(*picture), {0, 0, 4, 4}, {}); };
    EXPECT_EQ(offscreen(draw)->getPixel32(1, 1), 0xffff0000u);
    const uint64_t uploads = renderer.cacheStats().uploads;
    EXPECT_EQ(offscreen(draw)->getPixel32(1, 1), 0xffff0000u);
    EXPECT_EQ(renderer.cacheStats().uploads, uploads);

    picture->setPixel32(1, 1, 0xff00ff00);
    auto shot = offscreen(draw);
    EXPECT_EQ(shot->getPixel32(1, 1), 0xff00ff00u);
    EXPECT_EQ(shot->getPixel32(2, 2), 0xffff0000u);
    EXPECT_EQ(renderer.cacheStats().uploads, uploads + 1);
}

TEST_F(SdlRendererTest, FilteredPictureIsComputedOnceAndFollowsTheBitmap) {
    auto picture = solid(4, 4, 0xffc86432);
    const ColorMatrix grey = ColorMatrix::adjustColor(0, 0, 0, -100);
    DrawStyle style;
    style.matrix = &grey;
    auto draw = [&](ui::Renderer& r) {
        r.drawBitmap(*picture, whole(*picture), {0, 0, 4, 4}, style);
    };
    const uint32_t first = offscreen(draw)->getPixel32(1, 1);
    EXPECT_TRUE(near(first, grey.apply(0xffc86432), 1));
    const uint64_t passes = renderer.cacheStats().filterPasses;
    offscreen(draw);
    EXPECT_EQ(renderer.cacheStats().filterPasses, passes);
    EXPECT_EQ(renderer.cacheStats().filtered, 1u);

    picture->fillRect({0, 0, 4, 4}, 0xff0000ff);
    EXPECT_TRUE(near(offscreen(draw)->getPixel32(1, 1), grey.apply(0xff0000ff), 1));
    EXPECT_EQ(renderer.cacheStats().filterPasses, passes + 1);
}

TEST_F(SdlRendererTest, NestedOffscreenDrawLeavesTheOuterTargetAndClipInPlace) {
    auto red = solid(40, 30, 0xffff0000);
    BitmapPtr inner;
    auto outer = offscreen([&](ui::Renderer& r) {
        r.pushClip({0, 0, 20, 30});
        inner = r.renderToBitmap(10, 10, Bitmap::Kind::Opaque, [&](ui::Renderer& in) {
            in.drawBitmap(*red, whole(*red), {0, 0, 5, 5}, {});
        });
        r.drawBitmap(*red, whole(*red), whole(*red), {});
        r.popClip();
    });
    EXPECT_EQ(inner->getPixel32(2, 2), 0xffff0000u);
    EXPECT_EQ(inner->getPixel32(7, 7), 0xffffffffu);
    EXPECT_EQ(outer->getPixel32(10, 10), 0xffff0000u);
    EXPECT_EQ(outer->getPixel32(30, 10), 0xffffffffu);
}

// Offscreen targets are reused by size: a reused one starts from the clear of its own kind,
// never from the last picture drawn in it, and a nested picture of the same size gets a
// target of its own while the outer one is in use.
TEST_F(SdlRendererTest, ReusedOffscreenTargetsStartClearAndNestedOnesAreDistinct) {
    drawEveryTime();
    auto red = solid(40, 30, 0xffff0000);
    auto blue = solid(40, 30, 0xff0000ff);
    const auto fullRed = [&](ui::Renderer& r) { r.drawBitmap(*red, whole(*red), whole(*red), {}); };
    offscreen(fullRed);
    EXPECT_EQ(renderer.cacheStats().targets, 1u);
    expectPixels(*offscreen([](ui::Renderer&) {}), {{5, 5, 0xffffffffu}, {39, 29, 0xffffffffu}});
    offscreen(fullRed);
    expectPixels(*offscreen([](ui::Renderer&) {}, Bitmap::Kind::Transparent),
                 {{5, 5, 0x00000000u}, {39, 29, 0x00000000u}});

    BitmapPtr inner;
    auto outer = offscreen([&](ui::Renderer& r) {
        r.drawBitmap(*red, whole(*red), {0, 0, 20, 30}, {});
        inner = offscreen([&](ui::Renderer& in) {
            in.drawBitmap(*blue, whole(*blue), {20, 0, 20, 30}, {});
        });
    });
    expectPixels(*outer, {{5, 5, 0xffff0000u}, {30, 5, 0xffffffffu}});
    expectPixels(*inner, {{5, 5, 0xffffffffu}, {30, 5, 0xff0000ffu}});
    EXPECT_EQ(renderer.cacheStats().targets, 2u);

    // Many sizes leave only a few idle targets behind, and clearing the cache frees them.
    for (int size = 1; size <= 8; ++size)
        renderer.renderToBitmap(size, size, Bitmap::Kind::Opaque, [](ui::Renderer&) {});
    EXPECT_EQ(renderer.cacheStats().targets, SdlRenderer::kIdleTargets);
    renderer.clearCache();
    EXPECT_EQ(renderer.cacheStats().targets, 0u);
}

// Drawing the same scaled picture frame after frame switches to a pre-scaled copy; what the
// screen shows must not change when it does.
TEST_F(SdlRendererTest, PrescaledCopyLooksLikeTheScaledDraw) {
    drawEveryTime();
    auto picture = std::make_shared<Bitmap>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixel32(x, y,
                                uint32_t(0x60 + 0x30 * x) << 24 | uint32_t(60 * x) << 16 |
                                    uint32_t(60 * y) << 8 | 0x40);
    for (bool smooth : {false, true}) {
        DrawStyle style;
        style.smooth = smooth;
        style.colorTransform = ColorTransform::brightness(-0.3f);
        auto draw = [&](ui::Renderer& r) {
            r.drawBitmap(*picture, {1, 1, 2, 2}, {3, 4, 24, 12}, style);
        };
        renderer.setPrescaling(false);
        const BitmapPtr direct = offscreen(draw);
        renderer.setPrescaling(true);
        for (int frame = 0; frame < 3; ++frame) {
            const BitmapPtr shot = offscreen(draw);
            renderer.endFrame();
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_TRUE(
                        near(shot->getPixel32(x, y), direct->getPixel32(x, y), smooth ? 8 : 0))
                        << "smooth " << smooth << " frame " << frame << " at " << x << "," << y;
        }
    }
    EXPECT_EQ(renderer.cacheStats().scaled, 2u);
}

// Pre-scaled copies of one picture are told apart by the part they copy and by their size:
// two parts at one size, and the whole at three sizes sharing a width or a height, are five
// copies, each showing its own.
TEST_F(SdlRendererTest, PrescaledCopiesOfOnePictureAreKeptApart) {
    drawEveryTime();
    auto picture = std::make_shared<Bitmap>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixel32(x, y, x < 2 ? 0xffff0000 : 0xff0000ff);
    auto draw = [&](ui::Renderer& r) {
        r.drawBitmap(*picture, {0, 0, 2, 4}, {0, 0, 10, 10}, {});
        r.drawBitmap(*picture, {2, 0, 2, 4}, {10, 0, 10, 10}, {});
        r.drawBitmap(*picture, whole(*picture), {20, 0, 8, 8}, {});
        r.drawBitmap(*picture, whole(*picture), {20, 12, 16, 8}, {});
        r.drawBitmap(*picture, whole(*picture), {0, 12, 8, 16}, {});
    };
    renderer.setPrescaling(false);
    const BitmapPtr direct = offscreen(draw);
    renderer.setPrescaling(true);
    for (int frame = 0; frame < 4; ++frame) {
        const BitmapPtr shot = offscreen(draw);
        renderer.endFrame();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(shot->getPixel32(x, y), direct->getPixel32(x, y))
                    << std::hex << "frame " << std::dec << frame << " at " << x << "," << y;
    }
    EXPECT_EQ(renderer.cacheStats().scaled, 5u);
}

// A filtered picture drawn scaled frame after frame (a fur layer on a dense screen) takes a
// new filter (another fur colour) as one colour pass at the drawn size, in the texture of the
// colour before, and looks as if the filtered picture had been scaled.
TEST_F(SdlRendererTest, NewFilterOfAScaledPictureIsAppliedAtTheDrawnSize) {
    drawEveryTime();
    auto picture = std::make_shared<Bitmap>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixel32(x, y,
                                uint32_t(0x60 + 0x30 * x) << 24 | uint32_t(60 * x) << 16 |
                                    uint32_t(60 * y) << 8 | 0x40);
    const ColorMatrix colours[] = {ColorMatrix::adjustColor(-1, 14, 29, 23),
                                   ColorMatrix::adjustColor(20, 0, 90, 10),
                                   ColorMatrix::adjustColor(0, 30, -60, -40)};
    for (bool smooth : {false, true}) {
        auto draw = [&](const ColorMatrix& m) {
            return [&picture, &m, smooth](ui::Renderer& r) {
                DrawStyle style;
                style.smooth = smooth;
                style.matrix = &m;
                r.drawBitmap(*picture, whole(*picture), {3, 4, 24, 12}, style);
            };
        };
        renderer.setPrescaling(false);
        std::vector<BitmapPtr> direct;
        for (const ColorMatrix& m : colours)
            direct.push_back(offscreen(draw(m)));
        renderer.clearCache();
        renderer.setPrescaling(true);
        // Three frames of the first colour earn the copy at the drawn size; then each new
        // colour is one frame. Nearest sampling and the colour pass commute exactly; smoothed,
        // half-transparent edge pixels may differ by a few steps.
        const int frames[] = {0, 0, 0, 1, 2, 1};
        size_t texturesAfterSecondColour = 0;
        for (size_t f = 0; f < std::size(frames); ++f) {
            const BitmapPtr shot = offscreen(draw(colours[frames[f]]));
            renderer.endFrame();
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_TRUE(near(shot->getPixel32(x, y),
                                     direct[size_t(frames[f])]->getPixel32(x, y), smooth ? 16 : 2))
                        << "smooth " << smooth << " frame " << f << " at " << x << "," << y;
            if (f == 3) texturesAfterSecondColour = renderer.cacheStats().textures;
        }
        EXPECT_EQ(renderer.cacheStats().scaledPixels, 1u) << smooth;
        EXPECT_EQ(renderer.cacheStats().textures, texturesAfterSecondColour) << smooth;
        renderer.clearCache();
    }
}

// A fur layer is mostly clear around the fur, and the colour pass at the drawn size skips
// its clear pixels: whatever the filter does with them (nothing, or make them visible), the
// picture must look as if the filtered picture had been scaled, to the last pixel of each row.
TEST_F(SdlRendererTest, NewFilterAtTheDrawnSizeKeepsClearPixelsAndEdgesRight) {
    drawEveryTime();
    // Clear columns at both sides and a clear row, a clear hole, half-transparent pixels at
    // the ends of the rows.
    const char* rows[] = {"..aab.", "......", ".bccab", "ab.cca", ".aaaa."};
    auto picture = std::make_shared<Bitmap>(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const char c = rows[y][x];
            picture->setPixel32(x, y,
                                c == 'a'   ? 0xffd08040u
                                : c == 'b' ? 0x80304050u
                                : c == 'c' ? 0xff70a0f0u
                                           : 0u);
        }
    ColorMatrix showsClear = ColorMatrix::adjustColor(10, 0, 40, 0);
    showsClear.m[19] = 96; // alpha raised everywhere: clear pixels show the filter's colour
    ColorMatrix alphaFromRed;
    alphaFromRed.m = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0};
    const ColorMatrix colours[] = {ColorMatrix::adjustColor(-1, 14, 29, 23), showsClear,
                                   alphaFromRed};
    auto draw = [&](const ColorMatrix& m) {
        return [&picture, &m](ui::Renderer& r) {
            DrawStyle style;
            style.matrix = &m;
            r.drawBitmap(*picture, whole(*picture), {2, 3, 18, 15}, style);
        };
    };
    renderer.setPrescaling(false);
    std::vector<BitmapPtr> direct;
    for (const ColorMatrix& m : colours)
        direct.push_back(offscreen(draw(m)));
    renderer.setPrescaling(true);
    const int frames[] = {0, 0, 0, 1, 2, 0, 1};
    for (size_t f = 0; f < std::size(frames); ++f) {
        const BitmapPtr shot = offscreen(draw(colours[frames[f]]));
        renderer.endFrame();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_TRUE(
                    near(shot->getPixel32(x, y), direct[size_t(frames[f])]->getPixel32(x, y), 2))
                    << "frame " << f << " at " << x << "," << y;
    }
    EXPECT_EQ(renderer.cacheStats().scaledPixels, 1u);
}

// One pixel stretched over an area (a backdrop, a frame's colour) is drawn as a fill of its
// colour: it looks like any other uniform picture stretched, through every kind of style,
// and makes no texture.
TEST_F(SdlRendererTest, OnePixelStretchedLooksLikeAUniformPictureAndMakesNoTexture) {
    const ColorMatrix fur = ColorMatrix::adjustColor(-1, 14, 29, 23);
    ColorTransform tint;
    tint.redMultiplier = 0.5f;
    tint.blueMultiplier = 0.25f;
    struct Case {
        const char* name;
        uint32_t colour;
        float alpha;
        ColorTransform transform;
        const ColorMatrix* matrix;
    } cases[] = {
        {"opaque", 0xff3366cc, 1, {}, nullptr},
        {"halfTransparent", 0x80c04020, 1, {}, nullptr},
        {"faded", 0xff3366cc, 0.4f, {}, nullptr},
        {"tinted", 0xffc08040, 1, tint, nullptr},
        {"offset", 0xff102030, 1, redOffset(), nullptr},
        {"filtered", 0xffc08040, 1, {}, &fur},
        {"clear", 0x00ffffff, 1, {}, nullptr},
    };
    for (const Case& c : cases) {
        auto one = solid(1, 1, c.colour);
        auto uniform = solid(2, 2, c.colour);
        DrawStyle style;
        style.alpha = c.alpha;
        style.colorTransform = c.transform;
        style.matrix = c.matrix;
        renderer.clearCache();
        const BitmapPtr shot = offscreen([&](ui::Renderer& r) {
            r.drawBitmap(*one, whole(*one), {5, 5, 20, 10}, style);
        });
        EXPECT_EQ(renderer.cacheStats().textures, 0u) << c.name;
        const BitmapPtr reference = offscreen([&](ui::Renderer& r) {
            r.drawBitmap(*uniform, whole(*uniform), {5, 5, 20, 10}, style);
        });
        for (const auto& [x, y] :
             {std::pair{5, 5}, std::pair{24, 14}, std::pair{4, 5}, std::pair{25, 15}})
            EXPECT_TRUE(near(shot->getPixel32(x, y), reference->getPixel32(x, y)))
                << c.name << " at " << x << "," << y;
    }
}

// A picture drawn only through its pre-scaled copy (a photo in the gallery's frame) does not
// keep its full-size texture as well; drawn at a new size it is uploaded again and right.
TEST_F(SdlRendererTest, PictureDrawnOnlyThroughItsCopyLetsItsTextureGo) {
    drawEveryTime();
    auto picture = std::make_shared<Bitmap>(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture->setPixel32(x, y, x < 10 ? 0xffff0000 : 0xff0000ff);
    auto at = [&](float w) {
        return offscreen([&](ui::Renderer& r) {
            r.drawBitmap(*picture, whole(*picture), {0, 0, w, 10}, {});
        });
    };
    for (int frame = 0; frame < 8; ++frame) {
        const BitmapPtr shot = at(30);
        renderer.endFrame();
        expectPixels(*shot, {{2, 2, 0xffff0000}, {27, 8, 0xff0000ff}, {31, 2, 0xffffffff}});
    }
    EXPECT_EQ(renderer.cacheStats().textures, 1u); // the copy alone
    EXPECT_EQ(renderer.cacheStats().bytes, size_t(30 * 10 * 4));
    const uint64_t uploads = renderer.cacheStats().uploads;
    expectPixels(*at(16), {{2, 2, 0xffff0000}, {14, 8, 0xff0000ff}, {17, 2, 0xffffffff}});
    EXPECT_EQ(renderer.cacheStats().uploads, uploads + 1);
}

TEST_F(SdlRendererTest, SizeThatKeepsChangingGetsNoPrescaledCopies) {
    auto picture = solid(4, 4, 0xffff0000);
    for (int frame = 0; frame < 10; ++frame) {
        offscreen([&](ui::Renderer& r) {
            r.drawBitmap(*picture, whole(*picture), {0, 0, 10.0f + frame, 10.0f + frame}, {});
        });
        renderer.endFrame();
    }
    EXPECT_EQ(renderer.cacheStats().scaled, 0u);
}

// A picture that no longer exists (a photo the gallery let go) takes its textures with it
// at the end of the frame, the plain one and a pre-scaled copy alike; pictures still alive
// keep theirs, drawn or not, and one that takes another's pixels by a move shows them.
TEST_F(SdlRendererTest, TexturesOfPicturesThatNoLongerExistAreReleased) {
    drawEveryTime();
    auto kept = solid(16, 16, 0xff00ff00);
    auto gone = solid(16, 16, 0xffff0000);
    auto drawBoth = [&](ui::Renderer& r) {
        r.drawBitmap(*kept, whole(*kept), {0, 0, 16, 16}, {});
        r.drawBitmap(*gone, whole(*gone), {20, 0, 8, 8}, {}); // scaled: earns a copy
    };
    for (int frame = 0; frame < 3; ++frame) {
        offscreen(drawBoth);
        renderer.endFrame();
    }
    ASSERT_EQ(renderer.cacheStats().textures, 3u); // two pictures and the copy
    const size_t bytesBefore = renderer.cacheStats().bytes;
    gone.reset();
    EXPECT_EQ(renderer.cacheStats().textures, 3u); // nothing goes in the middle of a frame
    renderer.endFrame();
    EXPECT_EQ(renderer.cacheStats().textures, 1u);
    EXPECT_EQ(renderer.cacheStats().bytes, bytesBefore - size_t(16 * 16 * 4 + 8 * 8 * 4));
    renderer.endFrame(); // the live picture stays though not drawn
    EXPECT_EQ(renderer.cacheStats().textures, 1u);

    *kept = Bitmap(16, 16, Bitmap::Kind::Transparent, 0xff0000ff);
    renderer.endFrame();
    EXPECT_EQ(renderer.cacheStats().textures, 0u);
    auto shot = offscreen([&](ui::Renderer& r) {
        r.drawBitmap(*kept, whole(*kept), {0, 0, 16, 16}, {});
    });
    EXPECT_EQ(shot->getPixel32(5, 5), 0xff0000ffu);
}

TEST_F(SdlRendererTest, BudgetEvictsLeastRecentlyUsedButNeverTheCurrentFrame) {
    std::vector<BitmapPtr> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(solid(32, 32, 0xff000000u | uint32_t(i * 40)));
    renderer.setByteBudget(2 * 32 * 32 * 4);
    for (const auto& p : pictures) {
        offscreen([&](ui::Renderer& r) { r.drawBitmap(*p, whole(*p), {0, 0, 32, 32}, {}); });
        renderer.endFrame();
    }
    EXPECT_LE(renderer.cacheStats().bytes, size_t(2 * 32 * 32 * 4));
    EXPECT_GT(renderer.cacheStats().evictions, 0u);
    // All four in one frame: over budget, yet all drawn correctly.
    auto shot = offscreen([&](ui::Renderer& r) {
        for (int i = 0; i < 4; ++i)
            r.drawBitmap(*pictures[size_t(i)], whole(*pictures[size_t(i)]),
                         {float(i * 10), 0, 10, 10}, {});
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shot->getPixel32(i * 10 + 5, 5), 0xff000000u | uint32_t(i * 40));
    EXPECT_EQ(renderer.cacheStats().textures, 4u);
}

} // namespace

namespace {

// The screen renderer and the toolkit's CPU renderer must agree: tests of views are written
// against the CPU one, the player sees the SDL one.
TEST_F(SdlRendererTest, AgreesWithTheCpuReferenceRenderer) {
    auto gradient = std::make_shared<Bitmap>(40, 30, Bitmap::Kind::Opaque);
    auto sprite = std::make_shared<Bitmap>(8, 6);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            gradient->setPixel32(x, y,
                                 0xff000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 0x55);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            sprite->setPixel32(x, y,
                               uint32_t(x * 32 + 20) << 24 | uint32_t(255 - y * 40) << 16 |
                                   uint32_t(x * 30) << 8 | 0xa0);
    const ColorMatrix fur = ColorMatrix::adjustColor(-1, 14, 29, 23);
    auto scene = [&](ui::Renderer& r) {
        r.drawBitmap(*gradient, whole(*gradient), whole(*gradient), {});
        DrawStyle pressed;
        pressed.colorTransform = ColorTransform::brightness(-0.3f);
        r.drawBitmap(*sprite, whole(*sprite), {2, 2, 8, 6}, pressed);
        DrawStyle filtered;
        filtered.matrix = &fur;
        r.drawBitmap(*sprite, whole(*sprite), {12, 2, 16, 12}, filtered); // twice the size
        DrawStyle faded;
        faded.alpha = 0.6f;
        faded.colorTransform = ColorTransform::brightness(0.4f);
        r.drawBitmap(*sprite, {2, 1, 4, 4}, {30, 2, 4, 4}, faded);
        r.pushClip({0, 18, 20, 6});
        r.drawBitmap(*sprite, whole(*sprite), {4, 16, 16, 12}, {});
        r.fillRect({0, 0, 40, 30}, 0xff0000ff, 0.25f);
        r.popClip();
    };
    // At density 2 every rectangle, clip and fill covers twice the pixels on both.
    for (const int density : {1, 2}) {
        const BitmapPtr screen =
            renderer.renderToBitmap(40, 30, Bitmap::Kind::Opaque, scene, float(density));
        ASSERT_EQ(screen->width(), 40 * density);
        auto reference =
            std::make_shared<Bitmap>(40 * density, 30 * density, Bitmap::Kind::Opaque, 0xffffffff);
        reference->setDensity(float(density));
        ui::BitmapRenderer cpu(reference);
        scene(cpu);
        int worst = 0;
        for (int y = 0; y < 30 * density; ++y)
            for (int x = 0; x < 40 * density; ++x)
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst,
                                     std::abs(int((screen->getPixel32(x, y) >> shift) & 0xff) -
                                              int((reference->getPixel32(x, y) >> shift) & 0xff)));
        EXPECT_LE(worst, 3) << "largest channel difference at density " << density;
        // The clipped fill stops at the clip's scaled edge, 24 units down.
        EXPECT_NE(screen->getPixel32(30 * density, 24 * density - 1),
                  screen->getPixel32(30 * density, 24 * density))
            << density;
    }
    EXPECT_EQ(renderer.density(), 1); // the screen's density is back after the offscreen draw
}

} // namespace

namespace {

// A frame starts black. The renderer holds that fill back and leaves it out when the first
// draw covers the whole screen with opaque pixels; in every other case the screen must look
// as if it had been filled, never keep pixels of the frame before.
struct FrameCase {
    const char* name;
    std::function<void(ui::Renderer&, const Bitmap& opaque, const Bitmap& sprite)> draw;
    std::initializer_list<Probe> expected; // on the 200 x 120 screen
    bool fillNeeded;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlRendererFrameFillTest : public SdlRendererTest,
                                 public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SdlRendererFrameFillTest, ScreenLooksFilledWhereTheFrameDrawsNothing) {
    const FrameCase& c = GetParam();
    auto opaque = std::make_shared<Bitmap>(100, 60, Bitmap::Kind::Opaque, 0xff2040c0);
    auto sprite = solid(10, 10, 0x80ff0000);
    auto white = std::make_shared<Bitmap>(200, 120, Bitmap::Kind::Opaque, 0xffffffff);
    // A white frame first: whatever of it is left shows as white.
    window.beginFrame();
    renderer.drawBitmap(*white, whole(*white), whole(*white), {});
    window.present();
    const uint64_t fills = renderer.cacheStats().fills;
    window.beginFrame();
    c.draw(renderer, *opaque, *sprite);
    window.present();
    expectPixels(*window.readScreen(), c.expected);
    EXPECT_EQ(renderer.cacheStats().fills - fills, c.fillNeeded ? 1u : 0u);
}

const FrameCase kFrameCases[] = {
    {"Nothing",
     [](ui::Renderer&, const Bitmap&, const Bitmap&) {},
     {{0, 0, 0xff000000}, {199, 119, 0xff000000}},
     true},
    {"OpaqueCover",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap& s) {
         r.drawBitmap(o, whole(o), {-10, -5, 220, 130}, {});
         r.drawBitmap(s, whole(s), {50, 50, 10, 10}, {});
     },
     {{0, 0, 0xff2040c0}, {199, 119, 0xff2040c0}, {55, 55, 0xff8e1f5f}},
     false},
    {"FillThenOpaqueCover",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap&) {
         r.fillRect({0, 0, 200, 120}, 0xff00ff00);
         r.drawBitmap(o, whole(o), {0, 0, 200, 120}, {});
     },
     {{0, 0, 0xff2040c0}, {199, 119, 0xff2040c0}},
     false},
    {"FillThenPartial",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap&) {
         r.fillRect({0, 0, 200, 120}, 0xff00ff00);
         r.drawBitmap(o, whole(o), {0, 0, 100, 60}, {});
     },
     {{10, 10, 0xff2040c0}, {150, 10, 0xff00ff00}, {199, 119, 0xff00ff00}},
     true},
    {"CoverShortOfTheEdge",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap&) {
         r.drawBitmap(o, whole(o), {0, 0, 200, 119.5f}, {});
     },
     {{10, 10, 0xff2040c0}, {199, 119, 0xff000000}},
     true},
    {"HalfTransparentCover",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap&) {
         DrawStyle half;
         half.alpha = 0.5f;
         r.drawBitmap(o, whole(o), {0, 0, 200, 120}, half);
     },
     {{10, 10, 0xff102060}},
     true},
    {"ClippedCover",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap&) {
         r.pushClip({0, 0, 100, 120});
         r.drawBitmap(o, whole(o), {0, 0, 200, 120}, {});
         r.popClip();
     },
     {{10, 10, 0xff2040c0}, {150, 10, 0xff000000}},
     true},
    {"TransparentFirst",
     [](ui::Renderer& r, const Bitmap& o, const Bitmap& s) {
         r.drawBitmap(s, whole(s), {50, 50, 10, 10}, {});
         r.drawBitmap(o, whole(o), {0, 0, 200, 120}, {});
     },
     {{10, 10, 0xff2040c0}, {199, 119, 0xff2040c0}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Frames, SdlRendererFrameFillTest, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& c) {
                             return std::string(c.param.name);
                         });

} // namespace

namespace {

// A half-transparent fill over a large area (the dimmed screen under a panel) is blended as
// copies of a strip of its colour on an opaque target. It must look as the fill would: over
// what is under it, inside the clip and the target, in bands to the last row; on a
// transparent target, where that blitter would make the pixels opaque, it stays a fill.
struct DimCase {
    const char* name;
    enum class Target { Screen, OpaquePicture, TransparentPicture } target;
    std::function<void(ui::Renderer&, const Bitmap& scene)> draw;
    unsigned strips; // the fills made from the strip
};

void PrintTo(const DimCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlRendererDimTest : public SdlRendererTest, public ::testing::WithParamInterface<DimCase> {};

TEST_P(SdlRendererDimTest, LargeHalfTransparentFillLooksLikeTheReference) {
    const DimCase& c = GetParam();
    auto scene = std::make_shared<Bitmap>(200, 120, Bitmap::Kind::Opaque);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            scene->setPixel32(x, y, 0xff000000u | uint32_t(x) << 16 | uint32_t(y * 2) << 8 | 0x40);
    const bool opaque = c.target != DimCase::Target::TransparentPicture;
    const uint64_t before = renderer.cacheStats().stripFills;
    BitmapPtr shot;
    if (c.target == DimCase::Target::Screen) {
        window.beginFrame();
        c.draw(renderer, *scene);
        window.present();
        shot = window.readScreen();
    } else {
        shot = renderer.renderToBitmap(200, 120,
                                       opaque ? Bitmap::Kind::Opaque : Bitmap::Kind::Transparent,
                                       [&](ui::Renderer& r) { c.draw(r, *scene); });
    }
    EXPECT_EQ(renderer.cacheStats().stripFills - before, c.strips);
    auto reference = std::make_shared<Bitmap>(
        200, 120, opaque ? Bitmap::Kind::Opaque : Bitmap::Kind::Transparent,
        c.target == DimCase::Target::Screen ? 0xff000000
        : opaque                            ? 0xffffffff
                                            : 0);
    ui::BitmapRenderer cpu(reference);
    c.draw(cpu, *scene);
    ASSERT_EQ(shot->width(), 200);
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((shot->getPixel32(x, y) >> shift) & 0xff) -
                                       int((reference->getPixel32(x, y) >> shift) & 0xff));
                if (d > worst) std::tie(worst, worstX, worstY) = std::tuple{d, x, y};
            }
    EXPECT_LE(worst, 2) << "largest channel difference, at " << worstX << "," << worstY;
}

const DimCase kDimCases[] = {
    {"ScreenDimmed", DimCase::Target::Screen,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), whole(s), {});
         r.fillRect({0, 0, 200, 120}, 0xb0000000);
     },
     1},
    {"ColouredDimPartlyOffTheTarget", DimCase::Target::OpaquePicture,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), whole(s), {});
         r.fillRect({-30, 47, 400, 100}, 0xff3080ff, 0.4f);
     },
     1},
    {"TwoColoursOneAfterTheOther", DimCase::Target::OpaquePicture,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), whole(s), {});
         r.fillRect({0, 0, 120, 120}, 0x60000000);
         r.fillRect({40, 10, 160, 90}, 0x80ff0000);
     },
     2},
    {"Clipped", DimCase::Target::OpaquePicture,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), whole(s), {});
         r.pushClip({30, 20, 100, 50});
         r.fillRect({0, 0, 200, 120}, 0xb0000000);
         r.popClip();
     },
     1},
    {"SmallFillStaysAFill", DimCase::Target::OpaquePicture,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), whole(s), {});
         r.fillRect({10, 10, 20, 20}, 0xb0000000);
     },
     0},
    {"TransparentPictureKeepsItsAlpha", DimCase::Target::TransparentPicture,
     [](ui::Renderer& r, const Bitmap& s) {
         r.drawBitmap(s, whole(s), {0, 0, 100, 120}, {});
         r.fillRect({0, 0, 200, 120}, 0xb0000000);
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Dims, SdlRendererDimTest, ::testing::ValuesIn(kDimCases),
                         [](const ::testing::TestParamInfo<DimCase>& c) {
                             return std::string(c.param.name);
                         });

} // namespace

namespace {

// A picture asked for again with the same draws is not drawn again; any change to what the
// draws show (the pixels of a bitmap, where it goes, how it is tinted, a fill, a clip, the
// picture's own density or kind) must be drawn. The scene: an opaque background over the
// whole picture, a half-transparent sprite inside a clip, and a half-transparent fill.
struct Scene {
    BitmapPtr back = std::make_shared<Bitmap>(40, 30, Bitmap::Kind::Opaque, 0xff203040);
    BitmapPtr sprite = std::make_shared<Bitmap>(8, 6, Bitmap::Kind::Transparent, 0xa0ff8000);
    Rect spriteAt{4, 4, 16, 12};
    float alpha = 1;
    ColorTransform transform;
    bool filtered = false;
    ColorMatrix fur = ColorMatrix::adjustColor(-1, 14, 29, 23);
    Rect clip{0, 0, 40, 30};
    uint32_t fill = 0x8000ff00;
    float density = 1;
    Bitmap::Kind kind = Bitmap::Kind::Opaque;

    void draw(ui::Renderer& r) const {
        r.drawBitmap(*back, whole(*back), {0, 0, 40, 30}, {});
        r.pushClip(clip);
        DrawStyle style;
        style.alpha = alpha;
        style.colorTransform = transform;
        style.matrix = filtered ? &fur : nullptr;
        style.smooth = true;
        r.drawBitmap(*sprite, whole(*sprite), spriteAt, style);
        r.popClip();
        r.fillRect({24, 16, 12, 10}, fill);
    }
    BitmapPtr reference() const {
        auto out = std::make_shared<Bitmap>(ui::Renderer::pixelSize(40, density),
                                            ui::Renderer::pixelSize(30, density), kind, 0xffffffff);
        if (kind == Bitmap::Kind::Transparent)
            out->fillRect({0, 0, out->width(), out->height()}, 0);
        out->setDensity(density);
        ui::BitmapRenderer cpu(out);
        draw(cpu);
        return out;
    }
};

int worstDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a.getPixel32(x, y) >> shift) & 0xff) -
                                                 int((b.getPixel32(x, y) >> shift) & 0xff)));
    return worst;
}

struct ChangeCase {
    const char* name;
    std::function<void(Scene&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlRendererReuseTest : public SdlRendererTest,
                             public ::testing::WithParamInterface<ChangeCase> {
  protected:
    BitmapPtr picture(const Scene& scene) {
        return renderer.renderToBitmap(
            40, 30, scene.kind, [&](ui::Renderer& r) { scene.draw(r); }, scene.density);
    }
};

TEST_P(SdlRendererReuseTest, TheSameDrawsAreNotDrawnAgainAndAChangeIsDrawn) {
    Scene scene;
    const BitmapPtr first = picture(scene);
    ASSERT_LE(worstDifference(*first, *scene.reference()), 3);
    const uint64_t drawn = renderer.cacheStats().redrawn;
    // Asked for again, unchanged: the same pixels in a picture of its own, nothing drawn.
    const BitmapPtr again = picture(scene);
    EXPECT_NE(again, first);
    EXPECT_NE(again->id(), first->id());
    EXPECT_EQ(worstDifference(*again, *first), 0);
    EXPECT_EQ(renderer.cacheStats().redrawn, drawn);

    GetParam().change(scene);
    const BitmapPtr changed = picture(scene);
    EXPECT_EQ(renderer.cacheStats().redrawn, drawn + 1);
    EXPECT_GT(worstDifference(*changed, *first), 8) << "the change must show";
    // As the scene drawn without any reuse shows it.
    drawEveryTime();
    EXPECT_EQ(worstDifference(*changed, *picture(scene)), 0);
}

const ChangeCase kChanges[] = {
    {"sprite pixels",
     [](Scene& s) {
         s.sprite->fillRect({0, 0, 8, 6}, 0xff0000ff);
     }},
    {"background pixels", [](Scene& s) { s.back->setPixel32(38, 2, 0xffffffff); }},
    {"another sprite",
     [](Scene& s) {
         s.sprite = std::make_shared<Bitmap>(8, 6, Bitmap::Kind::Transparent, 0xff00ffff);
     }},
    {"sprite moved", [](Scene& s) { s.spriteAt.x += 2; }},
    {"sprite faded", [](Scene& s) { s.alpha = 0.2f; }},
    {"sprite pressed", [](Scene& s) { s.transform = ColorTransform::brightness(-0.6f); }},
    {"sprite filtered", [](Scene& s) { s.filtered = true; }},
    {"clip narrowed",
     [](Scene& s) {
         s.clip = {0, 0, 10, 30};
     }},
    {"fill colour", [](Scene& s) { s.fill = 0x80ff0000; }},
    {"density", [](Scene& s) { s.density = 2; }},
    {"kind",
     [](Scene& s) {
         s.kind = Bitmap::Kind::Transparent;
         s.back = std::make_shared<Bitmap>(40, 30, Bitmap::Kind::Transparent, 0x80203040);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, SdlRendererReuseTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& c) {
                             std::string n = c.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The copy of the picture read back last is only made while that picture is as it was read;
// changed or dropped, the kept target still holds the draws' pixels.
TEST_F(SdlRendererTest, AReusedPictureShowsTheDrawsEvenWhenTheLastOneWasChangedOrDropped) {
    Scene scene;
    auto draw = [&](ui::Renderer& r) { scene.draw(r); };
    BitmapPtr first = offscreen(draw);
    const uint32_t corner = first->getPixel32(1, 1);
    first->setPixel32(1, 1, 0xffff00ff);
    const BitmapPtr second = offscreen(draw);
    EXPECT_EQ(second->getPixel32(1, 1), corner);
    const BitmapPtr kept = std::make_shared<Bitmap>(*second);
    const uint64_t drawn = renderer.cacheStats().redrawn;
    EXPECT_EQ(worstDifference(*offscreen(draw), *kept), 0);
    first.reset();
    EXPECT_EQ(worstDifference(*offscreen(draw), *kept), 0);
    EXPECT_EQ(renderer.cacheStats().redrawn, drawn);
}

// Pictures made during the draw are new bitmaps every time: the picture is drawn every
// time, including when one of them is dropped before the draw is over, and shows the newest.
TEST_F(SdlRendererTest, PicturesMadeDuringTheDrawAreDrawnEveryTime) {
    uint32_t colour = 0;
    auto draw = [&](ui::Renderer& r) {
        {
            auto passing = solid(40, 30, colour);
            r.drawBitmap(*passing, whole(*passing), {0, 0, 20, 30}, {});
        }
        const BitmapPtr nested =
            r.renderToBitmap(20, 30, Bitmap::Kind::Opaque, [&](ui::Renderer& in) {
                in.fillRect({0, 0, 20, 30}, colour);
            });
        r.drawBitmap(*nested, whole(*nested), {20, 0, 20, 30}, {});
    };
    for (const uint32_t expected : {0xffff0000u, 0xffff0000u, 0xff0000ffu}) {
        colour = expected;
        const BitmapPtr shot = offscreen(draw);
        expectPixels(*shot, {{5, 5, expected}, {30, 5, expected}});
    }
}

// An offscreen picture whose first draw covers it with opaque pixels (the scene behind the
// cat) is not filled white first; one that leaves pixels uncovered still is.
TEST_F(SdlRendererTest, AnOffscreenPictureCoveredByItsFirstDrawIsNotFilledFirst) {
    drawEveryTime();
    auto back = std::make_shared<Bitmap>(40, 30, Bitmap::Kind::Opaque, 0xff102030);
    uint64_t fills = renderer.cacheStats().fills;
    expectPixels(
        *offscreen([&](ui::Renderer& r) { r.drawBitmap(*back, whole(*back), whole(*back), {}); }),
        {{0, 0, 0xff102030u}, {39, 29, 0xff102030u}});
    EXPECT_EQ(renderer.cacheStats().fills, fills);
    expectPixels(*offscreen([&](ui::Renderer& r) {
        r.drawBitmap(*back, whole(*back), {0, 0, 20, 30}, {});
    }),
                 {{0, 0, 0xff102030u}, {39, 29, 0xffffffffu}});
    EXPECT_EQ(renderer.cacheStats().fills, fills + 1);
}

} // namespace

namespace {

// A frame drawn with what later opaque draws hide left out, or cut around, must be the very
// frame drawn call by call: every byte of the screen or picture. Pictures of noise show any
// piece placed a pixel off; the screen starts from a white frame, so a piece left out that
// should not have been shows as the frame before.
struct CoveredScene {
    BitmapPtr backdrop = noise(200, 120, Bitmap::Kind::Opaque, 1);
    BitmapPtr sprite = noise(40, 36, Bitmap::Kind::Transparent, 2);
    BitmapPtr photo = noise(120, 70, Bitmap::Kind::Opaque, 3);
    BitmapPtr dot = std::make_shared<Bitmap>(1, 1, Bitmap::Kind::Opaque, 0xff336699);
    // A panel as a frame pictures are: opaque inside, rounded clear corners, a border of
    // half-transparent pixels.
    BitmapPtr panel = roundedPanel(180, 100, 12);

    static BitmapPtr noise(int w, int h, Bitmap::Kind kind, uint32_t seed) {
        auto b = std::make_shared<Bitmap>(w, h, kind);
        uint32_t x = seed * 2654435761u + 1;
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w; ++i) {
                x = x * 1664525u + 1013904223u;
                uint32_t argb = x >> 8 | 0xff000000u;
                // Clear, opaque and half-transparent pixels in patches.
                if (kind == Bitmap::Kind::Transparent)
                    argb = (argb & 0xffffff) | (((i / 7 + y / 5) % 3 == 0)   ? 0u
                                                : ((i / 7 + y / 5) % 3 == 1) ? 0xff000000u
                                                                             : (x & 0xff000000u));
                b->setPixel32(i, y, argb);
            }
        return b;
    }
    static BitmapPtr roundedPanel(int w, int h, int radius) {
        auto b = noise(w, h, Bitmap::Kind::Transparent, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = std::max({radius - x, x - (w - 1 - radius), 0});
                const int dy = std::max({radius - y, y - (h - 1 - radius), 0});
                uint32_t argb = b->getPixel32(x, y) | 0xff000000u;
                if (dx * dx + dy * dy > radius * radius)
                    argb = 0;
                else if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                    argb = (argb & 0xffffff) | 0x90000000u;
                b->setPixel32(x, y, argb);
            }
        return b;
    }
};

struct OcclusionCase {
    const char* name;
    std::function<void(ui::Renderer&, const CoveredScene&)> draw;
    bool hides; // whether some draw is left out or cut around
};

void PrintTo(const OcclusionCase& c, std::ostream* os) {
    *os << c.name;
}

// The scene under a panel: the backdrop, sprites (one scaled), the dimmed screen.
void sceneUnderAPanel(ui::Renderer& r, const CoveredScene& s) {
    r.drawBitmap(*s.backdrop, whole(*s.backdrop), {0, 0, 200, 120}, {});
    r.drawBitmap(*s.sprite, whole(*s.sprite), {30, 20, 40, 36}, {});
    r.drawBitmap(*s.sprite, whole(*s.sprite), {150, 70, 40, 36}, {});
    r.drawBitmap(*s.sprite, whole(*s.sprite), {60.5f, 40.25f, 40, 36}, {});
    DrawStyle smooth;
    smooth.smooth = true;
    r.drawBitmap(*s.sprite, whole(*s.sprite), {90, 30, 57, 45}, smooth);
    r.fillRect({0, 0, 200, 120}, 0xb0000000);
}

void panelWithPhoto(ui::Renderer& r, const CoveredScene& s, const DrawStyle& panelStyle = {}) {
    r.drawBitmap(*s.panel, whole(*s.panel), {10, 10, 180, 100}, panelStyle);
    r.drawBitmap(*s.photo, whole(*s.photo), {40, 25, 120, 70}, {});
    r.drawBitmap(*s.sprite, {0, 0, 20, 20}, {170, 5, 20, 20}, {}); // a close button
}

const OcclusionCase kOcclusionCases[] = {
    {"PanelOverTheScene",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         panelWithPhoto(r, s);
     },
     true},
    {"PanelBetweenPixels",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         r.drawBitmap(*s.panel, whole(*s.panel), {10.5f, 9.25f, 180, 100}, {});
         r.drawBitmap(*s.photo, whole(*s.photo), {40.75f, 25.5f, 120, 70}, {});
     },
     true},
    {"ScaledPanel",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         DrawStyle smooth;
         smooth.smooth = true;
         r.drawBitmap(*s.panel, whole(*s.panel), {4, 6, 193, 107}, smooth);
         r.drawBitmap(*s.photo, whole(*s.photo), {30, 20, 130, 77}, smooth);
     },
     true},
    {"PanelCutByAClip",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         r.pushClip({20, 0, 100, 120});
         panelWithPhoto(r, s);
         r.popClip();
     },
     true},
    {"SceneInNestedClips",
     [](ui::Renderer& r, const CoveredScene& s) {
         r.pushClip({5, 5, 190, 110});
         r.pushClip({0, 0, 120, 200});
         sceneUnderAPanel(r, s);
         r.popClip();
         r.drawBitmap(*s.sprite, whole(*s.sprite), {130, 10, 40, 36}, {});
         r.popClip();
         panelWithPhoto(r, s);
     },
     true},
    {"HalfTransparentPanelHidesNothing",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         DrawStyle half;
         half.alpha = 0.5f;
         r.drawBitmap(*s.photo, whole(*s.photo), {10, 10, 180, 100}, half);
     },
     false},
    {"PanelWhoseAlphaAMatrixChangesHidesNothing",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         ColorMatrix m;
         m.m[18] = 0.5f;
         DrawStyle filtered;
         filtered.matrix = &m;
         r.drawBitmap(*s.photo, whole(*s.photo), {10, 10, 180, 100}, filtered);
     },
     false},
    {"PanelWithAnAlphaOffsetHidesNothing",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         DrawStyle offset;
         offset.colorTransform.alphaOffset = -0.3f;
         r.drawBitmap(*s.photo, whole(*s.photo), {10, 10, 180, 100}, offset);
     },
     false},
    {"ColourModulatedPanelHides",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         DrawStyle dark;
         dark.colorTransform.redMultiplier = 0.7f;
         dark.colorTransform.blueMultiplier = 0.4f;
         panelWithPhoto(r, s, dark);
     },
     true},
    {"OnePixelStretchedAndOpaqueFillsHide",
     [](ui::Renderer& r, const CoveredScene& s) {
         sceneUnderAPanel(r, s);
         r.drawBitmap(*s.dot, whole(*s.dot), {0, 0, 200, 60.5f}, {});
         r.fillRect({0, 55.5f, 200, 64.7f}, 0xff995533);
     },
     true},
    {"ABackdropCoveringAllUnderAPanel",
     [](ui::Renderer& r, const CoveredScene& s) {
         r.drawBitmap(*s.backdrop, whole(*s.backdrop), {0, 0, 200, 120}, {});
         r.drawBitmap(*s.photo, whole(*s.photo), {0, 10, 200, 100}, {});
         r.drawBitmap(*s.sprite, whole(*s.sprite), {80, 40, 40, 36}, {});
     },
     true},
    {"PartOfAPictureUnderAPanel",
     [](ui::Renderer& r, const CoveredScene& s) {
         r.drawBitmap(*s.backdrop, {20, 10, 150, 90}, {5, 5, 150, 90}, {});
         r.drawBitmap(*s.sprite, {3, 4, 30, 25}, {70, 40, 30, 25}, {});
         r.drawBitmap(*s.photo, {10, 5, 100, 60}, {20, 20, 100, 60}, {});
     },
     true},
};

class SdlRendererOcclusionTest : public SdlRendererTest,
                                 public ::testing::WithParamInterface<OcclusionCase> {
  protected:
    CoveredScene scene;

    BitmapPtr screenDrawn(SdlRenderer::Occlusion occlusion, SdlRenderer::CacheStats& stats) {
        renderer.setOcclusion(occlusion);
        auto white = std::make_shared<Bitmap>(200, 120, Bitmap::Kind::Opaque, 0xffffffff);
        // Twice: the second frame draws with the pre-scaled copies a repeated size earns.
        // Each after a white frame, so that whatever is left out wrongly shows.
        for (int i = 0; i < 2; ++i) {
            window.drawFrame(
                [&](ui::Renderer& r) { r.drawBitmap(*white, whole(*white), whole(*white), {}); });
            const auto before = renderer.cacheStats();
            window.drawFrame([&](ui::Renderer& r) { GetParam().draw(r, scene); });
            stats = renderer.cacheStats();
            stats.leftOut -= before.leftOut;
            stats.drawnAround -= before.drawnAround;
            stats.fills -= before.fills;
        }
        return window.readScreen();
    }

    BitmapPtr pictureDrawn(SdlRenderer::Occlusion occlusion, Bitmap::Kind kind) {
        renderer.setOcclusion(occlusion);
        drawEveryTime();
        return renderer.renderToBitmap(200, 120, kind,
                                       [&](ui::Renderer& r) { GetParam().draw(r, scene); });
    }
};

void expectSameBytes(const Bitmap& a, const Bitmap& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) {
                ADD_FAILURE() << std::hex << "0x" << a.getPixel32(x, y) << " against 0x"
                              << b.getPixel32(x, y) << std::dec << " at " << x << "," << y;
                return;
            }
}

TEST_P(SdlRendererOcclusionTest, LeavingOutWhatIsHiddenChangesNoPixel) {
    SdlRenderer::CacheStats every, hidden;
    const BitmapPtr drawnAll = screenDrawn(SdlRenderer::Occlusion::DrawAll, every);
    const BitmapPtr leftOut = screenDrawn(SdlRenderer::Occlusion::LeaveOutHidden, hidden);
    expectSameBytes(*leftOut, *drawnAll);
    EXPECT_EQ(hidden.leftOut + hidden.drawnAround > 0, GetParam().hides)
        << hidden.leftOut << " left out, " << hidden.drawnAround << " cut around";
    // What a cut leaves out is hidden by opaque pixels, so a frame the backdrop covers
    // needs no fill either way.
    EXPECT_EQ(hidden.fills, every.fills);

    for (const auto kind : {Bitmap::Kind::Opaque, Bitmap::Kind::Transparent}) {
        SCOPED_TRACE(kind == Bitmap::Kind::Opaque ? "opaque picture" : "transparent picture");
        expectSameBytes(*pictureDrawn(SdlRenderer::Occlusion::LeaveOutHidden, kind),
                        *pictureDrawn(SdlRenderer::Occlusion::DrawAll, kind));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SdlRendererOcclusionTest, ::testing::ValuesIn(kOcclusionCases),
                         [](const ::testing::TestParamInfo<OcclusionCase>& c) {
                             return std::string(c.param.name);
                         });

// A picture drawn on the screen and then dropped before the frame ends cannot be drawn from
// its call afterwards: the frame is then drawn straight, and still shows it.
TEST_F(SdlRendererTest, AFrameWithAPictureDroppedDuringItsDrawStillShowsIt) {
    window.drawFrame([&](ui::Renderer& r) {
        auto brief = std::make_shared<Bitmap>(200, 120, Bitmap::Kind::Opaque, 0xff123456);
        r.drawBitmap(*brief, whole(*brief), whole(*brief), {});
    });
    expectPixels(*window.readScreen(), {{0, 0, 0xff123456}, {199, 119, 0xff123456}});
}

} // namespace

namespace {

// SDL runs its queued draws later, with the scaling a texture has then: a picture drawn smooth
// and then sharp in the same frame must still show each draw with its own.
TEST_F(SdlRendererTest, APictureDrawnSmoothThenSharpInOneFrameKeepsEachDrawsScaling) {
    const BitmapPtr picture = CoveredScene::noise(30, 20, Bitmap::Kind::Opaque, 5);
    DrawStyle smooth;
    smooth.smooth = true;
    const Rect smoothly{5, 5, 83, 61}, sharply{100, 5, 83, 61};
    // Both drawn from the one texture of the picture, not from pre-scaled copies.
    renderer.setPrescaling(false);
    auto frame = [&](bool both) {
        window.beginFrame();
        renderer.drawBitmap(*picture, whole(*picture), smoothly, smooth);
        if (both) renderer.drawBitmap(*picture, whole(*picture), sharply, {});
        window.present();
        return window.readScreen();
    };
    const BitmapPtr alone = frame(false), together = frame(true);
    for (int y = 5; y < 66; ++y)
        for (int x = 5; x < 88; ++x)
            ASSERT_EQ(together->getPixel32(x, y), alone->getPixel32(x, y)) << x << "," << y;
}

} // namespace

namespace {

// Large pictures that are mostly clear or opaque are drawn unscaled as tiles: every byte of
// the picture drawn must be what one blit of the whole picture makes, wherever it goes, as
// much of it as is drawn, however it is clipped, faded or tinted, on either kind of target.
enum class Art {
    Figure, // clear margins, an opaque core with holes, half-transparent edges: a body layer
    Detail, // mostly clear, with thin half-transparent strokes and opaque dots
    Haze,   // every pixel half-transparent: tiles would not pay
    Small,  // a figure too small for tiles to pay
};

// A colour from a pixel's place, so a tile put one pixel off shows.
uint32_t colourAt(int x, int y) {
    const uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
    return (h ^ (h >> 13)) & 0xffffff;
}

// An ellipse of w x h: opaque inside, a ring of rising alpha at its edge, two clear holes,
// legs down to the last row, and clear pixels around it that keep a colour (a clear pixel's
// colour must not show).
BitmapPtr figure(int w, int h) {
    auto b = std::make_shared<Bitmap>(w, h);
    const float cx = float(w) / 2, cy = float(h) / 2, rx = float(w) * 0.37f, ry = float(h) * 0.4f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            const auto inHole = [&](float hx, float hy, float r) {
                return (float(x) - hx) * (float(x) - hx) + (float(y) - hy) * (float(y) - hy) <
                       r * r;
            };
            // Two legs down to the last row, with half-transparent outer columns.
            const int fromLeg = std::min(std::abs(x - w / 2 + w / 6), std::abs(x - w / 2 - w / 6));
            uint32_t alpha = 0;
            if (float(y) > cy && fromLeg < 12)
                alpha = fromLeg < 10 ? 255 : 0x70;
            else if (d < 0.9f)
                alpha = inHole(cx - 30, cy - 25, 12) || inHole(cx + 40, cy + 25, 7) ? 0 : 255;
            else if (d < 1)
                alpha = uint32_t(std::lround((1 - d) * 10 * 253)) + 1;
            b->setPixel32(x, y, alpha << 24 | colourAt(x, y));
        }
    return b;
}

BitmapPtr artOf(Art art) {
    switch (art) {
    case Art::Figure:
        return figure(301, 250); // neither side a multiple of a band's rows
    case Art::Small:
        return figure(200, 200);
    case Art::Detail: {
        auto b = std::make_shared<Bitmap>(333, 211, Bitmap::Kind::Transparent, 0x00ff00ff);
        for (int x = 20; x < 300; ++x) {
            const int y = 40 + (x * 7) % 23;
            b->setPixel32(x, y, 0xc0000000u | colourAt(x, y));
            b->setPixel32(x, y + 90, 0x60000000u | colourAt(x, y + 90));
        }
        for (int y = 150; y < 190; ++y)
            for (int x = 100; x < 180; ++x)
                b->setPixel32(x, y, 0xff000000u | colourAt(x, y));
        return b;
    }
    case Art::Haze: {
        auto b = std::make_shared<Bitmap>(301, 250);
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 301; ++x)
                b->setPixel32(x, y, 0x80000000u | colourAt(x, y));
        return b;
    }
    }
    return nullptr;
}

enum class Filter { None, Fur, OtherFur, InsideOut };
enum class Under { Pattern, Nothing };
enum class Prescaling { On, Off };

// What is drawn, by default the figure unscaled, once, on an opaque target over a pattern.
struct TileCase {
    const char* name;
    Art art = Art::Figure;
    Rect src{}; // empty for the whole picture
    Rect dst{40, 20, 301, 250};
    Rect clip{}; // empty for none
    float alpha = 1;
    ColorTransform transform{};
    Filter filter = Filter::None;
    std::optional<Filter> before{}; // drawn first under another filter
    int draws = 1;                  // a picture drawn scaled twice earns its copy at the drawn size
    Bitmap::Kind target = Bitmap::Kind::Opaque;
    Under under = Under::Pattern;
    float density = 1;
    Prescaling prescaling = Prescaling::On;
    bool tiled = true; // whether the draws are made as tiles
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlRendererTileTest : public SdlRendererTest,
                            public ::testing::WithParamInterface<TileCase> {};

TEST_P(SdlRendererTileTest, TilesDrawTheSameBytesAsOneBlit) {
    drawEveryTime();
    const TileCase& c = GetParam();
    const BitmapPtr art = artOf(c.art);
    // Under the picture: opaque stripes on an opaque target; on a transparent one, stripes
    // of half-transparent colour over half of it, the rest left clear.
    auto under = std::make_shared<Bitmap>(400, 300, c.target);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            under->setPixel32(x, y,
                              c.target == Bitmap::Kind::Opaque ? 0xff000000u | colourAt(y, x)
                              : x < 200                        ? 0x90000000u | colourAt(y, x)
                                                               : 0u);
    ColorMatrix fur = ColorMatrix::adjustColor(-1, 14, 29, 23);
    ColorMatrix otherFur = ColorMatrix::adjustColor(20, 0, 90, 10);
    // Alpha turned inside out: the clear margins become opaque and the opaque core clear, so
    // the tiles must be those of the filtered pixels.
    ColorMatrix insideOut;
    insideOut.m = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255};
    const Rect src = c.src.empty() ? whole(*art) : c.src;
    auto draw = [&](ui::Renderer& r, bool withArt) {
        if (c.under == Under::Pattern) r.drawBitmap(*under, whole(*under), {0, 0, 400, 300}, {});
        if (!withArt) return;
        if (!c.clip.empty()) r.pushClip(c.clip);
        auto styled = [&](Filter filter) {
            DrawStyle style;
            style.alpha = c.alpha;
            style.colorTransform = c.transform;
            style.matrix = filter == Filter::Fur         ? &fur
                           : filter == Filter::OtherFur  ? &otherFur
                           : filter == Filter::InsideOut ? &insideOut
                                                         : nullptr;
            return style;
        };
        if (c.before) r.drawBitmap(*art, src, c.dst, styled(*c.before));
        for (int i = 0; i < c.draws; ++i)
            r.drawBitmap(*art, src, c.dst, styled(c.filter));
        if (!c.clip.empty()) r.popClip();
    };
    auto picture = [&](bool withArt) {
        return renderer.renderToBitmap(
            400, 300, c.target, [&](ui::Renderer& r) { draw(r, withArt); }, c.density);
    };
    renderer.setPrescaling(c.prescaling == Prescaling::On);
    renderer.setTiling(SdlRenderer::Tiling::Off);
    // The textures and copies the draws earn, made before either picture compared: a copy
    // made fills its target's start on the way.
    for (int i = 0; i < 2; ++i)
        picture(true);
    const uint64_t fills = renderer.cacheStats().fills;
    const BitmapPtr oneBlit = picture(true);
    const auto between = renderer.cacheStats();
    renderer.setTiling(SdlRenderer::Tiling::On);
    const BitmapPtr tiled = picture(true);
    EXPECT_EQ(renderer.cacheStats().tiledDraws > between.tiledDraws, c.tiled);
    // The target's start is filled, or left out, for the tiles as for the one blit.
    EXPECT_EQ(renderer.cacheStats().fills - between.fills, between.fills - fills);
    ASSERT_GT(worstDifference(*oneBlit, *picture(false)), 8) << "the picture must show";

    ASSERT_EQ(tiled->width(), oneBlit->width());
    ASSERT_EQ(tiled->height(), oneBlit->height());
    int differing = 0;
    for (int y = 0; y < tiled->height(); ++y)
        for (int x = 0; x < tiled->width(); ++x)
            if (tiled->getPixel32(x, y) != oneBlit->getPixel32(x, y) && differing++ < 5)
                ADD_FAILURE() << std::hex << "0x" << tiled->getPixel32(x, y) << " for 0x"
                              << oneBlit->getPixel32(x, y) << std::dec << " at " << x << "," << y;
    EXPECT_EQ(differing, 0);
}

constexpr Bitmap::Kind kClear = Bitmap::Kind::Transparent;
const ColorTransform kTint{0.8f, 0.5f, 0.3f, 1};
const Rect kScaled{30, 0, 361, 300};
const Rect kThroughTiles{97, 53, 151, 101};

const TileCase kTileCases[] = {
    {.name = "figure"},
    {.name = "figure on a transparent target", .target = kClear},
    {.name = "figure first on a fresh target", .under = Under::Nothing},
    {.name = "figure first on a fresh transparent target",
     .target = kClear,
     .under = Under::Nothing},
    {.name = "between pixels", .dst = {40.5f, 20.75f, 301, 250}},
    {.name = "partly outside, between pixels", .dst = {-30.5f, -12.25f, 301, 250}},
    {.name = "over the far edges", .dst = {250, 170, 301, 250}},
    {.name = "part of the picture", .src = {37, 41, 180, 151}, .dst = {10, 10, 180, 151}},
    {.name = "clip through the tiles", .clip = kThroughTiles},
    {.name = "faded", .alpha = 0.5f},
    {.name = "faded on a transparent target", .alpha = 0.5f, .target = kClear},
    {.name = "tinted", .transform = kTint},
    {.name = "tinted and faded on a transparent target",
     .alpha = 0.5f,
     .transform = kTint,
     .target = kClear},
    {.name = "brightened on the CPU", .transform = ColorTransform::brightness(0.4f)},
    {.name = "fur colour", .filter = Filter::Fur},
    {.name = "fur colour at the drawn size", .dst = kScaled, .filter = Filter::Fur, .draws = 2},
    {.name = "fur colour after another", .filter = Filter::Fur, .before = Filter::OtherFur},
    {.name = "alpha inside out", .filter = Filter::InsideOut},
    {.name = "fur colour after alpha inside out",
     .filter = Filter::Fur,
     .before = Filter::InsideOut},
    {.name = "alpha inside out after a fur colour",
     .filter = Filter::InsideOut,
     .before = Filter::Fur},
    {.name = "alpha inside out at the drawn size, clipped",
     .dst = kScaled,
     .clip = kThroughTiles,
     .filter = Filter::InsideOut,
     .draws = 2,
     .target = kClear},
    {.name = "at density 2", .dst = {20, 10, 150.5f, 125}, .density = 2},
    {.name = "detail", .art = Art::Detail, .dst = {33, 44, 333, 211}},
    {.name = "detail faded on a transparent target",
     .art = Art::Detail,
     .dst = {33, 44, 333, 211},
     .alpha = 0.5f,
     .target = kClear},
    {.name = "scaled, from its copy", .dst = kScaled},
    {.name = "scaled, from its copy, faded and clipped",
     .dst = kScaled,
     .clip = kThroughTiles,
     .alpha = 0.5f},
    // Drawn as one blit: scaled draws, and pictures whose tiles would not pay.
    {.name = "scaled", .dst = kScaled, .prescaling = Prescaling::Off, .tiled = false},
    {.name = "a shade narrower", .dst = {40, 20, 300.6f, 250}, .tiled = false},
    {.name = "a haze", .art = Art::Haze, .tiled = false},
    {.name = "small", .art = Art::Small, .dst = {40, 20, 200, 200}, .tiled = false},
};

INSTANTIATE_TEST_SUITE_P(Draws, SdlRendererTileTest, ::testing::ValuesIn(kTileCases),
                         [](const ::testing::TestParamInfo<TileCase>& c) {
                             std::string n = c.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

} // namespace
