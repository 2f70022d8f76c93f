#pragma once

#include "Game.h"
#include "LightServices.h"
#include "TempFolder.h"
#include "classes/Globals.h"
#include "classes/Messages.h"
#include "driver/Driver.h"
#include "platform/Settings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

// The whole game in process on the light services (the sound files are empty
// placeholders). startGame() builds it, on the store openStore() opened, else on a new one
// in the test's folder.
class GameFixture : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "assets" / "sounds");
        for (const char* name : {"SND_BG", "SND_START", "SND_SELECT"})
            std::ofstream(dir_ / "assets" / "sounds" / (std::string(name) + ".ogg")) << "";
        speak("en");
    }

    // The device language the game sees, when set before startGame().
    void speak(const std::string& language) {
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{language, "mimblet", dir_.string() + "/", std::nullopt});
    }

    void TearDown() override {
        driver_.reset();
        game_.reset();
        store_.reset();
        // The fields are process-wide: put back what a test may have changed.
        Globals::CURRENT_PAGE = 0;
        Globals::SOUND_PLAYING = true;
        Globals::FX_PLAYING = true;
        Messages::useEnglish();
        TempFolderTest::TearDown();
    }

    void openStore() {
        platform::SqliteStoreOptions options;
        options.numberedPrefixes = Favourites::numberedPrefixes();
        store_ = std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet", options);
    }

    void startGame(int width = 800, int height = 480) {
        driver_.reset();
        game_.reset();
        GameOptions options;
        options.width = width;
        options.height = height;
        options.settings = platform::Settings::load(MIMBLET_SHIPPED_SETTINGS, configFile_);
        options.settings.parentalGate = parentalGate_;
        options.assetDir = assetDir_.empty() ? (dir_ / "assets").string() + "/" : assetDir_;
        options.secureRandom = secureRandom_;
        light_.storeInFront = storeInFront_;
        light_.openIn(dir_);
        light_.audioInFront = audioOverride_;
        light_.httpInFront = http_;
        light_.textInFront = textOverride_;
        game_ = std::make_unique<Game>(std::move(options), light_.services());
        driver_ = std::make_unique<Driver>(*game_, out_);
        driver_->addRecorders(&audio_, system_.get());
    }

    // The status of the run; what it printed is in out_ and err_.
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver_->run(in, err_);
    }

    int musicPlays() const {
        int n = 0;
        for (const auto& p : audio_.plays())
            n += p.name == "SND_BG";
        return n;
    }

    // An HTTP client for the game, when set before startGame(); else one that answers nothing.
    platform::HttpClient* http_ = nullptr;
    // Most tests look at what lies behind the parental gate and go straight to it; the
    // gate's own tests turn it on before startGame().
    platform::ParentalGate parentalGate_ = platform::ParentalGate::Off;
    // The built art and sounds instead of the placeholders, when set before startGame().
    std::string assetDir_;
    // A settings file laid over the shipped one, when set before startGame().
    std::string configFile_;
    LightServices light_;
    platform::PictureCodec& codec_ = light_.codec;
    ui::BitmapRenderer& renderer_ = light_.renderer;
    BlockText& text_ = light_.text;
    platform::RecordingAudio& audio_ = light_.audio;
    // Another text engine in place of the block one, when set before startGame().
    ui::TextEngine* textOverride_ = nullptr;
    // Another audio in place of the recording one, when set before startGame().
    platform::Audio* audioOverride_ = nullptr;
    // Another secure random source in place of the system's, when set before startGame().
    std::function<std::vector<uint8_t>(std::size_t)> secureRandom_;
    platform::BackgroundWork& background_ = light_.background;
    std::unique_ptr<platform::RecordingSystem>& system_ = light_.system;
    std::unique_ptr<platform::SqliteStore>& store_ = light_.store;
    // The store the game is given in place of store_ (one in front of it), when set before
    // startGame().
    platform::KeyValueStore* storeInFront_ = nullptr;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Driver> driver_;
    std::ostringstream out_, err_;
};
