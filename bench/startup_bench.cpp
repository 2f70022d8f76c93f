// The cold start: from a new process to the home screen ready for a touch, leaving out the
// 1000 ms the splash must stay. The whole binary is started headless with a script that
// lets the splash time pass at once and prints the state, so the figure holds SDL's start,
// the fonts, the store, the sound bank, the decoding of the sheets and of the pictures the
// home screen shows, and the building of the eleven collections and of every screen. Beside it, the
// same start in process, and the picture decoding alone, to show where the time goes.

#include "Game.h"
#include "Mimblet_iOS_opt.h"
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

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The build tree: this program lives in bench/, the game and its assets at the top.
fs::path buildTree() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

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
    std::string bin = binary.string(), data = dataDir.string();
    std::vector<std::string> args = {bin,          "--headless", "--script", script.string(),
                                     "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + bin);
    close(out[1]);
    char c = 0;
    std::string firstLine;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        firstLine += c;
    auto ready = std::chrono::steady_clock::now();
    while (read(out[0], &c, 1) == 1) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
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
    for (auto _ : state)
        state.SetIterationTime(runOnce(binary, script, dir / "data"));
    fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GameStartInProcess(benchmark::State& state) {
    fs::path dir = scratchFolder("inprocess");
    platform::PictureCodec codec;
    ui::BitmapRenderer renderer(std::make_shared<ui::Bitmap>(800, 480));
    platform::RecordingSystem system(
        platform::SystemOptions{"en", "mimblet", dir.string() + "/", std::nullopt});
    for (auto _ : state) {
        platform::SqliteStore store(dir.string() + "/", "Mimblet");
        platform::RecordingAudio audio;
        GameContext context;
        context.assetDir = (buildTree() / "assets").string() + "/";
        context.renderer = &renderer;
        context.audio = &audio;
        context.store = &store;
        context.codec = &codec;
        context.system = &system;
        Game game(context);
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
    platform::SdlWindow window(platform::WindowOptions{width, height, true, "Mimblet"});
    platform::PictureCodec codec;
    platform::RecordingSystem system(
        platform::SystemOptions{"en", "mimblet", dir.string() + "/", std::nullopt});
    platform::RecordingAudio audio;
    GameContext context;
    context.width = width;
    context.height = height;
    context.assetDir = (buildTree() / "assets").string() + "/";
    context.renderer = &window.renderer();
    context.text = &window.text();
    context.audio = &audio;
    context.codec = &codec;
    context.system = &system;
    Game game(context);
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
