// The browser build of the game, served from its build folder under /play/.

#include "ServerFixture.h"

#include <unistd.h>

namespace servertest {
namespace {

class PlayPage : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        playDir_ = root_ / "build-web";
        writeFile(playDir_ / "index.html", "<!doctype html><title>page</title>");
        writeFile(playDir_ / "mimblet.js", "var Module;");
        writeFile(playDir_ / "mimblet.wasm", std::string("\0asm", 4));
        writeFile(playDir_ / "mimblet.data", "packed");
        writeFile(playDir_ / "icons" / "icon-192.png", "png");
        writeFile(playDir_ / "notes.md", "not for the page");
    }
};

TEST_F(PlayPage, ServesTheGamesFilesWithTheirTypes) {
    startServer();
    const struct {
        const char* path;
        const char* type;
        std::string body;
    } cases[] = {
        {"/play/", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/play/index.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/play/mimblet.js", "text/javascript; charset=utf-8", "var Module;"},
        // The browser compiles wasm as it streams in only when it is named so.
        {"/play/mimblet.wasm", "application/wasm", std::string("\0asm", 4)},
        {"/play/mimblet.data", "application/octet-stream", "packed"},
        {"/play/icons/icon-192.png", "image/png", "png"},
    };
    for (const auto& c : cases) {
        auto r = client().Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(r->body, c.body) << c.path;
    }
    // The page is asked for again on each visit, so a new build is picked up.
    EXPECT_EQ(client().Get("/play/")->get_header_value("Cache-Control"), "no-cache");
}

TEST_F(PlayPage, OnlyTheGamesFolderAndKnownKindsAreServed) {
    writeFile(outside_ / "secret.js", "secret");
    ASSERT_EQ(::symlink((outside_ / "secret.js").c_str(), (playDir_ / "link.js").c_str()), 0);
    startServer();
    for (const char* path :
         {"/play/notes.md", "/play/missing.js", "/play/../outside/secret.js",
          "/play/%2e%2e/outside/secret.js", "/play/link.js", "/play/icons/", "/play/.hidden.js"}) {
        RawResponse r = sendRaw(port(), rawRequest("GET", path));
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
    }
}

TEST_F(PlayPage, WithoutAGameFolderThereIsNoPlayRoute) {
    playDir_.clear();
    startServer();
    auto r = client().Get("/play/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
}

} // namespace
} // namespace servertest
