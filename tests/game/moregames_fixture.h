#pragma once

#include "../platform/TestHttpServer.h"
#include "AssetFolder.h"
#include "GameContext.h"
#include "LightServices.h"
#include "classes/Images.h"
#include "moregames/MoreGamesSlot.h"
#include "platform/BackgroundWork.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopSystem.h"
#include "platform/PictureCodec.h"
#include "ui/BusyIndicator.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Scheduler.h"
#include "ui/Scroller.h"
#include "ui/Stage.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Feeds are written as languages of groups of games; a game's id is also its title unless
// told otherwise, and its icon is one of the pictures the test server serves, or a whole
// address of its own.
struct FeedGame {
    std::string id;
    std::string title;
    std::string icon = "ok";
    std::string link = {};
};
struct FeedGroup {
    std::string title;
    std::vector<FeedGame> games;
};
struct FeedLanguage {
    std::string locale;
    std::vector<FeedGroup> groups;
};

// "a b c" -> three games a, b and c; "-x" is a game without an id titled x.
inline std::vector<FeedGame> games(const std::string& names) {
    std::vector<FeedGame> out;
    std::istringstream in(names);
    for (std::string n; in >> n;) {
        if (n[0] == '-')
            out.push_back({"", n.substr(1)});
        else
            out.push_back({n, n});
    }
    return out;
}

inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Glyphs 8 px wide, lines 18 px high: labels measure the same on every machine.
class FixedGlyphText : public ui::TextEngine {
  public:
    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override {
        return 8.f * float(text.size());
    }
    float lineHeight(std::string_view, float) override { return 18; }
    ui::BitmapPtr render(std::string_view, float, std::string_view text, uint32_t rgb) override {
        return std::make_shared<ui::Bitmap>(std::max(1, int(text.size()) * 8), 18,
                                            ui::Bitmap::Kind::Transparent, 0xff000000u | rgb);
    }
};

// The page on its own stage, with the real HTTP client, codec and worker against a test
// server on loopback, and a system that records the links it is asked to open.
class MoreGamesTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    // The page's pictures come from the build's asset folder, decoded once a suite; the
    // decoders must be done before the codec goes.
    static platform::PictureCodec& assetCodec() {
        static platform::PictureCodec codec;
        return codec;
    }
    static void SetUpTestSuite() { ASSERT_TRUE(Images::load(assetCodec(), builtAssetDir())); }
    static void TearDownTestSuite() { Images::unload(); }

    void SetUp() override {
        ui::TextStyles::setEngine(&text_);
        iconPng_ = pngOf(228, 228, 0xFF3366CCu);
        addRoutes();
        server_.start();

        options_.width = kWidth;
        options_.height = kHeight;
        options_.settings.xmlPath = server_.url("/moregames/componenta.xml");
        options_.settings.appId = "mimblet";
        // The tests of the links look behind the parental gate; the gate's own tests turn it on.
        options_.settings.parentalGate = platform::ParentalGate::Off;
        // The page stores nothing; the store of its services lies in a folder of this test.
        static int folders = 0;
        dir_ =
            std::filesystem::temp_directory_path() /
            ("mimblet_moregames_" + std::to_string(::getpid()) + "_" + std::to_string(++folders));
        std::filesystem::remove_all(dir_);
        light_.openIn(dir_);
        light_.textInFront = &text_;
        light_.httpInFront = &http_;
        useDeviceLanguage("en");
    }

    // A device set to another language: the page is made anew on it.
    void useDeviceLanguage(const std::string& language) {
        slot_.reset();
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{language, "mimblet", "/", std::nullopt});
        context_ = std::make_unique<GameContext>(
            GameContext{options_, light_.services(), scheduler_, stage_});
        slot_ = std::make_unique<MoreGamesSlot>(std::make_unique<MoreToviGames>(*context_));
        page().on_close = [this] { slot_->hide(); };
    }

    void TearDown() override {
        // The page goes before the server, whose handlers read this fixture's members.
        slot_.reset();
        stage_.root().removeAllChildren();
        server_.stop();
        ui::TextStyles::setEngine(nullptr);
        light_.store.reset();
        std::filesystem::remove_all(dir_);
    }

    // Fixtures made from this one add their routes here, before the server starts.
    virtual void extraRoutes() {}

    void addRoutes() {
        // One request a connection: the client's pooled connections then never keep the
        // server's stop waiting for them to time out.
        server_.routes.set_keep_alive_max_count(1);
        server_.routes.Get("/moregames/componenta.xml",
                           [this](const httplib::Request&, httplib::Response& res) {
                               std::lock_guard lock(mutex_);
                               ++feedRequests_;
                               res.status = feedStatus_;
                               // Served as bytes: the server would spend seconds compressing a long
                               // feed for a client that accepts compressed replies.
                               res.set_content(feed_, "application/octet-stream");
                           });
        server_.routes.Get("/icons/ok.png",
                           [this](const httplib::Request&, httplib::Response& res) {
                               res.set_content(iconPng_, "image/png");
                           });
        server_.routes.Get("/icons/missing.png", [](const httplib::Request&,
                                                    httplib::Response& res) { res.status = 404; });
        // An icon that never comes while the test runs.
        server_.routes.Get("/icons/slow.png", [this](const httplib::Request&, httplib::Response&) {
            server_.holdUntilReleased();
        });
        extraRoutes();
    }

    void setFeed(std::string xml, int status = 200) {
        std::lock_guard lock(mutex_);
        feed_ = std::move(xml);
        feedStatus_ = status;
    }

    std::string feedXml(const std::vector<FeedLanguage>& languages) const {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MoreGames>\n";
        for (const auto& l : languages) {
            xml += "  <Language Locale=\"" + l.locale + "\">\n";
            for (const auto& g : l.groups) {
                xml += "    <Group Title=\"" + xmlEscape(g.title) + "\">\n";
                for (const auto& game : g.games) {
                    xml += "      <Game";
                    if (!game.id.empty()) xml += " id=\"" + xmlEscape(game.id) + "\"";
                    const std::string link =
                        game.link.empty() ? "https://games.example/" + game.title : game.link;
                    xml += " Title=\"" + xmlEscape(game.title) + "\" Icon=\"" +
                           xmlEscape(game.icon.rfind("http", 0) == 0
                                         ? game.icon
                                         : server_.url("/icons/" + game.icon + ".png")) +
                           "\" Link=\"" + xmlEscape(link) + "\"/>\n";
                }
                xml += "    </Group>\n";
            }
            xml += "  </Language>\n";
        }
        return xml + "</MoreGames>\n";
    }

    MoreToviGames& page() { return slot_->page(); }

    // Puts the page on the stage, which starts its opening, and waits for the replies.
    void open(const std::string& xml) {
        setFeed(xml);
        openAgain();
    }
    void openAgain() {
        slot_->show(stage_.root());
        settle();
    }
    // Opens the page and returns as soon as the feed is laid out, icons still on their way:
    // the feed is read on the worker, and the icons it starts cannot have come back within
    // the poll that lays it out.
    void openUntilLaidOut(const std::string& xml) {
        setFeed(xml);
        slot_->show(stage_.root());
        deliverUntil([this] { return !page().LOADING || page().lblConnectionError->visible(); });
    }

    // Lets the transfers and decodes deliver, in real time, until nothing is left.
    void settle() {
        deliverUntil([this] { return http_.pending() == 0 && work_.pending() == 0; });
    }

    // Delivers completions until done() holds, for ten seconds at the most.
    template <class Done> void deliverUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        http_.poll();
        work_.poll();
        while (!done() && std::chrono::steady_clock::now() < end) {
            if (http_.pending() > 0)
                http_.wait(10);
            else
                work_.waitForResult(10);
            http_.poll();
            work_.poll();
        }
    }

    void advance(double ms) { scheduler_.advance(ms); }

    // A finger's tap at the centre of a view, as it lies on the screen.
    void tap(ui::View* view) {
        const ui::Rect r = view->globalBounds();
        tapAt({r.x + r.w / 2, r.y + r.h / 2});
    }
    void tapAt(ui::Point p) {
        stage_.pointerDown(p);
        stage_.pointerUp(p);
    }

    std::vector<std::string> tileTitles() {
        std::vector<std::string> out;
        for (const GameTile* t : page().tiles())
            out.push_back(t->Title);
        return out;
    }

    std::string pngOf(int w, int h, uint32_t argb) {
        const auto path =
            std::filesystem::temp_directory_path() /
            ("mimblet_moregames_" + std::to_string(::getpid()) + "_" + std::to_string(w) + ".png");
        EXPECT_TRUE(
            codec_.savePng(ui::Bitmap(w, h, ui::Bitmap::Kind::Transparent, argb), path.string()));
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return bytes;
    }

    FixedGlyphText text_;
    ui::Scheduler scheduler_;
    ui::Stage stage_{float(kWidth), float(kHeight)};
    platform::CurlHttpClient http_;
    std::filesystem::path dir_;
    LightServices light_;
    platform::PictureCodec& codec_ = light_.codec;
    platform::BackgroundWork& work_ = light_.background;
    std::unique_ptr<platform::RecordingSystem>& system_ = light_.system;
    GameOptions options_;
    std::unique_ptr<GameContext> context_;
    std::unique_ptr<MoreGamesSlot> slot_;

    TestHttpServer server_;
    std::mutex mutex_;
    std::string feed_;
    int feedStatus_ = 200;
    int feedRequests_ = 0;
    std::string iconPng_;
};
