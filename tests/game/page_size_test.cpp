// The browser page's logical size: the viewport in CSS pixels, in landscape, and never
// smaller than the layout takes; and the game laid out at such sizes keeps its buttons on
// the screen.

#include "AssetFolder.h"
#include "GameFixture.h"
#include "Mimblet_iOS_opt.h"
#include "app/PageSize.h"
#include "ui/Stage.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Width and height share one scale, so proportions survive. When both sides are too small the
// larger factor wins: 400x300 needs 480/400 = 1.2 for the width but only 320/300 = 1.07 for the
// height, so it becomes 480x360. Going down, 10000x5000 is scaled by 0.8192 to 8192x4096.
TEST(PageSize, IsTheViewportInLandscapeAndNoSmallerThanTheLayoutTakes) {
    const struct {
        const char* what;
        int cssWidth, cssHeight;
        int width, height;
    } cases[] = {
        {"a phone", 844, 390, 844, 390},
        {"a tablet", 1024, 768, 1024, 768},
        {"a phone held upright takes the size it will have turned", 390, 844, 844, 390},
        {"the smallest the layout takes", 480, 320, 480, 320},
        {"too short: scaled up to the height, proportions kept", 560, 280, 640, 320},
        {"too narrow and short: scaled up to the width", 400, 300, 480, 360},
        {"larger than the renderer takes", 10000, 5000, 8192, 4096},
        {"no viewport yet", 0, 0, 800, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PageSize size = pageLogicalSize(c.cssWidth, c.cssHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

class PageSizeLayout : public GameFixture, public ::testing::WithParamInterface<PageSize> {
  protected:
    // The base fixture is set up first, and the asset folder is then pointed at the built assets
    // before the test body calls startGame.
    void SetUp() override {
        GameFixture::SetUp();
        assetDir_ = builtAssetDir();
    }
};

// Every button the first screens show lies wholly on the screen, at the sizes pages take.
TEST_P(PageSizeLayout, TheButtonsOfHomeAndTheDressingScreensStayOnTheScreen) {
    const PageSize size = GetParam();
    openStore();
    startGame(size.width, size.height);
    // The clock is moved 100 ms past the splash, so the first check sees the home screen.
    game_->scheduler().advance(Mimblet_iOS_opt::kSplashMs + 100);
    const ui::Rect screen{0, 0, float(size.width), float(size.height)};
    auto checkButtons = [&](const std::string& where) {
        int buttons = 0;
        // A std::function, because the lambda has to call itself by name to descend the tree.
        std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
            // Returning here skips the whole subtree, so buttons on hidden screens are neither
            // measured nor counted.
            if (!view.drawnOnStage()) return;
            if (view.id().starts_with("btn")) {
                ++buttons;
                const ui::Rect b = view.globalBounds();
                // Half a unit of slack on each side lets a scaled position miss the edge by a
                // fraction.
                EXPECT_TRUE(b.x >= -0.5f && b.y >= -0.5f && b.x + b.w <= screen.w + 0.5f &&
                            b.y + b.h <= screen.h + 0.5f)
                    << where << ": " << view.id() << " at " << b.x << "," << b.y << " " << b.w
                    << "x" << b.h;
            }
            for (std::size_t i = 0; i < view.numChildren(); ++i)
                walk(*view.childAt(i));
        };
        walk(game_->stage().root());
        // Without a minimum, a screen where the walk found no button would pass unchecked.
        EXPECT_GT(buttons, 2) << where;
    };
    checkButtons("home");
    // The steps build on each other: each one taps from the screen the last one left, then waits
    // 700 ms before the buttons are measured.
    for (const char* step : {"tap btnStart\nadvance 700\n", "tap btnNext\nadvance 700\n",
                             "tap btnNext\nadvance 700\n"}) {
        std::istringstream in(step);
        // A script that fails ends the test here, since later checks would measure the wrong
        // screen.
        ASSERT_EQ(driver_->run(in, err_), 0) << err_.str();
        checkButtons(std::string("after ") + step);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSizeLayout,
                         ::testing::Values(PageSize{480, 320}, PageSize{844, 390},
                                           PageSize{1024, 768}),
                         [](const auto& param) {
                             // Test names may not hold spaces or punctuation, so a size becomes a
                             // name such as 480x320.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
