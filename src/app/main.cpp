// The mimblet binary: reads the command line and the settings, builds the platform, then
// either plays the game in a window or lets a script drive it.

#include "CommandLine.h"
#include "Game.h"
#include "RunLoop.h"
#include "StartChecks.h"
#include "classes/Favourites.h"
#include "driver/Driver.h"
#include "driver/ScriptClockSystem.h"
#include "platform/BackgroundWork.h"
#include "platform/CurlHttpClient.h"
#include "platform/DataFolderLock.h"
#include "platform/DesktopSystem.h"
#include "platform/GameFolder.h"
#include "platform/Log.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SdlAudio.h"
#include "platform/SdlWindow.h"
#include "platform/Settings.h"
#include "platform/SqliteStore.h"
#include "ui/Stage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    const CommandLine& cl = *parsed.options;

    platform::log::setVerbosity(cl.verbose ? platform::log::Verbosity::Verbose
                                           : platform::log::Verbosity::Normal);
    // assets/ and mimblet.toml: beside the program in a build tree, else the installed ones.
    fs::path home = platform::findGameFolder();
    platform::log::note(platform::log::Category::App, "game files from " + home.string());
    GameOptions context;
    context.assetDir = withSlash(cl.assets.empty() ? (home / "assets").string() : cl.assets);
    // A broken installation (or the binary copied away from its assets) or a bad folder on
    // the command line ends here with one line, before a window opens and shows nothing.
    if (auto missing = missingAsset(context.assetDir); !missing.empty()) {
        std::fprintf(stderr, "mimblet: cannot start: %s\n", missing.c_str());
        return 2;
    }
    try {
        context.settings = platform::Settings::load((home / "mimblet.toml").string(),
                                                    platform::Settings::chosenPath(cl.config));
    } catch (const platform::SettingsError& e) {
        std::fprintf(stderr, "mimblet: %s\n", e.what());
        return 2;
    }
    context.width = cl.width;
    context.height = cl.height;
    context.seed = cl.seed ? *cl.seed : std::random_device{}();

    if (!cl.dataDir.empty()) {
        if (auto problem = dataFolderProblem(cl.dataDir); !problem.empty()) {
            std::fprintf(stderr, "mimblet: cannot start: %s\n", problem.c_str());
            return 2;
        }
    }

    std::ifstream scriptFile;
    if (cl.headless && cl.script != "-") {
        scriptFile.open(cl.script);
        if (!scriptFile) {
            std::fprintf(stderr, "mimblet: cannot read the script %s\n", cl.script.c_str());
            return 2;
        }
    }

    std::unique_ptr<platform::SdlWindow> window;
    try {
        window = std::make_unique<platform::SdlWindow>(
            platform::WindowOptions{cl.width, cl.height, cl.headless, "Mimblet", cl.scale,
                                    context.assetDir + "icons/mimblet-64.png"});
    } catch (const std::exception& e) {
        if (cl.headless) {
            std::fprintf(stderr, "mimblet: %s\n", e.what());
        } else {
            std::fprintf(stderr, "mimblet: no display available; run with --headless --script FILE "
                                 "to drive the game without one\n");
        }
        return 1;
    }
    if (window->fonts().loadFacesFromManifest(context.assetDir + "fonts") == 0)
        platform::log::warn(platform::log::Category::App,
                            "no font faces in " + context.assetDir + "fonts; text shows in none");

    // The game's clock exists only once the game does; the recorders read it through this.
    Game* game = nullptr;
    auto gameMs = [&game] { return game ? game->scheduler().now() : 0.0; };

    platform::SystemOptions systemOptions{cl.lang, context.settings.appId, cl.dataDir, cl.now};
    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Audio> audio;
    platform::RecordingAudio* recordedAudio = nullptr;
    ScriptClockSystem* recordedSystem = nullptr;
    if (cl.headless) {
        auto scripted = std::make_unique<ScriptClockSystem>(systemOptions, gameMs);
        recordedSystem = scripted.get();
        system = std::move(scripted);
        auto recording = std::make_unique<platform::RecordingAudio>(
            std::make_unique<platform::SdlAudio>(platform::SdlAudio::Driver::Dummy), gameMs);
        recordedAudio = recording.get();
        audio = std::move(recording);
    } else {
        system = std::make_unique<platform::DesktopSystem>(systemOptions);
        audio = std::make_unique<platform::SdlAudio>();
    }

    // One copy of the game at a time on a data folder: a second one would store its photos
    // under the numbers the first one takes, and one of each pair would be lost.
    platform::DataFolderLock folderLock(system->dataDir(), "Mimblet");
    if (folderLock.state() == platform::DataFolderLock::State::HeldElsewhere) {
        std::fprintf(stderr,
                     "mimblet: another copy of the game is using the data folder %s; close it "
                     "first\n",
                     system->dataDir().c_str());
        return 1;
    }
    // The favourites and their looks are numbered series, so a delete renumbers them by
    // rewriting one row each.
    platform::SqliteStoreOptions storeOptions;
    storeOptions.numberedPrefixes = Favourites::numberedPrefixes();
    platform::SqliteStore store(system->dataDir(), "Mimblet", storeOptions);
    platform::CurlHttpClient http;
    platform::PictureCodec codec;
    platform::BackgroundWork background;

    Game built(std::move(context), GameServices{window->renderer(), window->text(), *audio, store,
                                                http, codec, *system, background});
    game = &built;
    built.stage().on_text_input_wanted = [&window](bool on) {
        if (on)
            window->startTextInput();
        else
            window->stopTextInput();
    };

    if (!cl.headless) {
        runLoop(built, *window);
        return 0;
    }

    Driver driver(built, std::cout);
    driver.addRecorders(recordedAudio, recordedSystem);
    return driver.run(cl.script == "-" ? std::cin : scriptFile, std::cerr);
}
