// Photo sharing over the real HTTP stack: the companion server started from its binary on a
// loopback port, tiny servers that answer with an error, and a port where nobody listens.

#include "GameContext.h"
#include "LightServices.h"
#include "LoopbackServer.h"
#include "TempFolder.h"
#include "TestHttpServer.h"
#include "classes/Globals.h"
#include "classes/PhotoSharing.h"
#include "driver/ScriptClockSystem.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopSystem.h"
#include "platform/PictureCodec.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <netinet/in.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::string kKey = "MB7K2Q9XA";
const std::string kId = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A loopback port that was free a moment ago and has nobody listening on it now.
int refusingPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

class SharingEndToEnd : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directories(appDir());
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{"en", "mimblet", appDir().string() + "/", std::nullopt});
        // A photo with detail in it, so that its JPEG is a real one of some size.
        photo_ = std::make_shared<ui::Bitmap>(800, 480, ui::Bitmap::Kind::Opaque, 0xffffffffu);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                photo_->setPixel32(x, y,
                                   0xff000000u | uint32_t((x * 7) & 255) << 16 |
                                       uint32_t((y * 3) & 255) << 8 | uint32_t((x ^ y) & 255));
    }

    fs::path appDir() const { return dir_ / "app"; }

    // The game's settings file, laid over the shipped one, pointing every address at base.
    void pointGameAt(const std::string& base, const std::string& key = kKey) {
        const fs::path file = dir_ / "mimblet-e2e.toml";
        std::ofstream(file) << "api_key = \"" << key << "\"\n"
                            << "upload_url = \"" << base << "/ios/mimblet/upload.php\"\n"
                            << "uploads_folder = \"" << base << "/ios/mimblet/uploads/\"\n"
                            << "share_page_url = \"" << base << "/sharer.php\"\n"
                            << "site_url = \"" << base << "/\"\n";
        GameOptions options;
        options.settings = platform::Settings::load(MIMBLET_SHIPPED_SETTINGS, file.string());
        light_.openIn(dir_);
        GameContext context{options, light_.services(), scheduler_, stage_};
        Globals::setUp(context);
        Globals::IDENTIFIER = kId;
    }

    PhotoSharing& sharing() {
        if (!sharing_) {
            sharing_ = std::make_unique<PhotoSharing>(
                PhotoSharing::Owner{*uploader_,
                                    [this] {
                                        encoded_.push_back(codec_.encodeJpeg(*photo_, 80));
                                        return encoded_.back();
                                    },
                                    [this] { ++hides_; }},
                *system_);
        }
        return *sharing_;
    }

    // Delivers what the network has finished, for at most ten seconds.
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (uploader_->pending() > 0 && std::chrono::steady_clock::now() < end) {
            uploader_->wait(50);
            uploader_->poll();
        }
        ASSERT_EQ(uploader_->pending(), 0u) << "the upload did not end";
    }

    std::string sharePage(const std::string& base, const std::string& name) const {
        return base + "/sharer.php?s=100&p[title]=Mimblet&p[summary]=&p[url]=" + base +
               "/&p[images][0]=" + base + "/ios/mimblet/uploads/" + kId + "/" + name;
    }

    // Drops the client's kept-alive connections, so that a server stops at once instead of
    // waiting for them to time out.
    void hangUp() {
        sharing_.reset();
        uploader_ = std::make_unique<platform::CurlHttpClient>();
    }

    // A GET through the game's own client: the status and the body.
    std::pair<int, std::string> fetch(const std::string& url) {
        std::pair<int, std::string> got{-1, ""};
        uploader_->get(url, [&](const platform::HttpResponse& r) { got = {r.status, r.body}; });
        settle();
        return got;
    }

    LightServices light_;
    ui::Scheduler scheduler_;
    ui::Stage stage_{800, 480};
    platform::PictureCodec codec_;
    std::unique_ptr<platform::RecordingSystem> system_;
    std::unique_ptr<platform::CurlHttpClient> uploader_ =
        std::make_unique<platform::CurlHttpClient>();
    ui::BitmapPtr photo_;
    std::vector<std::vector<uint8_t>> encoded_;
    int hides_ = 0;
    std::unique_ptr<PhotoSharing> sharing_;
};

TEST_F(SharingEndToEnd, TwoFacebookPressesUploadOnceAndOpenTheSharePageTwice) {
    LoopbackServer server(dir_ / "server-data", kKey);
    ASSERT_GT(server.port(), 0) << "the server did not start";
    pointGameAt(server.base());

    sharing().uploadAndShare();
    settle();
    const std::string name = sharing().fileFacebook();
    ASSERT_FALSE(name.empty());
    sharing().uploadAndShare();
    settle();

    const std::string page = sharePage(server.base(), name);
    EXPECT_EQ(system_->takeOpened(), (std::vector<std::string>{page, page}));
    EXPECT_EQ(hides_, 2);
    EXPECT_EQ(server.logged("POST /ios/mimblet/upload.php 200 ", 1), 1);
    ASSERT_EQ(encoded_.size(), 1u);
    ASSERT_GT(encoded_[0].size(), 1000u);

    // The server publishes exactly the JPEG the game encoded, where the share page says.
    const auto [status, body] = fetch(server.base() + "/ios/mimblet/uploads/" + kId + "/" + name);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body == std::string(encoded_[0].begin(), encoded_[0].end()));
    EXPECT_TRUE(readFile(server.data() / "uploads" / kId / name) == body);

    // The address as the game wrote it, brackets and all, is one the server understands: its
    // preview shows the published picture.
    const auto [pageStatus, html] = fetch(page);
    EXPECT_EQ(pageStatus, 200);
    EXPECT_NE(html.find("<img class=\"photo\" src=\"" + server.base() + "/ios/mimblet/uploads/" +
                        kId + "/" + name + "\""),
              std::string::npos)
        << html;
    hangUp();
}

// A photo is published under the name the game makes already: by an earlier run, or by the
// other screen in the same second. The server keeps it and answers 409, and the press goes on
// to publish the new picture under the next name.
TEST_F(SharingEndToEnd, PublishedNameIsNeverReplacedAndThePressPublishesUnderTheNextName) {
    LoopbackServer server(dir_ / "server-data", kKey);
    ASSERT_GT(server.port(), 0) << "the server did not start";
    // A clock that stands still, so that both runs make the same date name.
    using namespace std::chrono;
    system_ = std::make_unique<ScriptClockSystem>(
        platform::SystemOptions{"en", "mimblet", appDir().string() + "/",
                                sys_days{2013y / 3 / 5} + 9h + 7min + 4s},
        [] { return 0.0; });
    pointGameAt(server.base());

    sharing().uploadAndShare();
    settle();
    ASSERT_EQ(sharing().fileFacebook(), "201335974.jpg");
    const std::vector<uint8_t> first = encoded_.back();
    system_->takeOpened();

    // The next run, with no memory of the first, and another photo.
    hangUp();
    sharing().newPicture();
    for (int x = 0; x < 800; ++x)
        photo_->setPixel32(x, 240, 0xff00ff00u);
    sharing().uploadAndShare();
    settle();
    EXPECT_EQ(sharing().fileFacebook(), "201335974-2.jpg");
    EXPECT_EQ(system_->takeOpened(),
              std::vector<std::string>{sharePage(server.base(), "201335974-2.jpg")});
    EXPECT_EQ(hides_, 2);
    EXPECT_EQ(server.logged("POST /ios/mimblet/upload.php 409 ", 1), 1);
    EXPECT_EQ(server.logged("POST /ios/mimblet/upload.php 200 ", 2), 2);

    const std::string folder = server.base() + "/ios/mimblet/uploads/" + kId + "/";
    const std::vector<uint8_t>& second = encoded_.back();
    ASSERT_FALSE(first == second);
    EXPECT_TRUE(fetch(folder + "201335974.jpg").second == std::string(first.begin(), first.end()));
    EXPECT_TRUE(fetch(folder + "201335974-2.jpg").second ==
                std::string(second.begin(), second.end()));
    hangUp();
}

TEST_F(SharingEndToEnd, RefusedUploadOpensNoPageAndTheNextPressUploadsAgain) {
    // A server that answers with an error status, the real server with a wrong key, and a
    // port where nobody listens.
    TestHttpServer forbidding, failing;
    int posts = 0;
    forbidding.routes.Post("/ios/mimblet/upload.php",
                           [&](const httplib::Request&, httplib::Response& res) {
                               ++posts;
                               res.status = 403;
                               res.set_content("forbidden", "text/plain");
                           });
    failing.routes.Post(
        "/ios/mimblet/upload.php", [&](const httplib::Request&, httplib::Response& res) {
            ++posts;
            res.status = 500;
            res.set_content("OK", "text/plain"); // a body that reads like success changes nothing
        });
    forbidding.start();
    failing.start();
    LoopbackServer real(dir_ / "server-data", kKey);
    ASSERT_GT(real.port(), 0);

    struct Case {
        std::string base;
        std::string key;
    } cases[] = {
        {forbidding.url(""), kKey},
        {failing.url(""), kKey},
        {real.base(), "WRONGKEY1"},
        {"http://127.0.0.1:" + std::to_string(refusingPort()), kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base + " " + c.key);
        pointGameAt(c.base, c.key);
        hides_ = 0;
        sharing().uploadAndShare();
        settle();
        EXPECT_TRUE(system_->takeOpened().empty());
        EXPECT_EQ(sharing().fileFacebook(), "");
        EXPECT_EQ(hides_, 1);
        sharing().uploadAndShare();
        EXPECT_EQ(uploader_->pending(), 1u) << "the next press uploads anew";
        settle();
        EXPECT_TRUE(system_->takeOpened().empty());
    }
    hangUp();
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(real.logged("POST /ios/mimblet/upload.php 401 ", 2), 2);
    EXPECT_FALSE(fs::exists(real.data() / "uploads" / kId));
}

TEST_F(SharingEndToEnd, TwoMailPressesWriteOneFileAndHandItOnTwice) {
    pointGameAt("http://127.0.0.1:" + std::to_string(refusingPort()));
    sharing().shareSheet();
    const std::string name = sharing().fileEmail();
    ASSERT_FALSE(name.empty());
    sharing().shareSheet();

    const std::string path = appDir().string() + "/" + name;
    const platform::RecordingSystem::SharedFile shared{path, "Mimblet"};
    EXPECT_EQ(system_->takeShared(),
              (std::vector<platform::RecordingSystem::SharedFile>{shared, shared}));
    ASSERT_EQ(encoded_.size(), 1u) << "the file is written once";
    EXPECT_TRUE(readFile(path) == std::string(encoded_[0].begin(), encoded_[0].end()));
    // The file is a JPEG of the photo.
    const ui::BitmapPtr back = codec_.load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 800);
    EXPECT_EQ(back->height(), 480);
    EXPECT_EQ(std::distance(fs::directory_iterator(appDir()), {}), 1);
    EXPECT_EQ(hides_, 2);
}

} // namespace
