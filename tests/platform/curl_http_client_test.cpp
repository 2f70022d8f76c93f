#include "TestHttpServer.h"
#include "platform/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using platform::CurlHttpClient;
using platform::HttpClient;
using platform::HttpOptions;
using platform::HttpResponse;

namespace {

using namespace std::chrono_literals;

// An HTTP server on a free loopback port, serving the cases the client must survive. It runs
// on its own thread for the life of the test.
class LoopbackServer : public TestHttpServer {
  public:
    LoopbackServer() {
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello from the loopback", "text/plain");
        });
        routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Mimblet") + "|" +
                                req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        routes.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            holdUntilReleased();
            res.set_content("too late", "text/plain");
        });
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                if (released()) return false;
                std::this_thread::sleep_for(50ms);
                return sink.write("x", 1);
            });
        });
        routes.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'e'), "text/plain");
        });
        routes.Get("/big-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 << 20, 'b'), "application/octet-stream");
        });
        routes.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length is announced, so only counting the bytes can stop it.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= (2u << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string piece(64 * 1024, 'c');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        routes.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loopHits;
            res.set_redirect("/loop");
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        start();
    }
    ~LoopbackServer() { stop(); }

    std::atomic<int> loopHits{0};
};

// A port on loopback where nobody listens: bound, so no one else takes it, never listening,
// so every connection is refused.
class RefusingPort {
  public:
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct Outcome {
    int calls = 0;
    HttpResponse response;
    HttpClient::Callback callback() {
        return [this](const HttpResponse& r) {
            ++calls;
            response = r;
        };
    }
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // Drives the client as the run loop does until nothing is under way (or a generous
    // deadline passes, so a broken timeout fails the test instead of hanging it).
    void runUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            client.wait(20);
            client.poll();
        }
        ASSERT_EQ(client.pending(), 0u);
    }

    HttpResponse fetch(const std::string& url, HttpOptions options = {}) {
        Outcome outcome;
        client.get(url, outcome.callback(), options);
        EXPECT_EQ(outcome.calls, 0) << "a callback ran inside get()";
        runUntilIdle();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.response.error.find('\n'), std::string::npos);
        return outcome.response;
    }

    LoopbackServer server;
    CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, GetDeliversTheBodyOnPoll) {
    const HttpResponse r = fetch(server.url("/hello"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello from the loopback");
    EXPECT_TRUE(r.error.empty());
}

TEST_F(CurlHttpClientTest, PostSendsTheBytesAndHeadersAsGiven) {
    std::vector<uint8_t> body = {0xff, 0xd8, 0x00, 'j', 'p', 'g', 0x00, 0xd9};
    Outcome outcome;
    client.post(server.url("/echo"), body, {{"X-Mimblet", "photo"}, {"Content-Type", "image/jpeg"}},
                outcome.callback());
    runUntilIdle();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.response.ok) << outcome.response.error;
    EXPECT_EQ(outcome.response.body, "photo|image/jpeg|" + std::string(body.begin(), body.end()));
}

TEST_F(CurlHttpClientTest, ErrorStatusFailsAndKeepsTheStatus) {
    const HttpResponse r = fetch(server.url("/missing"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(r.error.find("404"), std::string::npos) << r.error;
}

TEST_F(CurlHttpClientTest, RefusedConnectionFailsWithoutStatus) {
    RefusingPort nobody;
    const HttpResponse r = fetch(nobody.url());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    // The reason without how long curl tried, so the same failure reads the same each time
    // and the log says it once.
    EXPECT_EQ(r.error.find(" ms"), std::string::npos) << r.error;
    EXPECT_EQ(fetch(nobody.url()).error, r.error);
}

TEST_F(CurlHttpClientTest, SlowServersAreGivenUpAtTheTotalTimeout) {
    HttpOptions quick;
    quick.connectTimeoutMs = 1000;
    quick.totalTimeoutMs = 300;
    // One never answers, the other sends a byte now and then and never finishes.
    for (const char* path : {"/hold", "/trickle"}) {
        const HttpResponse r = fetch(server.url(path), quick);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.error.find("timed out"), std::string::npos) << path << ": " << r.error;
        EXPECT_EQ(r.error.find("millisecond"), std::string::npos) << path << ": " << r.error;
    }
}

TEST_F(CurlHttpClientTest, ATricklingServerIsDroppedBeforeTheTotalTimeout) {
    // Twenty bytes a second keeps a connection busy but is far too slow for any picture; the
    // low-speed limit ends it after a third of the total time instead of all of it.
    HttpOptions patient;
    patient.totalTimeoutMs = 6000;
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse r = fetch(server.url("/trickle"), patient);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too slow"), std::string::npos) << r.error;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(CurlHttpClientTest, ReplyOverTheCapFails) {
    HttpOptions capped;
    capped.maxBytes = 1 << 20;
    // With a declared length and without one, which stop in different places.
    for (const char* path : {"/big-declared", "/big-chunked"}) {
        const HttpResponse r = fetch(server.url(path), capped);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.error, "reply too large") << path;
        EXPECT_TRUE(r.body.empty()) << path;
    }
    capped.maxBytes = 1000;
    EXPECT_TRUE(fetch(server.url("/exact"), capped).ok);
    capped.maxBytes = 999;
    EXPECT_EQ(fetch(server.url("/exact"), capped).error, "reply too large");
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    const HttpResponse moved = fetch(server.url("/moved"));
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.body, "hello from the loopback");

    const HttpResponse loop = fetch(server.url("/loop"));
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.status, 302);
    EXPECT_EQ(server.loopHits.load(), 1 + 5); // the first request and five redirects
}

TEST_F(CurlHttpClientTest, OnlyHttpAndHttpsAreTaken) {
    // The last one is a working address but for its missing scheme.
    const std::string noScheme = server.url("/hello").substr(std::string("http://").size());
    for (const std::string& url :
         {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/"),
          std::string("gopher://127.0.0.1/"), std::string("not an address"), noScheme}) {
        const HttpResponse r = fetch(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_TRUE(r.body.empty()) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    // Nor may a server send the client to a local file.
    const HttpResponse r = fetch(server.url("/to-file"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(CurlHttpClientTest, CallbacksMayCancelAndStartRequests) {
    Outcome held, again, cancelledEarly;
    const auto heldId = client.get(server.url("/hold"), held.callback());
    const auto earlyId = client.get(server.url("/hello"), cancelledEarly.callback());
    client.cancel(earlyId);
    client.get(server.url("/hello"), [&](const HttpResponse& r) {
        ASSERT_TRUE(r.ok);
        client.cancel(heldId);
        client.get(server.url("/hello"), again.callback());
    });
    EXPECT_EQ(client.pending(), 2u);
    runUntilIdle();
    EXPECT_EQ(held.calls, 0);
    EXPECT_EQ(cancelledEarly.calls, 0);
    EXPECT_EQ(again.calls, 1);
    EXPECT_TRUE(again.response.ok);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsWhatIsUnderWay) {
    Outcome held;
    {
        CurlHttpClient shortLived;
        shortLived.get(server.url("/hold"), held.callback());
        shortLived.poll();
    }
    EXPECT_EQ(held.calls, 0);
}

} // namespace
