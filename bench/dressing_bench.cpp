// The two costs of dressing the cat that the player feels at a touch: opening the largest
// category panel (55 collar entries, every icon copied from the sheet, a renderer per entry)
// and choosing a fur colour (the matrix rebuilt from the entry's text and handed to the fur
// layers), the latter also with the next frame, which draws the fur through the new matrix.

#include "BenchGame.h"
#include "Game.h"
#include "Mimblet_iOS_opt.h"
#include "classes/Globals.h"
#include "platform/DesktopSystem.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SdlRenderer.h"
#include "platform/SdlWindow.h"
#include "ui/BitmapRenderer.h"

#include "views/MainView.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include <algorithm>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using benchgame::buildTree;

// The whole game in process, past its splash, on a dressing screen: on the CPU renderer, or
// on a screen's renderer, whose density chooses the art set.
struct DressedGame {
    explicit DressedGame(ui::Renderer* screen = nullptr, int width = 800, int height = 480)
        : dir(fs::temp_directory_path() /
              ("mimblet_bench_dressing_" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
        GameOptions options;
        options.width = width;
        options.height = height;
        options.assetDir = (buildTree() / "assets").string() + "/";
        light.openIn(dir);
        light.rendererInFront = screen;
        game = std::make_unique<Game>(std::move(options), light.services());
        game->scheduler().advance(Mimblet_iOS_opt::kSplashMs);
    }
    ~DressedGame() {
        game.reset();
        light.store.reset();
        fs::remove_all(dir);
    }
    MainView& main() { return *game->app().main; }
    void goTo(int page) {
        main().goToPage(page, MainView::Direction::Forward);
        game->scheduler().advance(MainView::kSlideMs + 100);
    }

    fs::path dir;
    LightServices light;
    std::unique_ptr<Game> game;
};

using Clock = std::chrono::steady_clock;

void BM_OpenCollarsPanel(benchmark::State& state) {
    DressedGame g;
    g.goTo(2);
    Page2& page = *g.main().page2;
    for (auto _ : state) {
        auto start = Clock::now();
        page.btnPnlCollars_Click();
        auto end = Clock::now();
        if (page.pnlList->size() != 55) state.SkipWithError("the collars list did not open");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        page.btnPnlCollars_Click(); // closed again, outside the measure
    }
}
BENCHMARK(BM_OpenCollarsPanel)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The choice alone: the matrix rebuilt from the entry's text and handed to the fur layers.
// Alternates between two rows, so every choice changes the colour.
void BM_ChooseFurColour(benchmark::State& state) {
    DressedGame g;
    g.goTo(1);
    Page1& page = *g.main().page1;
    page.btnPnlCat_Click();
    int row = 7;
    for (auto _ : state) {
        page.pnlList->setSelectedIndex(row);
        page.pnlList_Click();
        row = row == 7 ? 23 : 7;
    }
    benchmark::DoNotOptimize(Globals::COLOR_FILTERS.get());
}
BENCHMARK(BM_ChooseFurColour)->Unit(benchmark::kMicrosecond);

// The same choice with the frame drawn as the screen draws it: SDL's software renderer on the
// dummy video driver, which computes the fur layers through the new matrix once on the CPU
// and keeps the result. Each run walks the palette once, row after row, on a fresh game, so
// every matrix is new to the cache and each frame pays for its filter passes (counted per
// choice below).
void BM_ChooseFurColourAndDrawOnTheScreenRenderer(benchmark::State& state) {
    DressedGame g;
    platform::SdlWindow window({800, 480, true, "bench"});
    g.goTo(1);
    Page1& page = *g.main().page1;
    page.btnPnlCat_Click();
    // The panel's first frame (every swatch coloured through its own matrix once) belongs to
    // opening the panel, not to a choice, so it is drawn before the measure.
    window.beginFrame();
    g.game->draw(window.renderer());
    window.present();
    const auto before = window.sdlRenderer().cacheStats().filterPasses;
    int row = 0, choices = 0;
    for (auto _ : state) {
        row = (row + 1) % 39;
        page.pnlList->setSelectedIndex(row);
        page.pnlList_Click();
        window.beginFrame();
        g.game->draw(window.renderer());
        window.present();
        ++choices;
    }
    state.counters["filter_passes_per_choice"] =
        double(window.sdlRenderer().cacheStats().filterPasses - before) / std::max(1, choices);
}
BENCHMARK(BM_ChooseFurColourAndDrawOnTheScreenRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(38)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The features screen of a tablet, 1024 x 768 logical, while fur colours are chosen, at
// density 1 and 2 (2048 x 1536 pixels, the 2x art and text): the frame of each choice on
// SDL's software renderer. The goal at density 2 is 8 ms.
void BM_ChooseFurColourOnATabletAtDensity(benchmark::State& state) {
    const float density = float(state.range(0));
    platform::SdlWindow window({1024, 768, true, "bench", density});
    DressedGame g(&window.renderer(), 1024, 768);
    g.goTo(1);
    Page1& page = *g.main().page1;
    page.btnPnlCat_Click();
    window.beginFrame();
    g.game->draw(window.renderer());
    window.present();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 39;
        page.pnlList->setSelectedIndex(row);
        page.pnlList_Click();
        window.beginFrame();
        g.game->draw(window.renderer());
        window.present();
    }
    state.counters["target_ms"] = density >= 2 ? 8 : 0;
    state.counters["kept_at_drawn_size"] = double(window.sdlRenderer().cacheStats().scaledPixels);
    state.counters["pixels_M"] = double(window.readScreen()->width()) * window.readScreen()->height() / 1e6;
}
BENCHMARK(BM_ChooseFurColourOnATabletAtDensity)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(38)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The tablet's frame again with nothing changed, every texture cached: the share of the
// plain drawing in the figure above.
void BM_DrawTheTabletFeaturesFrameAtDensity(benchmark::State& state) {
    platform::SdlWindow window({1024, 768, true, "bench", float(state.range(0))});
    DressedGame g(&window.renderer(), 1024, 768);
    g.goTo(1);
    g.main().page1->btnPnlCat_Click();
    for (auto _ : state) {
        window.beginFrame();
        g.game->draw(window.renderer());
        window.present();
    }
}
BENCHMARK(BM_DrawTheTabletFeaturesFrameAtDensity)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame again with nothing changed, every texture cached: the share of the plain
// drawing in the figure above.
void BM_DrawTheFeaturesFrameOnTheScreenRenderer(benchmark::State& state) {
    DressedGame g;
    platform::SdlWindow window({800, 480, true, "bench"});
    g.goTo(1);
    g.main().page1->btnPnlCat_Click();
    for (auto _ : state) {
        window.beginFrame();
        g.game->draw(window.renderer());
        window.present();
    }
}
BENCHMARK(BM_DrawTheFeaturesFrameOnTheScreenRenderer)->Unit(benchmark::kMicrosecond);

// The real features screen, dressed and with the fur panel open, drawn by the screen's
// renderer at a phone's 800 x 480, a tablet's 1024 x 768 and the same tablet's 2048 x 1536
// pixels: the pictures of the game scaled to the screen, as the player sees them. The first
// frame (textures made, pre-scaled copies earned) is drawn before the measure; the
// figure is a frame of the screen as it stands, against the 16.7 ms of 60 Hz.
void BM_FeaturesScreenFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const fs::path dir =
        fs::temp_directory_path() / ("mimblet_bench_features_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        benchgame::HeadlessGame rig(w, h, dir);
        platform::SdlWindow& window = rig.window;
        if (window.fonts().loadFacesFromManifest((buildTree() / "assets" / "fonts").string()) == 0) {
            state.SkipWithError("no fonts in the build tree");
            fs::remove_all(dir);
            return;
        }
        Game game(rig.options, rig.services());
        game.scheduler().advance(Mimblet_iOS_opt::kSplashMs);
        MainView& main = *game.app().main;
        main.goToPage(1, MainView::Direction::Forward);
        game.scheduler().advance(MainView::kSlideMs + 100);
        main.page1->btnPnlCat_Click();
        for (int i = 0; i < 3; ++i) {
            window.beginFrame();
            game.draw(window.renderer());
            window.present();
        }
        for (auto _ : state) {
            window.beginFrame();
            game.draw(window.renderer());
            window.present();
        }
        state.counters["budget_ms"] = 16.7;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FeaturesScreenFrame)
    ->Args({800, 480})
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
