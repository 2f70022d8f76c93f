// The favourites gallery with a thousand photos in the store, played as the run loop plays
// it: every frame delivers what the worker finished, moves the clock on and draws the
// screen. Three figures: the time from the Gallery press to the first photo on screen, the
// worst frame while the strip fills, and the memory held while stepping through every photo.
// Wait time between frames (the loop resting until the worker has something) is not part of
// a frame; it is part of the time to the first photo.

#include "GameContext.h"
#include "LightServices.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "gallery/popupGallery.h"
#include "parts/popupDeleteFavourite.h"
#include "platform/BackgroundWork.h"
#include "platform/PictureCodec.h"
#include "platform/SdlRenderer.h"
#include "platform/SdlWindow.h"
#include "platform/SqliteStore.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFavourites = 1000;
constexpr double kFrameMs = 16;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The resident memory of the process, in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The most memory the process has held resident so far (VmHWM), in bytes: a peak between
// two samples is not missed.
double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    return 0;
}

// Sets the peak back to what is resident now, so VmHWM then measures from here on.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Waits until every single picture of the manifest is decoded: the game decodes them behind
// the sheets, and a baseline read while they still arrive would count them as the gallery's.
void waitForEveryPicture(const std::string& assets) {
    std::ifstream in(assets + "atlas.json");
    const auto manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object() || !manifest.contains("pictures")) return;
    for (const auto& [name, entry] : manifest["pictures"].items())
        benchmark::DoNotOptimize(Images::picture(name));
}

// A screen-size photo with gradients and edges, so its JPEG has the usual size; each of a
// few variants differs, so the decoder cannot be helped by a repeated picture. At density 2
// it has the pixels a photo taken on such a screen has.
std::vector<uint8_t> photoJpeg(platform::PictureCodec& codec, int variant, int density) {
    const int w = 800 * density, h = 480 * density;
    ui::Bitmap photo(w, h, ui::Bitmap::Kind::Opaque);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = uint32_t((x / density + variant * 37) * 255 / 1100),
                           g = uint32_t(y * 255 / h);
            const uint32_t b = ((x / 9 + y / 7 + variant) % 3) ? 200u : uint32_t((x * y) % 256);
            photo.setPixel32(x, y, 0xff000000u | (r << 16) | (g << 8) | b);
        }
    return codec.encodeJpeg(photo, Favourites::kJpegQuality);
}

// The built asset folder beside the benchmark's folder.
std::string assetDir() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets").string() +
           "/";
}

// A store of a thousand favourites taken at one density, made once for the whole run.
struct Fixture {
    int density;
    fs::path dir;
    platform::PictureCodec codec;
    std::unique_ptr<platform::SqliteStore> store;
    double jpegBytes = 0;

    explicit Fixture(int d)
        : density(d),
          dir(fs::temp_directory_path() /
              ("mimblet-gallery-bench-" + std::to_string(getpid()) + "-" + std::to_string(d))) {
        fs::create_directories(dir);
        platform::SqliteStoreOptions options;
        options.numberedPrefixes = Favourites::numberedPrefixes();
        store = std::make_unique<platform::SqliteStore>(dir.string(), "Mimblet", options);
        Favourites favourites(*store);
        std::vector<std::vector<uint8_t>> photos;
        for (int v = 0; v < 8; ++v)
            photos.push_back(photoJpeg(codec, v, density));
        for (int k = 0; k < kFavourites; ++k)
            if (favourites.addJpeg(photos[std::size_t(k % 8)]) != Favourites::AddResult::Stored)
                throw std::runtime_error("the bench's store refused a favourite");
        jpegBytes = double(photos[0].size());
    }
    ~Fixture() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture(int density = 1) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[density];
    if (!f) f = std::make_unique<Fixture>(density);
    return *f;
}

// One game-like world around the gallery: the clock, the stage, the worker, the screen.
struct World {
    int density;
    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    // Text drawn as blocks: the benchmark is about photos, not glyphs.
    LightServices light;
    platform::BackgroundWork& background = light.background;
    // The screen's own renderer: SDL's software renderer on the dummy video driver, at the
    // density of the photos (which chooses the art set too).
    platform::SdlWindow window;
    std::unique_ptr<GameContext> context;
    popupGallery* gallery = nullptr;
    // The worst frame's two halves: the game's work (results, clock) and the drawing.
    double worstWork = 0, worstDraw = 0;

    explicit World(int d = 1) : density(d), window({800, 480, true, "bench", float(d)}) {
        ui::TextStyles::setEngine(&light.text);
        GameOptions options;
        options.assetDir = assetDir();
        light.rendererInFront = &window.renderer();
        light.storeInFront = fixture(density).store.get();
        light.openIn(fixture(density).dir);
        context =
            std::make_unique<GameContext>(GameContext{options, light.services(), scheduler, stage});
        Globals::setUp(*context);
    }
    ~World() {
        stage.root().removeAllChildren();
        Images::unload();
    }

    // One frame of the run loop; returns the time it took, without the rest before it.
    double frame(bool rest) {
        if (rest) background.waitForResult(int(kFrameMs));
        const auto start = Clock::now();
        background.poll();
        scheduler.advance(kFrameMs);
        const double work = msSince(start);
        window.drawFrame([&](ui::Renderer& r) { stage.draw(r); });
        const double all = msSince(start);
        worstWork = std::max(worstWork, work);
        worstDraw = std::max(worstDraw, all - work);
        return all;
    }

    bool firstPictureShown() const {
        auto* first = dynamic_cast<ui::Image*>(gallery->favImgHolder->findById("Favourite1"));
        return first && first->bitmap() && first->bitmap()->width() == 800 * density;
    }
};

// From the press (the gallery made and opened at once, the worst case: nothing loaded
// before) to the frame that first draws favourite 1.
void BM_GalleryPressToFirstPicture(benchmark::State& state) {
    fixture();
    double worst = 0;
    for (auto _ : state) {
        World world;
        const auto press = Clock::now();
        world.gallery = world.stage.root().add<popupGallery>(*world.context, 800.f, 480.f);
        world.gallery->open(62);
        while (!world.firstPictureShown())
            world.frame(true);
        world.frame(false);
        const double ms = msSince(press);
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_GalleryPressToFirstPicture)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The strip filling with all thousand favourites, frame after frame, with the photo shown
// decoding meanwhile; the worst single frame against the 16.7 ms budget.
void BM_GalleryFramesWhileLoading(benchmark::State& state) {
    fixture();
    double worst = 0, fill = 0, worstWork = 0, worstDraw = 0;
    int frames = 0;
    for (auto _ : state) {
        World world;
        const auto press = Clock::now();
        world.gallery = world.stage.root().add<popupGallery>(*world.context, 800.f, 480.f);
        world.gallery->open(62);
        while (world.gallery->loading() || world.background.pending() > 0) {
            worst = std::max(worst, world.frame(true));
            ++frames;
        }
        fill = msSince(press);
        worstWork = std::max(worstWork, world.worstWork);
        worstDraw = std::max(worstDraw, world.worstDraw);
        if (world.gallery->imgCnt != kFavourites) state.SkipWithError("not every favourite loaded");
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["strip_filled_ms"] = fill;
    state.counters["worst_work_ms"] = worstWork;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["budget_ms"] = 16.7;
}
BENCHMARK(BM_GalleryFramesWhileLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

// Deleting the photo shown in a full strip, from the Yes press until the strip holds every
// remaining favourite again and the picture shown has its pixels. The photo is put back afterwards,
// untimed, so each run starts from a thousand.
void BM_GalleryDeleteToStripComplete(benchmark::State& state) {
    fixture();
    std::vector<double> waits;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        world.gallery = world.stage.root().add<popupGallery>(*world.context, 800.f, 480.f);
        world.gallery->open(62);
        while (world.gallery->loading() || world.background.pending() > 0)
            world.frame(true);
        const auto kept = Favourites(*fixture().store).read(1);
        state.ResumeTiming();
        const auto press = Clock::now();
        world.gallery->btnDelete_Click();
        world.gallery->deleteFavourite->btnYes_Click();
        while (world.gallery->loading() || world.background.pending() > 0 ||
               !world.firstPictureShown())
            world.frame(true);
        waits.push_back(msSince(press));
        state.PauseTiming();
        if (world.gallery->imgCnt != kFavourites - 1) state.SkipWithError("strip not complete");
        if (kept && Favourites(*fixture().store).addJpeg(*kept) != Favourites::AddResult::Stored)
            state.SkipWithError("the deleted favourite could not be put back");
        state.ResumeTiming();
    }
    std::sort(waits.begin(), waits.end());
    state.counters["median_ms"] = waits[waits.size() / 2];
}
BENCHMARK(BM_GalleryDeleteToStripComplete)->Unit(benchmark::kMillisecond)->Iterations(3);

// Next, pressed a thousand times with each snap run to its end and its photo decoded:
// the most memory held above what the game held before the gallery opened. With photos
// taken at density 1 on a 1x screen, and at density 2 (four times the pixels) on a 2x one.
void BM_GalleryMemoryStepping(benchmark::State& state) {
    const int density = int(state.range(0));
    fixture(density);
    double peak = 0, peakPixels = 0, worstFrame = 0, peakTextures = 0, peakPhotoBytes = 0,
           afterFill = 0;
    double peakHwm = 0, baseline = 0;
    for (auto _ : state) {
        World world(density);
        waitForEveryPicture(assetDir());
        const double before = residentBytes();
        baseline = before;
        resetPeakResident();
        world.gallery = world.stage.root().add<popupGallery>(*world.context, 800.f, 480.f);
        world.gallery->open(62);
        while (world.gallery->loading() || world.background.pending() > 0)
            world.frame(true);
        afterFill = residentBytes() - before;
        for (int k = 1; k < kFavourites; ++k) {
            world.gallery->btnNext_Click();
            while (world.gallery->scroller->snapping() || world.background.pending() > 0)
                worstFrame = std::max(worstFrame, world.frame(world.background.pending() > 0));
            peak = std::max(peak, residentBytes() - before);
            peakPixels = std::max(peakPixels, double(world.gallery->picturesInMemory()));
            peakPhotoBytes = std::max(peakPhotoBytes, double(world.gallery->photoBytes()));
            peakTextures =
                std::max(peakTextures, double(world.window.sdlRenderer().cacheStats().bytes));
        }
        if (world.gallery->CURRENT_IMAGE != kFavourites)
            state.SkipWithError("did not reach the end");
        peakHwm = std::max(peakHwm, peakResidentBytes() - before);
    }
    state.counters["peak_MB_above_game_VmHWM"] = peakHwm / 1e6;
    state.counters["game_MB_before_opening"] = baseline / 1e6;
    state.counters["peak_MB_above_game"] = peak / 1e6;
    state.counters["photo_MB_held"] = peakPhotoBytes / 1e6;
    state.counters["target_MB"] = 64;
    state.counters["MB_above_game_once_filled"] = afterFill / 1e6;
    state.counters["max_pictures_decoded"] = peakPixels;
    state.counters["worst_frame_ms"] = worstFrame;
    // The screen renderer keeps textures of pictures no longer drawn for a while, within its
    // own byte budget: part of the peak above.
    state.counters["texture_cache_MB_peak"] = peakTextures / 1e6;
    state.counters["jpeg_KB"] = fixture(density).jpegBytes / 1e3;
}
BENCHMARK(BM_GalleryMemoryStepping)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
