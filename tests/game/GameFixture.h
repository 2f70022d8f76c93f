#pragma once

#include "Game.h"
#include "TempFolder.h"
#include "classes/Globals.h"
#include "driver/Driver.h"
#include "platform/BackgroundWork.h"
#include "platform/DesktopSystem.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/Settings.h"
#include "platform/SqliteStore.h"
#include "ui/BitmapRenderer.h"
#include "ui/TextEngine.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

// Every glyph 10 px wide, lines 20 px high.
class BlockText : public ui::TextEngine {
public:
    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override { return 10.f * float(text.size()); }
    float lineHeight(std::string_view, float) override { return 20; }
    ui::BitmapPtr render(std::string_view face, float size, std::string_view text, uint32_t rgb) override {
        return renderLine(face, size, text, rgb, 1, ui::TextDirection::Auto).bitmap;
    }
    ui::RenderedLine renderLine(std::string_view, float, std::string_view text, uint32_t rgb, float scale,
                                ui::TextDirection) override {
        auto line = std::make_shared<ui::Bitmap>(ui::Renderer::pixelSize(float(std::max<size_t>(1, text.size()) * 10), scale),
                                                 ui::Renderer::pixelSize(20, scale), ui::Bitmap::Kind::Transparent,
                                                 0xff000000u | rgb);
        line->setDensity(scale);
        return {line, 0, 0, scale};
    }
};

// The whole game in process on stand-ins that need no device: the CPU renderer, block
// text, an audio that only records (the sound files are empty placeholders) and a system
// that records what it is asked. startGame() builds it; the store is left out unless
// openStore() opened the real one in the test's folder.
class GameFixture : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "assets" / "sounds");
        for (const char* name : {"SND_BG", "SND_START", "SND_SELECT"})
            std::ofstream(dir_ / "assets" / "sounds" / (std::string(name) + ".ogg")) << "";
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{"en", "mimblet", dir_.string() + "/", std::nullopt});
    }

    void TearDown() override {
        driver_.reset();
        game_.reset();
        store_.reset();
        // The fields are process-wide: put back what a test may have changed.
        Globals::CURRENT_PAGE = 0;
        Globals::SOUND_PLAYING = true;
        Globals::FX_PLAYING = true;
        TempFolderTest::TearDown();
    }

    void openStore() { store_ = std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet"); }

    void startGame(int width = 800, int height = 480) {
        driver_.reset();
        game_.reset();
        GameContext context;
        context.width = width;
        context.height = height;
        context.settings = platform::Settings::load(MIMBLET_SHIPPED_SETTINGS, configFile_);
        context.settings.parentalGate = parentalGate_;
        context.assetDir = assetDir_.empty() ? (dir_ / "assets").string() + "/" : assetDir_;
        context.renderer = &renderer_;
        context.text = &text_;
        context.audio = audioOverride_ ? audioOverride_ : &audio_;
        context.system = system_.get();
        context.background = &background_;
        context.store = storeInFront_ ? storeInFront_ : store_.get();
        context.codec = &codec_;
        context.http = http_;
        context.secureRandom = secureRandom_;
        game_ = std::make_unique<Game>(context);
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
        for (const auto& p : audio_.plays()) n += p.name == "SND_BG";
        return n;
    }

    // An HTTP client for the game, when set before startGame(); none otherwise.
    platform::HttpClient* http_ = nullptr;
    // Most tests look at what lies behind the parental gate and go straight to it; the
    // gate's own tests turn it on before startGame().
    platform::ParentalGate parentalGate_ = platform::ParentalGate::Off;
    // The built art and sounds instead of the placeholders, when set before startGame().
    std::string assetDir_;
    // A settings file laid over the shipped one, when set before startGame().
    std::string configFile_;
    platform::PictureCodec codec_;
    ui::BitmapRenderer renderer_{std::make_shared<ui::Bitmap>(800, 480)};
    BlockText text_;
    platform::RecordingAudio audio_;
    // Another audio in place of the recording one, when set before startGame().
    platform::Audio* audioOverride_ = nullptr;
    // Another secure random source in place of the system's, when set before startGame().
    std::function<std::vector<uint8_t>(std::size_t)> secureRandom_;
    platform::BackgroundWork background_;
    std::unique_ptr<platform::RecordingSystem> system_;
    std::unique_ptr<platform::SqliteStore> store_;
    // The store the game is given in place of store_ (one in front of it), when set before
    // startGame().
    platform::KeyValueStore* storeInFront_ = nullptr;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Driver> driver_;
    std::ostringstream out_, err_;
};
