#pragma once

#include "GameContext.h"
#include "classes/Favourites.h"
#include "platform/BackgroundWork.h"
#include "platform/DesktopSystem.h"
#include "platform/HttpClient.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SqliteStore.h"
#include "ui/BitmapRenderer.h"
#include "ui/TextEngine.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

// Every glyph 10 px wide, lines 20 px high.
class BlockText : public ui::TextEngine {
  public:
    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override {
        return 10.f * float(text.size());
    }
    float lineHeight(std::string_view, float) override { return 20; }
    ui::BitmapPtr render(std::string_view face, float size, std::string_view text,
                         uint32_t rgb) override {
        return renderLine(face, size, text, rgb, 1, ui::TextDirection::Auto).bitmap;
    }
    ui::RenderedLine renderLine(std::string_view, float, std::string_view text, uint32_t rgb,
                                float scale, ui::TextDirection) override {
        auto line = std::make_shared<ui::Bitmap>(
            ui::Renderer::pixelSize(float(std::max<size_t>(1, text.size()) * 10), scale),
            ui::Renderer::pixelSize(20, scale), ui::Bitmap::Kind::Transparent, 0xff000000u | rgb);
        line->setDensity(scale);
        return {line, 0, 0, scale};
    }
};

// A device without a network: every request fails at once, from inside the call.
class OfflineHttp : public platform::HttpClient {
  public:
    RequestId get(const std::string&, Callback done, platform::HttpOptions) override {
        return fail(done);
    }
    RequestId post(const std::string&, std::vector<uint8_t>, Headers, Callback done,
                   platform::HttpOptions) override {
        return fail(done);
    }
    void cancel(RequestId) override {}
    void poll() override {}
    void wait(int) override {}
    size_t pending() const override { return 0; }

  private:
    RequestId fail(const Callback& done) {
        platform::HttpResponse reply;
        reply.error = "no network";
        done(reply);
        return ++last_;
    }
    RequestId last_ = 0;
};

// The real pieces a game runs on in a test, all of them light: the CPU renderer, block
// text, an audio that only records, no network, the
// picture codec, the worker, a system that records what it is asked and the SQLite store,
// both in the test's folder. A test that looks at one piece through a stand-in of its own
// puts it in front; services() hands in the one in front, else the fixture's own.
struct LightServices {
    // The system and the store in dir; a store already opened, or one in front, is kept.
    void openIn(const std::filesystem::path& dir) {
        if (!system)
            system = std::make_unique<platform::RecordingSystem>(
                platform::SystemOptions{"en", "mimblet", dir.string() + "/", std::nullopt});
        if (!store && !storeInFront) {
            // As the game opens its store.
            platform::SqliteStoreOptions options;
            options.numberedPrefixes = Favourites::numberedPrefixes();
            store = std::make_unique<platform::SqliteStore>(dir.string() + "/", "Mimblet", options);
        }
    }

    GameServices services() {
        return {rendererInFront ? *rendererInFront : renderer,
                textInFront ? *textInFront : text,
                audioInFront ? *audioInFront : audio,
                storeInFront ? *storeInFront : *store,
                httpInFront ? *httpInFront : http,
                codecInFront ? *codecInFront : codec,
                systemInFront ? *systemInFront : *system,
                backgroundInFront ? *backgroundInFront : background};
    }

    ui::BitmapRenderer renderer{std::make_shared<ui::Bitmap>(800, 480)};
    BlockText text;
    platform::RecordingAudio audio;
    OfflineHttp http;
    platform::PictureCodec codec;
    platform::BackgroundWork background;
    std::unique_ptr<platform::RecordingSystem> system;
    std::unique_ptr<platform::SqliteStore> store;

    ui::Renderer* rendererInFront = nullptr;
    ui::TextEngine* textInFront = nullptr;
    platform::Audio* audioInFront = nullptr;
    platform::KeyValueStore* storeInFront = nullptr;
    platform::HttpClient* httpInFront = nullptr;
    platform::ImageCodec* codecInFront = nullptr;
    platform::System* systemInFront = nullptr;
    platform::BackgroundWork* backgroundInFront = nullptr;
};
