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
    window.drawFrame([&](ui::Renderer& r) { g.game->draw(r); });
    const auto before = window.sdlRenderer().cacheStats().filterPasses;
    int row = 0, choices = 0;
    for (auto _ : state) {
        row = (row + 1) % 39;
        page.pnlList->setSelectedIndex(row);
        page.pnlList_Click();
        window.drawFrame([&](ui::Renderer& r) { g.game->draw(r); });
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

// The features screen of a tablet while fur colours are chosen, with the game's text: the
// frame of each choice on SDL's software renderer, at 1024 x 768 density 1, at 1024 x 768
// density 2 (2048 x 1536 pixels, the 2x art and text) and at 2048 x 1536 density 1 (the 1x
// art scaled). The goal at the two large ones is 8 ms. The frame with nothing changed is
// BM_FeaturesScreenFrame in render_bench.
void BM_ChooseFurColourOnATablet(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const float density = float(state.range(2));
    const fs::path dir =
        fs::temp_directory_path() / ("mimblet_bench_tablet_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        benchgame::HeadlessGame rig(w, h, dir, density);
        platform::SdlWindow& window = rig.window;
        if (window.fonts().loadFacesFromManifest((buildTree() / "assets" / "fonts").string()) ==
            0) {
            state.SkipWithError("no fonts in the build tree");
            fs::remove_all(dir);
            return;
        }
        Game game(rig.options, rig.services());
        game.scheduler().advance(Mimblet_iOS_opt::kSplashMs);
        MainView& main = *game.app().main;
        main.goToPage(1, MainView::Direction::Forward);
        game.scheduler().advance(MainView::kSlideMs + 100);
        Page1& page = *main.page1;
        page.btnPnlCat_Click();
        for (int i = 0; i < 3; ++i) {
            window.drawFrame([&](ui::Renderer& r) { game.draw(r); });
        }
        int row = 0;
        for (auto _ : state) {
            row = (row + 1) % 39;
            page.pnlList->setSelectedIndex(row);
            page.pnlList_Click();
            window.drawFrame([&](ui::Renderer& r) { game.draw(r); });
        }
        state.counters["target_ms"] = w * density >= 2048 ? 8 : 0;
        state.counters["kept_at_drawn_size"] =
            double(window.sdlRenderer().cacheStats().scaledPixels);
        state.counters["pixels_M"] = double(w) * h * density * density / 1e6;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ChooseFurColourOnATablet)
    ->ArgNames({"w", "h", "density"})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 2})
    ->Args({2048, 1536, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(38)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
