// Taking the finish screen's photo and encoding it as the favourites keep it (JPEG at quality
// 80), against plain libjpeg-turbo encoding the same pixels. The whole game runs in process
// with the built pictures and fonts, on the finish screen with a dressed cat and a bubble,
// drawn by the renderer the game draws with (SDL's, offscreen on the dummy video driver), or
// by the CPU renderer for comparison. Each comparison runs both sides in turn inside one
// benchmark and reports the ratio.

#include "BenchSupport.h"
#include "Game.h"
#include "GameContext.h"
#include "LightServices.h"
#include "Mimblet_iOS_opt.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "parts/popupImageSaved.h"
#include "parts/popupPhotoPanel.h"
#include "parts/popupText.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SdlWindow.h"
#include "platform/Settings.h"
#include "platform/SqliteStore.h"
#include "ui/BitmapRenderer.h"
#include "views/Cat.h"
#include "views/MainView.h"
#include "views/Page3.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

// The asset folder the build made, beside the game binary: bench/../src/app/assets.
std::string assetDir() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "assets").string() + "/";
}

struct FinishScreen {
    bench::BenchDir dir{"mimblet-photo-bench"};
    LightServices light;
    platform::PictureCodec& codec = light.codec;
    std::unique_ptr<platform::SqliteStore>& store = light.store;
    platform::SdlWindow window{{800, 480, true, "bench"}};
    ui::BitmapRenderer cpu{std::make_shared<ui::Bitmap>(800, 480)};
    std::unique_ptr<Game> game;
    Page3* page3 = nullptr;

    FinishScreen() {
        // Without its faces the screen would draw no text, and the figures would flatter it.
        if (window.fonts().loadFacesFromManifest(assetDir() + "fonts") == 0)
            throw std::runtime_error("no font faces in " + assetDir() + "fonts");
        // Nor without its pictures: a benchmark target built alone leaves the sheets unmade,
        // and an empty screen draws and encodes several times faster than the real one.
        if (!std::filesystem::exists(assetDir() + "atlas.json"))
            throw std::runtime_error("no picture sheets in " + assetDir() + ": build every target");
        GameOptions options;
        options.assetDir = assetDir();
        light.openIn(dir.path);
        light.rendererInFront = &window.renderer();
        light.textInFront = &window.text();
        // A store the game has seen before, as a player's is.
        store->set("DeviceIdentifier", std::string(64, 'a'));
        store->set("GameSound", 1.0);
        store->set("GameSoundFx", 1.0);
        if (!store->flush()) throw std::runtime_error("the bench's store refused its settings");
        game = std::make_unique<Game>(std::move(options), light.services());
        game->scheduler().advance(Mimblet_iOS_opt::kSplashMs + 100);
        MainView& main = *game->app().main;
        main.goToPage(3, MainView::Direction::Forward);
        game->scheduler().advance(MainView::kSlideMs + 100);
        page3 = main.page3;
        // A dressed cat with its bubble, as a photo usually shows.
        main.cat->putItem(Globals::HATS, 3);
        main.cat->putItem(Globals::COLLARS, 2);
        page3->popupText->txtField->setText("Hello from the bench");
        page3->popupText->btnDone_Click();
    }

    // One frame of the game's screen, drawn and presented.
    void frame() {
        window.drawFrame([&](ui::Renderer& r) { game->stage().draw(r); });
    }

    void takePhoto() {
        page3->takePhoto();
        window.sdlRenderer().endFrame();
    }
};

FinishScreen& screen() {
    static FinishScreen s;
    return s;
}

std::vector<uint8_t> plainTurbo(const ui::Bitmap& photo) {
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, photo.data(), photo.width(), photo.width() * 4, photo.height(), TJPF_RGBA,
                &jpeg, &size, TJSAMP_420, 80, 0);
    std::vector<uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The CPU time of the whole process (every thread) that work takes: the banded encode spreads
// its work over threads, which shortens the wait but not the work.
double cpuSecondsOf(const std::function<void()>& work) {
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

void BM_TakePhoto(benchmark::State& state) {
    auto& s = screen();
    for (auto _ : state)
        s.takePhoto();
}

// A photo after the player moved the bubble (a step left, then back), so every take has
// something new to draw: what a photo costs when it cannot be the last one again.
void BM_TakePhotoAfterAChange(benchmark::State& state) {
    auto& s = screen();
    ui::Group& bubble = *s.game->app().main->cat->displayText;
    const float x = bubble.x();
    int step = 0;
    for (auto _ : state) {
        bubble.setPosition(x - float(++step % 2), bubble.y());
        s.takePhoto();
    }
    bubble.setPosition(x, bubble.y());
}

// Photo and encode as above, with the bubble moved before each photo.
void BM_PhotoAfterAChangeAndEncode_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    ui::Group& bubble = *s.game->app().main->cat->displayText;
    const float x = bubble.x();
    int step = 0;
    double ours = 0, plain = 0, oursCpu = 0, plainCpu = 0, taking = 0, encoding = 0;
    for (auto _ : state) {
        bubble.setPosition(x - float(++step % 2), bubble.y());
        // The screen is drawn in between, untimed, as frames are before a player's photo.
        if (state.range(0) == 1) s.frame();
        oursCpu += cpuSecondsOf([&] {
            ours += secondsOf([&] {
                taking += secondsOf([&] { s.takePhoto(); });
                encoding += secondsOf([&] {
                    benchmark::DoNotOptimize(
                        s.codec.encodeJpeg(*Globals::BMPDATAPHOTO.get(), 80).size());
                });
            });
        });
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        plainCpu += cpuSecondsOf([&] {
            plain += secondsOf([&] { benchmark::DoNotOptimize(plainTurbo(*photo).size()); });
        });
    }
    bubble.setPosition(x, bubble.y());
    state.counters["ms_photo_and_encode"] = ours * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / plain;
    state.counters["cpu_ratio"] = oursCpu / plainCpu;
    state.counters["goal_ratio"] = 1.5;
    // Where the photo and encode goes: the two add up to it.
    state.counters["ms_take"] = taking * 1000 / double(state.iterations());
    state.counters["ms_encode"] = encoding * 1000 / double(state.iterations());
}

// The same figure drawn by the CPU renderer, the game's fallback.
void BM_TakePhoto_CpuRenderer(benchmark::State& state) {
    auto& s = screen();
    Cat& cat = *s.game->app().main->cat;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.game->stage().snapshot(s.cpu, cat, 800, 480, ui::Bitmap::Kind::Opaque));
}

void BM_EncodeOurs(benchmark::State& state) {
    auto& s = screen();
    s.takePhoto();
    const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
    size_t bytes = 0;
    double cpu = 0;
    for (auto _ : state)
        cpu += cpuSecondsOf([&] { bytes = s.codec.encodeJpeg(*photo, 80).size(); });
    state.counters["jpeg_KB"] = double(bytes) / 1024;
    state.counters["cpu_ms"] = cpu * 1000 / double(state.iterations());
    state.counters["threads"] = s.codec.encodeThreads();
}

void BM_EncodePlainTurbo(benchmark::State& state) {
    auto& s = screen();
    s.takePhoto();
    const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTurbo(*photo).size());
}

// The whole photo (drawing the figure, then encoding) against encoding its pixels alone.
void BM_PhotoAndEncode_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        ours += secondsOf([&] {
            s.takePhoto();
            benchmark::DoNotOptimize(s.codec.encodeJpeg(*Globals::BMPDATAPHOTO.get(), 80).size());
        });
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        plain += secondsOf([&] { benchmark::DoNotOptimize(plainTurbo(*photo).size()); });
    }
    state.counters["ms_photo_and_encode"] = ours * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}

// The encoding step alone against plain libjpeg-turbo on the same pixels.
void BM_EncodeOurs_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    s.takePhoto();
    const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
    double ours = 0, plain = 0, oursCpu = 0, plainCpu = 0;
    size_t oursBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        oursCpu += cpuSecondsOf(
            [&] { ours += secondsOf([&] { oursBytes = s.codec.encodeJpeg(*photo, 80).size(); }); });
        plainCpu += cpuSecondsOf(
            [&] { plain += secondsOf([&] { plainBytes = plainTurbo(*photo).size(); }); });
    }
    state.counters["ratio"] = ours / plain;
    // The wall time above falls with the threads; the process's CPU time does not.
    state.counters["cpu_ratio"] = oursCpu / plainCpu;
    state.counters["size_ratio"] = double(oursBytes) / double(plainBytes);
    state.counters["threads"] = s.codec.encodeThreads();
}

// What the player waits for after the camera button: the photo taken and the panel opened,
// until the next frame has drawn it; against a plain encode of the same pixels. The panel
// is closed between presses, untimed, as the player closes it. With the argument 1 the
// bubble moves a step before each press, untimed, so every photo is drawn anew, as the
// first one after any change is; with 0 the cat stays as it was and the photo is the last
// one again.
void BM_CameraPressToPhotoShown_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    const bool changed = state.range(0) == 1;
    ui::Group& bubble = *s.game->app().main->cat->displayText;
    const float x = bubble.x();
    int step = 0;
    double press = 0, plain = 0, steady = 0;
    // Where the press goes: the photo drawn and read back, the panel opened with its fitted
    // copy, and the frame that shows it (the three add up to the press).
    double taking = 0, opening = 0, drawing = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        s.page3->photoPanel->setVisible(false);
        if (changed) bubble.setPosition(x - float(++step % 2), bubble.y());
        s.frame();
        const double one = secondsOf([&] {
            // The camera button's steps (Page3::btnPnlPhoto_Click), one by one.
            taking += secondsOf([&] {
                Globals::playEffect(Globals::SND_CAMERA);
                s.page3->takePhoto();
            });
            opening += secondsOf([&] {
                s.page3->photoPanel->openForNewPhoto(s.page3->pageButtons->paddingBottom());
            });
            drawing += secondsOf([&] { s.frame(); });
        });
        // The same screen drawn once more, nothing new on it: what any frame of it costs.
        steady += secondsOf([&] { s.frame(); });
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        const double encode =
            secondsOf([&] { benchmark::DoNotOptimize(plainTurbo(*photo).size()); });
        press += one;
        plain += encode;
        ratios.push_back(one / encode);
    }
    bubble.setPosition(x, bubble.y());
    std::sort(ratios.begin(), ratios.end());
    state.counters["ms_press_to_shown"] = press * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = press / plain;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["goal_ratio"] = 3;
    state.counters["ms_next_frame_alone"] = steady * 1000 / double(state.iterations());
    state.counters["ms_take"] = taking * 1000 / double(state.iterations());
    state.counters["ms_open"] = opening * 1000 / double(state.iterations());
    state.counters["ms_frame"] = drawing * 1000 / double(state.iterations());
}

// The favourite button to the saved notice on screen: the press, its second (the clock moved
// on at once, so the wait itself costs nothing here), the encode and the store's flush, and
// the frame that draws the notice; against a plain encode of the same pixels. Each press
// keeps a new photo, taken back out of the store afterwards, untimed.
void BM_FavouritePressToNoticeShown_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    popupPhotoPanel& panel = *s.page3->photoPanel;
    double press = 0, plain = 0;
    for (auto _ : state) {
        s.page3->btnPnlPhoto_Click();
        s.frame();
        const double one = secondsOf([&] {
            panel.btnFavorite_Click();
            s.game->scheduler().advance(popupPhotoPanel::kActionDelayMs);
            s.frame();
        });
        if (!panel.imageSavedMess->visible()) state.SkipWithError("no notice shown");
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        plain += secondsOf([&] { benchmark::DoNotOptimize(plainTurbo(*photo).size()); });
        press += one;
        panel.imageSavedMess->setVisible(false);
        if (Favourites(*s.store).remove(1) != Favourites::RemoveResult::Removed)
            state.SkipWithError("the saved favourite could not be deleted");
    }
    state.counters["ms_press_to_notice"] = press * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = press / plain;
}

// The same press with its second passing in real time, as the player waits it: the game's
// loop polls its background work and draws a frame about every 16 ms while the second lasts
// (untimed), then the clock reaches the second and the timed part runs: the delayed save to
// the frame that draws the notice. Against a plain encode of the same pixels. Whatever the
// panel could do during the second no longer shows in this figure.
void BM_FavouriteSecondEndToNoticeShown_vs_PlainTurbo(benchmark::State& state) {
    auto& s = screen();
    popupPhotoPanel& panel = *s.page3->photoPanel;
    std::vector<double> after, plains, ratios;
    for (auto _ : state) {
        s.page3->btnPnlPhoto_Click();
        s.frame();
        panel.btnFavorite_Click();
        // The second, untimed.
        const auto secondOver =
            Clock::now() + std::chrono::milliseconds(int(popupPhotoPanel::kActionDelayMs));
        while (Clock::now() < secondOver) {
            s.game->pollWork();
            s.frame();
            std::this_thread::sleep_until(
                std::min(secondOver, Clock::now() + std::chrono::milliseconds(16)));
        }
        // The end of the second, timed.
        const double one = secondsOf([&] {
            s.game->scheduler().advance(popupPhotoPanel::kActionDelayMs);
            s.frame();
        });
        if (!panel.imageSavedMess->visible()) state.SkipWithError("no notice shown");
        const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        const double encode =
            secondsOf([&] { benchmark::DoNotOptimize(plainTurbo(*photo).size()); });
        after.push_back(one * 1000);
        plains.push_back(encode * 1000);
        ratios.push_back(one / encode);
        panel.imageSavedMess->setVisible(false);
        if (Favourites(*s.store).remove(1) != Favourites::RemoveResult::Removed)
            state.SkipWithError("the saved favourite could not be deleted");
    }
    for (auto* v : {&after, &plains, &ratios})
        std::sort(v->begin(), v->end());
    state.counters["median_ms_second_end_to_notice"] = after[after.size() / 2];
    state.counters["median_ms_plain"] = plains[plains.size() / 2];
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_TakePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakePhotoAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraPressToPhotoShown_vs_PlainTurbo)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(BM_FavouritePressToNoticeShown_vs_PlainTurbo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_FavouriteSecondEndToNoticeShown_vs_PlainTurbo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_TakePhoto_CpuRenderer)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePlainTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoAndEncode_vs_PlainTurbo)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PhotoAfterAChangeAndEncode_vs_PlainTurbo)
    ->ArgName("frameBetween")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_EncodeOurs_vs_PlainTurbo)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
