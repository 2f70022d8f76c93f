#pragma once

// What the benchmarks that run the whole game share: where the build tree is, the game in
// process on the headless window, and the built binaries started as child processes.

#include "Game.h"
#include "GameContext.h"
#include "LightServices.h"
#include "platform/SdlWindow.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace benchgame {

// The build tree: the benchmarks live in bench/, the game, its server and assets at the top.
inline std::filesystem::path buildTree() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The platform pieces of one game in process, on the headless window (SDL's software
// renderer at the given density) and the tests' light services, with a data folder of its
// own: Game(rig.options, rig.services()).
struct HeadlessGame {
    HeadlessGame(int width, int height, const std::filesystem::path& dataDir, float density = 1)
        : window(platform::WindowOptions{width, height, true, "Mimblet", density}) {
        options.width = width;
        options.height = height;
        options.assetDir = (buildTree() / "assets").string() + "/";
        light.openIn(dataDir);
        light.rendererInFront = &window.renderer();
        light.textInFront = &window.text();
    }

    GameServices services() { return light.services(); }

    platform::SdlWindow window;
    LightServices light;
    GameOptions options;
};

// Starts a program with its standard output on a pipe, whose reading end is put in
// *readEnd.
inline pid_t spawnReadingOutput(const std::vector<std::string>& args, int* readEnd) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    *readEnd = out[0];
    return pid;
}

} // namespace benchgame
