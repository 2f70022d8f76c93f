// The browser build of the game, served from its build folder under /play/.

#include "ServerFixture.h"

#include <zlib.h>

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

// The contents of a gzip file; nothing when it is not one.
std::optional<std::string> gunzip(const std::string& gz) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

RawResponse getWith(int port, const std::string& path, const std::string& acceptEncoding) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!acceptEncoding.empty()) request += "Accept-Encoding: " + acceptEncoding + "\r\n";
    return sendRaw(port, request + "\r\n");
}

bool hasHeader(const RawResponse& r, const std::string& line) {
    return r.headers.find(line + "\r\n") != std::string::npos;
}

// A client that takes gzip gets the game's files gzipped, pictures excepted; every other
// client gets them as they are. A file rebuilt under the same name is compressed anew.
TEST_F(PlayPage, TheGamesFilesAreSentGzippedToAClientThatTakesIt) {
    std::string wasm(200000, '\0');
    for (std::size_t i = 0; i < wasm.size(); ++i)
        wasm[i] = static_cast<char>((i * i) % 7);
    writeFile(playDir_ / "mimblet.wasm", wasm);
    startServer();
    const struct {
        const char* accept;
        bool gzipped;
    } cases[] = {
        {"gzip, deflate, br", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"*", true},
        {"", false},
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=0", false},
        {"*, gzip;q=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        RawResponse r = getWith(port(), "/play/mimblet.wasm", c.accept);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(hasHeader(r, "Vary: Accept-Encoding"));
        EXPECT_EQ(hasHeader(r, "Content-Encoding: gzip"), c.gzipped);
        if (c.gzipped) {
            EXPECT_LT(r.body.size(), wasm.size() / 4);
            EXPECT_EQ(gunzip(r.body), wasm);
        } else {
            EXPECT_EQ(r.body, wasm);
        }
    }
    RawResponse picture = getWith(port(), "/play/icons/icon-192.png", "gzip");
    EXPECT_EQ(picture.body, "png");
    EXPECT_FALSE(hasHeader(picture, "Content-Encoding: gzip"));
    // A new build of the same size: the copy kept of the old one is not sent.
    std::string rebuilt = wasm;
    rebuilt[100] = 'x';
    writeFile(playDir_ / "mimblet.wasm", rebuilt);
    EXPECT_EQ(gunzip(getWith(port(), "/play/mimblet.wasm", "gzip").body), rebuilt);
    EXPECT_EQ(gunzip(getWith(port(), "/play/", "gzip").body), "<!doctype html><title>page</title>");
}

std::string headerValue(const RawResponse& r, const std::string& name) {
    const auto at = r.headers.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 4;
    return r.headers.substr(from, r.headers.find("\r\n", from) - from);
}

// Each file is checked again on each use but sent again only when it changed: a browser (or
// the service worker copying the game) that holds the file gets 304 and no body. The gzipped
// file is another representation, with a tag of its own.
TEST_F(PlayPage, AFileTheBrowserHoldsIsNotSentAgainUntilItChanges) {
    startServer();
    auto get = [&](const std::string& path, const std::string& encoding, const std::string& tag) {
        std::string request =
            "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!encoding.empty()) request += "Accept-Encoding: " + encoding + "\r\n";
        if (!tag.empty()) request += "If-None-Match: " + tag + "\r\n";
        return sendRaw(port(), request + "\r\n");
    };
    const RawResponse plain = get("/play/mimblet.js", "", "");
    const RawResponse zipped = get("/play/mimblet.js", "gzip", "");
    const std::string tag = headerValue(plain, "ETag"), zippedTag = headerValue(zipped, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_NE(tag, zippedTag);
    EXPECT_EQ(headerValue(plain, "Cache-Control"), "no-cache");
    const struct {
        const char* what;
        std::string encoding, ifNoneMatch;
        int status;
    } cases[] = {
        {"its own tag", "", tag, 304},
        {"the gzipped file's tag", "gzip", zippedTag, 304},
        {"among others, weak", "", "\"other\", W/" + tag, 304},
        {"any", "", "*", 304},
        {"the other representation's tag", "gzip", tag, 200},
        {"another tag", "", "\"0000000000000000\"", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RawResponse r = get("/play/mimblet.js", c.encoding, c.ifNoneMatch);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 304) {
            EXPECT_EQ(r.body, "");
            EXPECT_EQ(headerValue(r, "ETag"),
                      headerValue(c.encoding.empty() ? plain : zipped, "ETag"));
            EXPECT_EQ(headerValue(r, "Content-Length"), "");
        } else {
            EXPECT_EQ(c.encoding.empty() ? r.body : *gunzip(r.body), "var Module;");
        }
    }
    // A new build of the file: the tag the browser holds no longer matches.
    writeFile(playDir_ / "mimblet.js", "var Module = {};");
    const RawResponse rebuilt = get("/play/mimblet.js", "", tag);
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "var Module = {};");
    EXPECT_NE(headerValue(rebuilt, "ETag"), tag);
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
