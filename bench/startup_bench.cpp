// The cold start: from a new process to the home screen ready for a touch, leaving out the
// 1000 ms the splash must stay. The whole binary is started headless with a script that
// lets the splash time pass at once and prints the state, so the figure holds SDL's start,
// the fonts, the store, the sound bank, the decoding of the sheets and of the pictures the
// home screen shows, and the building of the eleven collections and of every screen. Beside it, the
// same start in process, and the picture decoding alone, to show where the time goes.

#include "BenchGame.h"
#include "Game.h"
#include "Mimblet_iOS_opt.h"
#include "classes/Favourites.h"
#include "classes/Images.h"
#include "platform/DesktopSystem.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SdlWindow.h"
#include "platform/SqliteStore.h"
#include "ui/BitmapRenderer.h"
#include "views/Home.h"
#include "views/MainView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using benchgame::buildTree;

fs::path scratchFolder(const char* name) {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("mimblet_bench_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the binary once with the script; returns the wall time in seconds from the start of
// the process to its first state line, which it writes once the home screen is up. The
// process then ends on its own time, outside the figure.
double runOnce(const fs::path& binary, const fs::path& script, const fs::path& dataDir) {
    int output = -1;
    auto start = std::chrono::steady_clock::now();
    const pid_t pid =
        benchgame::spawnReadingOutput({binary.string(), "--headless", "--script", script.string(),
                                       "--data-dir", dataDir.string()},
                                      &output);
    char c = 0;
    std::string firstLine;
    while (read(output, &c, 1) == 1 && c != '\n')
        firstLine += c;
    auto ready = std::chrono::steady_clock::now();
    while (read(output, &c, 1) == 1) {
    }
    close(output);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        firstLine.find("\"page\":0") == std::string::npos)
        throw std::runtime_error("the game did not reach its home screen");
    return std::chrono::duration<double>(ready - start).count();
}

void BM_ColdStartProcess(benchmark::State& state) {
    fs::path binary = buildTree() / "mimblet";
    fs::path dir = scratchFolder("process");
    fs::path script = dir / "script.txt";
    // The splash time passes on the game's own clock, at once; the state line proves the
    // home screen is up before the game quits.
    std::ofstream(script) << "advance " << Mimblet_iOS_opt::kSplashMs << "\nstate\nquit\n";
    // The first start writes the store; every measured start is a later one, as a
    // player's is.
    runOnce(binary, script, dir / "data");
    // The mean of a busy machine is its slowest starts; the median says what a start costs.
    std::vector<double> starts;
    for (auto _ : state) {
        starts.push_back(runOnce(binary, script, dir / "data"));
        state.SetIterationTime(starts.back());
    }
    std::sort(starts.begin(), starts.end());
    state.counters["median_ms"] = starts[starts.size() / 2] * 1000;
    state.counters["goal_ms_quiet"] = 80;
    state.counters["goal_ms_busy"] = 150;
    fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The processor time (user and system, every thread) of a process of the game that starts,
// reaches home and then stays a while with nothing pressed.
double cpuSecondsOfRun(const fs::path& binary, const fs::path& script, const fs::path& dataDir) {
    std::vector<std::string> args = {binary.string(), "--headless", "--script",
                                     script.string(), "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + binary.string());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the game did not run its script");
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A data folder whose store holds `photos` favourites of the usual size.
void storeWithFavourites(const fs::path& dataDir, int photos) {
    fs::create_directories(dataDir);
    // Laid out as the game lays out its own, so no start pays for rewriting it.
    platform::SqliteStoreOptions options;
    options.numberedPrefixes = Favourites::numberedPrefixes();
    platform::SqliteStore store(dataDir.string(), "Mimblet", options);
    Favourites favourites(store);
    platform::PictureCodec codec;
    std::vector<std::vector<uint8_t>> jpegs;
    for (int v = 0; v < 4; ++v) {
        ui::Bitmap photo(800, 480, ui::Bitmap::Kind::Opaque);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                photo.setPixel32(x, y,
                                 0xff000000u | uint32_t(((x + v * 31) * 255 / 800) << 16) |
                                     uint32_t((y * 255 / 480) << 8) |
                                     (((x / 9 + y / 7 + v) % 3) ? 200u : uint32_t(x * y % 256)));
        jpegs.push_back(codec.encodeJpeg(photo, Favourites::kJpegQuality));
    }
    for (int k = 0; k < photos; ++k)
        if (favourites.addJpeg(jpegs[std::size_t(k % 4)]) != Favourites::AddResult::Stored)
            throw std::runtime_error("the bench's store refused a favourite");
}

// The first ten seconds of a start, on the game's clock and in real time alike (the splash,
// then home with nothing pressed while the decodes and the loop run as they do for a
// player), with a thousand favourites in the store against an empty store, in turn.
void BM_StartCpu_1000Favourites_vs_Empty(benchmark::State& state) {
    fs::path binary = buildTree() / "mimblet";
    fs::path dir = scratchFolder("cpu");
    fs::path script = dir / "script.txt";
    std::ofstream(script) << "advance " << Mimblet_iOS_opt::kSplashMs << "\nsettle 9000\nquit\n";
    storeWithFavourites(dir / "full", 1000);
    storeWithFavourites(dir / "empty", 0);
    // The first start of each writes its settings; the measured ones are later starts.
    cpuSecondsOfRun(binary, script, dir / "full");
    cpuSecondsOfRun(binary, script, dir / "empty");
    double full = 0, empty = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double f = cpuSecondsOfRun(binary, script, dir / "full");
        const double e = cpuSecondsOfRun(binary, script, dir / "empty");
        full += f;
        empty += e;
        ratios.push_back(f / e);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["cpu_ms_1000"] = full * 1000 / double(state.iterations());
    state.counters["cpu_ms_empty"] = empty * 1000 / double(state.iterations());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["goal_ratio"] = 1.2;
    fs::remove_all(dir);
}
BENCHMARK(BM_StartCpu_1000Favourites_vs_Empty)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GameStartInProcess(benchmark::State& state) {
    fs::path dir = scratchFolder("inprocess");
    for (auto _ : state) {
        LightServices light;
        light.openIn(dir);
        GameOptions options;
        options.assetDir = (buildTree() / "assets").string() + "/";
        Game game(std::move(options), light.services());
        game.scheduler().advance(Mimblet_iOS_opt::kSplashMs);
        if (!game.app().main->home->visible() || game.app().splashShown())
            state.SkipWithError("home not ready");
        benchmark::DoNotOptimize(game.stage().needsRedraw());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_GameStartInProcess)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryPicture(benchmark::State& state) {
    platform::PictureCodec codec;
    std::string assets = (buildTree() / "assets").string() + "/";
    for (auto _ : state)
        if (!Images::load(codec, assets)) state.SkipWithError("the assets did not load");
    Images::unload();
}
BENCHMARK(BM_DecodeEveryPicture)->Unit(benchmark::kMillisecond);

// Not the start, but the same pictures: a move between screens draws the main view twice
// into snapshots inside one press, on the screen's own renderer. Compare with the 16.7 ms
// of a frame.
void BM_MoveBetweenScreens(benchmark::State& state) {
    fs::path dir = scratchFolder("move");
    const int width = int(state.range(0)), height = int(state.range(1));
    benchgame::HeadlessGame rig(width, height, dir);
    Game game(rig.options, rig.services());
    game.scheduler().advance(Mimblet_iOS_opt::kSplashMs);
    MainView& main = *game.app().main;
    int page = 0;
    for (auto _ : state) {
        page = page == 1 ? 2 : 1;
        main.goToPage(page, MainView::Direction::Forward);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_MoveBetweenScreens)
    ->Args({800, 480})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
