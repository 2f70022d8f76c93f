// The mimblet page: the same game as the desktop binary, built for the browser. The page's
// script (web/shell.html) mounts the data folder on IndexedDB before this runs; the assets
// and the settings are in the packed file system at its root. There are no threads and no
// blocking loop: the browser calls one turn per frame, and the calls stop while nothing
// moves, until an event, a due timer or finished work asks for them again.

#include "Game.h"
#include "Mimblet_iOS_opt.h"
#include "PageSize.h"
#include "RunLoop.h"
#include "StartChecks.h"
#include "classes/Favourites.h"
#include "classes/Messages.h"
#include "driver/Driver.h"
#include "driver/LiveDriver.h"
#include "gallery/popupGallery.h"
#include "platform/BackgroundWork.h"
#include "platform/BrowserStorage.h"
#include "platform/DesktopSystem.h"
#include "platform/EventWatch.h"
#include "platform/FetchHttpClient.h"
#include "platform/PictureCodec.h"
#include "platform/SdlAudio.h"
#include "platform/SdlWindow.h"
#include "platform/Settings.h"
#include "platform/SqliteStore.h"
#include "ui/Stage.h"
#include "views/Home.h"
#include "views/MainView.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr const char* kHome = "/";
constexpr const char* kDataDir = "/data/";

// Everything the game needs for the life of the page: the browser keeps calling after main
// has returned, so none of it may live on main's stack.
struct Page {
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::DesktopSystem> system;
    std::unique_ptr<platform::SdlAudio> audio;
    std::unique_ptr<platform::SqliteStore> store;
    platform::FetchHttpClient http;
    platform::PictureCodec codec;
    platform::BackgroundWork background{platform::BackgroundWork::Mode::MainLoopSlices};
    std::unique_ptr<Game> game;
    std::unique_ptr<FrameStep> frames;
    // The driver's protocol for tests in the page (window.mimblet.driver).
    std::ostringstream driverOut;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<LiveDriver> liveDriver;
    std::string driverReply;
    bool resting = false;
    long restTimer = 0;
    // What the canvas says it shows, for a screen reader: the photo in view, in words.
    std::string canvasLabel;
};

Page* page = nullptr;

void wake() {
    if (!page || !page->resting) return;
    page->resting = false;
    emscripten_clear_timeout(page->restTimer);
    emscripten_resume_main_loop();
}

// How long a turn took, for a benchmark that asks (it sets Module.frameTimes to an array).
EM_JS(void, noteTurn, (double ms), {
    if (Module.frameTimes) Module.frameTimes.push(ms);
});

// The canvas is one picture to the browser; while the gallery shows a photo, its words are
// the canvas's alternative text, as an image element's alt would be.
EM_JS(void, labelCanvas, (const char* label), {
    const canvas = Module.canvas;
    const text = UTF8ToString(label);
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', text || 'Mimblet');
});

void labelCanvasWithThePhoto() {
    std::string label;
    if (MainView* main = page->game->app().main)
        if (main->home && main->home->photoGallery) label = main->home->photoGallery->shownLabel();
    if (label == page->canvasLabel) return;
    page->canvasLabel = label;
    labelCanvas(label.c_str());
}

void turn() {
    const double started = emscripten_get_now();
    const FrameStep::Next next = page->frames->step();
    labelCanvasWithThePhoto();
    noteTurn(emscripten_get_now() - started);
    if (!next.open) {
        emscripten_cancel_main_loop();
        // The page shows its "Play again" screen in place of a dead canvas.
        EM_ASM({
            if (Module.onGameExit) Module.onGameExit();
        });
        return;
    }
    if (next.restMs > FrameStep::kFrameMs) {
        // Nothing moves: stop asking for frames until the next due timer or an event.
        page->resting = true;
        emscripten_pause_main_loop();
        page->restTimer = emscripten_set_timeout([](void*) { wake(); }, next.restMs, nullptr);
        // The page waits for this to fetch the denser art, so that it never competes with
        // the start.
        EM_ASM({
            if (Module.onGameRests) Module.onGameRests();
        });
    }
}

} // namespace

// Runs lines of the driver's protocol and returns what they printed; the page's
// window.mimblet.driver(text) calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mimblet_driver(const char* lines) {
    if (!page || !page->liveDriver) return "error: the game has not started\n";
    // The loop may be resting: the clock moves on to now before the lines act.
    page->frames->catchUp();
    page->driverReply = page->liveDriver->run(lines ? lines : "");
    // What the lines did (a tap, a key) may have set things moving.
    wake();
    return page->driverReply.c_str();
}

namespace {

// Hands an event from the page's keyboard input to the game, as the window would.
void fromPageKeyboard(platform::InputEvent event) {
    if (!page || !page->game || !page->frames) return;
    page->frames->catchUp();
    page->game->handle(event);
    wake();
}

// The phone's keyboard comes up for a focused input element only: the page keeps a hidden
// one (index.html) and focuses it while the game wants text.
EM_JS(void, showPageKeyboard, (int on), {
    if (Module.pageKeyboard) Module.pageKeyboard(!!on);
});

// The page's script reads the game's size here (window.mimblet.size).
EM_JS(void, tellLogicalSize, (int width, int height),
      { Module.logicalSize = {width : width, height : height}; });

} // namespace

// What the page's keyboard input typed: text (an accent included, as the keyboard composed
// it), or one of the keys "backspace", "delete", "enter".
extern "C" EMSCRIPTEN_KEEPALIVE void mimblet_text(const char* text) {
    platform::InputEvent event;
    event.type = platform::InputEvent::Type::TextInput;
    event.text = text ? text : "";
    if (!event.text.empty()) fromPageKeyboard(event);
}

extern "C" EMSCRIPTEN_KEEPALIVE void mimblet_key(const char* name) {
    const std::string key = name ? name : "";
    platform::InputEvent event;
    event.type = platform::InputEvent::Type::KeyDown;
    if (key == "backspace")
        event.key = platform::Key::Backspace;
    else if (key == "delete")
        event.key = platform::Key::Delete;
    else if (key == "enter")
        event.key = platform::Key::Enter;
    else
        return;
    fromPageKeyboard(event);
}

int main() {
    page = new Page;
    GameOptions context;
    context.assetDir = std::string(kHome) + "assets/";
    if (auto missing = missingAsset(context.assetDir); !missing.empty()) {
        std::fprintf(stderr, "mimblet: cannot start: %s\n", missing.c_str());
        return 2;
    }
    try {
        context.settings = platform::Settings::load(std::string(kHome) + "mimblet.toml", "");
    } catch (const platform::SettingsError& e) {
        std::fprintf(stderr, "mimblet: %s\n", e.what());
        return 2;
    }
    // The page came from the companion server: the settings of local play point at this
    // machine's loopback, which a phone cannot reach, so they follow the page's origin.
    context.settings.serveFrom(emscripten_run_script_string("location.origin"));
    context.seed = std::random_device{}();
    // The viewport in CSS pixels is the game's size; SDL draws it at the device's pixel ratio.
    const PageSize size = pageLogicalSize(EM_ASM_INT({ return window.innerWidth; }),
                                          EM_ASM_INT({ return window.innerHeight; }));
    context.width = size.width;
    context.height = size.height;
    tellLogicalSize(size.width, size.height);
    try {
        page->window = std::make_unique<platform::SdlWindow>(
            platform::WindowOptions{context.width, context.height, false, "Mimblet"});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mimblet: %s\n", e.what());
        return 1;
    }
    if (page->window->fonts().loadFacesFromManifest(context.assetDir + "fonts") == 0)
        std::fprintf(stderr, "mimblet: no font faces in %sfonts; text shows in none\n",
                     context.assetDir.c_str());
    page->system = std::make_unique<platform::DesktopSystem>(
        platform::SystemOptions{"", context.settings.appId, kDataDir, std::nullopt});
    page->audio = std::make_unique<platform::SdlAudio>();
    // The data folder is in memory until IndexedDB has a copy: a commit is kept for good
    // only once that copy has ended.
    platform::SqliteStoreOptions storeOptions;
    storeOptions.makeDurable = platform::copyToBrowserStorage;
    storeOptions.numberedPrefixes = Favourites::numberedPrefixes();
    platform::setBrowserStorageWake(wake);
    page->store =
        std::make_unique<platform::SqliteStore>(page->system->dataDir(), "Mimblet", storeOptions);

    page->background.setOnResultReady(wake);

    page->game = std::make_unique<Game>(std::move(context),
                                        GameServices{page->window->renderer(), page->window->text(),
                                                     *page->audio, *page->store, page->http,
                                                     page->codec, *page->system, page->background});
    page->game->stage().on_text_input_wanted = [](bool on) { showPageKeyboard(on ? 1 : 0); };
    page->frames = std::make_unique<FrameStep>(*page->game, *page->window);
    page->driver = std::make_unique<Driver>(*page->game, page->driverOut);
    page->liveDriver = std::make_unique<LiveDriver>(*page->driver, page->driverOut);
    platform::watchEvents(wake);
    // The page's own words, its "Play again" screen and its ask to turn the phone, in the
    // language the game speaks.
    EM_ASM(
        {
            if (Module.pageWords)
                Module.pageWords(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2));
        },
        Messages::language().c_str(), tr("Play again").c_str(),
        tr("Turn your device sideways to play").c_str());
    EM_ASM({
        if (Module.onGameReady) Module.onGameReady();
    });
    emscripten_set_main_loop(turn, 0, false);
    return 0;
}
