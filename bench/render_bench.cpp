// Frames of the game's busiest screen, the features screen: the dressed cat (its fur layers
// through the fur colour's matrix), the background, the fur colour list open, on SDL's
// software renderer on the dummy video driver, with the game's art and text. Three screens:
// a phone's 800 x 480, a tablet's 1024 x 768 at density 2 (2048 x 1536 pixels, the 2x art),
// and the same tablet's 2048 x 1536 at density 1 (the 1x art scaled). Compare with the
// 16.7 ms of a frame at 60 Hz; the frame of a fur colour choice is in dressing_bench.

#include "BenchGame.h"
#include "Mimblet_iOS_opt.h"
#include "platform/SdlRenderer.h"
#include "ui/BitmapRenderer.h"
#include "views/MainView.h"
#include "views/Page1.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The game in process on the headless window, past its splash, on the features screen with
// the fur colour list open.
struct FeaturesScreen {
    FeaturesScreen(int width, int height, float density)
        : dir(fs::temp_directory_path() / ("mimblet_bench_render_" + std::to_string(::getpid()))),
          rig(width, height, dir, density) {
        fs::create_directories(dir);
        fonts = rig.window.fonts().loadFacesFromManifest(
            (benchgame::buildTree() / "assets" / "fonts").string());
        game = std::make_unique<Game>(rig.options, rig.services());
        game->scheduler().advance(Mimblet_iOS_opt::kSplashMs);
        MainView& main = *game->app().main;
        main.goToPage(1, MainView::Direction::Forward);
        game->scheduler().advance(MainView::kSlideMs + 100);
        main.page1->btnPnlCat_Click();
    }
    ~FeaturesScreen() {
        game.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void frame() {
        // Presenting flushes SDL's queued draws, so the frame is really done.
        rig.window.drawFrame([&](ui::Renderer& r) { game->draw(r); });
    }

    fs::path dir;
    benchgame::HeadlessGame rig;
    int fonts = 0;
    std::unique_ptr<Game> game;
};

void screens(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "density"})
        ->Args({800, 480, 1})
        ->Args({1024, 768, 2})
        ->Args({2048, 1536, 1})
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// A frame of the screen as it stands: the first frames (textures made, pre-scaled copies
// earned) are drawn before the measure.
void featuresFrame(benchmark::State& state, bool prescale,
                   platform::SdlRenderer::Tiling tiling = platform::SdlRenderer::Tiling::On) {
    FeaturesScreen screen(int(state.range(0)), int(state.range(1)), float(state.range(2)));
    if (screen.fonts == 0) {
        state.SkipWithError("no fonts in the build tree");
        return;
    }
    platform::SdlRenderer& renderer = screen.rig.window.sdlRenderer();
    renderer.setPrescaling(prescale);
    renderer.setTiling(tiling);
    for (int i = 0; i < 3; ++i)
        screen.frame();
    const uint64_t tiledBefore = renderer.cacheStats().tiledDraws;
    for (auto _ : state)
        screen.frame();
    const auto stats = renderer.cacheStats();
    state.counters["tiled_draws"] =
        double(stats.tiledDraws - tiledBefore) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["textures"] = double(stats.textures);
    state.counters["prescaled"] = double(stats.scaled);
    state.counters["cache_MB"] = double(stats.bytes) / 1e6;
    state.counters["tiled"] = double(stats.tiled);
    state.counters["budget_ms"] = 16.7;
}

void BM_FeaturesScreenFrame(benchmark::State& state) {
    featuresFrame(state, true);
}
BENCHMARK(BM_FeaturesScreenFrame)->Apply(screens);

// The same frame with every picture scaled as it is drawn: what keeping pre-scaled copies
// saves on the software renderer.
void BM_FeaturesScreenFrameScaledEveryFrame(benchmark::State& state) {
    featuresFrame(state, false);
}
BENCHMARK(BM_FeaturesScreenFrameScaledEveryFrame)->Apply(screens);

// The same frame with every picture drawn as one blit: what drawing the large mostly clear or
// opaque pictures (the cat's body layers) as tiles saves.
void BM_FeaturesScreenFrameWithoutTiles(benchmark::State& state) {
    featuresFrame(state, true, platform::SdlRenderer::Tiling::Off);
}
BENCHMARK(BM_FeaturesScreenFrameWithoutTiles)->Apply(screens);

// The slide between screens takes two snapshots of the whole game; each is an offscreen
// draw of the screen plus a read back to the CPU.
void BM_FeaturesScreenSnapshot(benchmark::State& state) {
    FeaturesScreen screen(int(state.range(0)), int(state.range(1)), float(state.range(2)));
    if (screen.fonts == 0) {
        state.SkipWithError("no fonts in the build tree");
        return;
    }
    ui::Renderer& renderer = screen.rig.window.renderer();
    for (int i = 0; i < 3; ++i)
        screen.frame();
    for (auto _ : state) {
        auto shot = renderer.renderToBitmap(int(state.range(0)), int(state.range(1)),
                                            ui::Bitmap::Kind::Opaque,
                                            [&](ui::Renderer& r) { screen.game->draw(r); });
        benchmark::DoNotOptimize(shot->data());
        screen.rig.window.sdlRenderer().endFrame();
    }
}
BENCHMARK(BM_FeaturesScreenSnapshot)->Apply(screens);

// The toolkit's CPU renderer on the phone's screen, the reference the view tests draw with.
void BM_FeaturesScreenOnTheCpuRenderer(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const float density = float(state.range(2));
    FeaturesScreen screen(w, h, density);
    auto target = std::make_shared<ui::Bitmap>(ui::Renderer::pixelSize(float(w), density),
                                               ui::Renderer::pixelSize(float(h), density),
                                               ui::Bitmap::Kind::Opaque);
    target->setDensity(density);
    ui::BitmapRenderer cpu(target);
    for (auto _ : state) {
        screen.game->draw(cpu);
        benchmark::DoNotOptimize(target->data());
    }
}
BENCHMARK(BM_FeaturesScreenOnTheCpuRenderer)
    ->ArgNames({"w", "h", "density"})
    ->Args({800, 480, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
