// Frame time of the game's busiest picture: a full-screen background and a dressed cat of 13
// layers, two of them (the fur parts) through a colour matrix, all drawn smoothed. At
// 800 x 480 the layers are drawn at their own size; at 2048 x 1536 (a tablet) the same
// pictures are scaled up, which the software renderer pays for unless it keeps pre-scaled
// copies. The CPU BitmapRenderer draws the same scene for comparison. Compare the figures
// with the 16.7 ms of a frame at 60 Hz.

#include "platform/SdlWindow.h"
#include "ui/BitmapRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Layer {
    ui::BitmapPtr bitmap;
    float x, y; // at 800 x 480
    bool fur;   // drawn through the fur colour matrix
};

// A rounded blob with a soft edge and a gradient: like an item cut out of a sheet.
ui::BitmapPtr blob(int w, int h, uint32_t rgb) {
    auto b = std::make_shared<ui::Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f),
                        dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1 - d) * 8, 0.0f, 1.0f);
            const uint32_t shade =
                uint32_t(std::clamp(1.0f - 0.4f * float(y) / float(h), 0.0f, 1.0f) * 255);
            const uint32_t r = ((rgb >> 16) & 0xff) * shade / 255,
                           g = ((rgb >> 8) & 0xff) * shade / 255, bl = (rgb & 0xff) * shade / 255;
            b->setPixel32(x, y, uint32_t(a * 255) << 24 | r << 16 | g << 8 | bl);
        }
    return b;
}

std::vector<Layer> scene() {
    auto background = std::make_shared<ui::Bitmap>(800, 480, ui::Bitmap::Kind::Opaque);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            background->setPixel32(x, y,
                                   0xff000000u | uint32_t(x * 255 / 800) << 16 |
                                       uint32_t(y * 255 / 480) << 8 | 0x80);
    return {
        {background, 0, 0, false},
        {blob(180, 220, 0xb08a8a), 430, 200, true},  // tail
        {blob(260, 330, 0xb08a8a), 270, 120, true},  // body
        {blob(120, 140, 0xf0e0d0), 340, 260, false}, // chest
        {blob(220, 70, 0x804020), 290, 400, false},  // shoes
        {blob(200, 90, 0xb08a8a), 300, 60, false},   // ears
        {blob(150, 60, 0x40a040), 325, 150, false},  // eyes
        {blob(80, 40, 0xd06070), 360, 215, false},   // mouth
        {blob(60, 30, 0x302020), 370, 225, false},   // mouth line
        {blob(80, 80, 0x3050c0), 300, 300, false},   // tattoo
        {blob(160, 50, 0xc03030), 320, 250, false},  // collar
        {blob(170, 60, 0x202020), 315, 145, false},  // sunglasses
        {blob(200, 150, 0x6040a0), 300, 0, false},   // hat
        {blob(240, 140, 0xffffff), 540, 40, false},  // speech bubble
    };
}

const ui::ColorMatrix& furMatrix() {
    static const ui::ColorMatrix m = ui::ColorMatrix::adjustColor(-1, 14, 29, 23);
    return m;
}

// The game's picture fitted into width x height, as the game scales its 800 x 480 design.
void drawScene(ui::Renderer& r, const std::vector<Layer>& layers, int width, int height) {
    const float s = std::min(width / 800.0f, height / 480.0f);
    for (const Layer& l : layers) {
        ui::DrawStyle style;
        style.smooth = true;
        style.matrix = l.fur ? &furMatrix() : nullptr;
        const ui::Bitmap& b = *l.bitmap;
        const ui::Rect src{0, 0, float(b.width()), float(b.height())};
        const bool background = b.opaque();
        const ui::Rect dst = background ? ui::Rect{0, 0, float(width), float(height)}
                                        : ui::Rect{l.x * s, l.y * s, b.width() * s, b.height() * s};
        r.drawBitmap(b, src, dst, style);
    }
}

void sdlScene(benchmark::State& state, bool prescale) {
    const int width = int(state.range(0)), height = int(state.range(1));
    platform::SdlWindow window({width, height, true, "bench"});
    window.sdlRenderer().setPrescaling(prescale);
    const auto layers = scene();
    for (auto _ : state) {
        window.beginFrame();
        drawScene(window.renderer(), layers, width, height);
        window.present(); // flushes SDL's queued draws, so the frame is really done
    }
    const auto stats = window.sdlRenderer().cacheStats();
    state.counters["textures"] = double(stats.textures);
    state.counters["prescaled"] = double(stats.scaled);
    state.counters["cacheMB"] = double(stats.bytes) / (1 << 20);
}

void BM_SdlScene(benchmark::State& state) {
    sdlScene(state, true);
}
void BM_SdlSceneScaledEveryFrame(benchmark::State& state) {
    sdlScene(state, false);
}

// The slide between screens takes two snapshots of the whole game; each is an offscreen
// draw plus a read back to the CPU.
void BM_SdlSnapshot(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    platform::SdlWindow window({width, height, true, "bench"});
    const auto layers = scene();
    for (auto _ : state) {
        auto shot = window.renderer().renderToBitmap(
            width, height, ui::Bitmap::Kind::Opaque,
            [&](ui::Renderer& r) { drawScene(r, layers, width, height); });
        benchmark::DoNotOptimize(shot->data());
        window.sdlRenderer().endFrame();
    }
}

void BM_BitmapRendererScene(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    auto target = std::make_shared<ui::Bitmap>(width, height, ui::Bitmap::Kind::Opaque);
    ui::BitmapRenderer renderer(target);
    const auto layers = scene();
    for (auto _ : state) {
        renderer.fillRect({0, 0, float(width), float(height)}, 0xff000000);
        drawScene(renderer, layers, width, height);
        benchmark::DoNotOptimize(target->data());
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({800, 480})->Args({2048, 1536})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SdlScene)->Apply(sizes);
BENCHMARK(BM_SdlSceneScaledEveryFrame)->Apply(sizes);
BENCHMARK(BM_SdlSnapshot)->Apply(sizes);
BENCHMARK(BM_BitmapRendererScene)->Apply(sizes)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
