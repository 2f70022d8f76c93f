// Traffic that attacks the HTTP layer rather than the routes: idle and slow clients in their
// hundreds, heads that never end or never stop growing, too many connections from one place.
// The deadlines here are generous bounds on what must happen, not measurements.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A client socket, closed when it goes out of scope.
class Conn {
  public:
    // Connects to 127.0.0.1:port from the loopback address 127.0.0.<host>: the whole of
    // 127/8 is loopback, so one machine can play clients from many addresses.
    Conn(int host, int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000000u | static_cast<unsigned>(host));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    Conn(Conn&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Conn& operator=(Conn&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    ~Conn() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool send(const std::string& bytes) const {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // True when the server has closed (or reset) the connection; what it sent first is
    // appended to *got. Does not wait.
    bool closed(std::string* got = nullptr) const {
        char buf[4096];
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) return false;
            ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) return true;
            if (got) got->append(buf, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_;
};

// The process may need thousands of descriptors: both ends of every connection are here.
void raiseFileLimit(rlim_t want) {
    rlimit r{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &r), 0);
    if (r.rlim_cur >= want) return;
    ASSERT_GE(r.rlim_max, want) << "the hard limit on open files is too low for this test";
    r.rlim_cur = want;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &r), 0);
}

// A figure from /proc/self/status in bytes ("VmRSS", "VmHWM").
long memoryFigure(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1)) * 1024;
    return -1;
}

class HostileTraffic : public ServerFixture {
  protected:
    // Sends a request on a new connection and says how long the whole answer took.
    std::pair<RawResponse, Clock::duration> timed(const std::string& request) {
        auto start = Clock::now();
        RawResponse r = sendRaw(port(), request);
        return {r, Clock::now() - start};
    }
};

TEST_F(HostileTraffic, IdleAndSlowClientsLeaveRealRequestsAnswered) {
    raiseFileLimit(4096);
    startServer(4u * 1024u * 1024u);
    // A thousand clients that connect and say nothing, and three hundred that send one header
    // line a second and never finish: from a hundred addresses, thirteen each, as from many
    // machines at once.
    std::vector<Conn> idle, slow;
    for (int i = 0; i < 1000; ++i) {
        idle.emplace_back(2 + i % 100, port());
        ASSERT_TRUE(idle.back().ok()) << "idle client " << i;
    }
    for (int i = 0; i < 300; ++i) {
        slow.emplace_back(2 + i % 100, port());
        ASSERT_TRUE(slow.back().ok()) << "slow client " << i;
        ASSERT_TRUE(slow.back().send("POST " + uploadTarget(kKey, kIdentifier, "7.jpg") +
                                     " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int line = 0; !done; ++line) {
            for (const auto& c : slow)
                ::send(c.fd(), "X-Line: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 20 && !done; ++i)
                std::this_thread::sleep_for(50ms);
        }
    });
    std::this_thread::sleep_for(1500ms);

    const std::string photo = fakeJpeg(80 * 1024, 1);
    auto [up, upTime] =
        timed(rawRequest("POST", uploadTarget(kKey, kIdentifier, kPhotoName), photo));
    EXPECT_EQ(up.status, 200) << up.body;
    EXPECT_LT(upTime, 1s);
    auto [got, getTime] =
        timed(rawRequest("GET", "/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName, {}, {}));
    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(got.body == photo);
    EXPECT_LT(getTime, 1s);

    // None of them was turned away to make room: they are all still waiting.
    int closed = 0;
    for (const auto* group : {&idle, &slow})
        for (const auto& c : *group)
            closed += c.closed() ? 1 : 0;
    EXPECT_EQ(closed, 0);
    done = true;
    trickle.join();
}

TEST_F(HostileTraffic, DeadlinesEndSlowHeadsAndIdleConnections) {
    // Deadlines short enough for a quick test, with room for a loaded machine between the
    // client's pauses and the server's limits.
    limits_.headTimeout = 1000ms;
    limits_.idleTimeout = 1000ms;
    limits_.bodyTimeout = 1000ms;
    startServer();
    const std::string feed = "GET /moregames/componenta.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const struct {
        const char* what;
        std::string first;   // sent on connecting
        std::string tick;    // sent every 100 ms until the server closes
        std::string answers; // what the server says before closing, from the start
    } cases[] = {
        {"a client that sends nothing", "", "", ""},
        {"a head that never ends", "GET /moregames/componenta.xml HTTP/1.1\r\n", "X-Line: 1\r\n",
         "HTTP/1.1 408"},
        {"a body that stops coming",
         "POST " + uploadTarget(kKey, kIdentifier, kPhotoName) +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
             "Content-Length: 5000\r\n\r\n\xFF\xD8\xFF",
         "", "HTTP/1.1 408"},
        {"a kept-alive connection left idle", feed, "", "HTTP/1.1 200"},
    };
    for (const auto& c : cases) {
        Conn conn(1, port());
        ASSERT_TRUE(conn.ok());
        if (!c.first.empty()) {
            ASSERT_TRUE(conn.send(c.first)) << c.what;
        }
        std::string got;
        auto start = Clock::now();
        bool closed = false;
        while (!(closed = conn.closed(&got)) && Clock::now() - start < 6s) {
            if (!c.tick.empty()) conn.send(c.tick);
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(closed) << c.what << " is still open after 6 s";
        EXPECT_EQ(got.substr(0, c.answers.size()), c.answers) << c.what << ": " << got;
        if (c.answers.empty()) {
            EXPECT_EQ(got, "") << c.what;
        }
    }

    // Requests that keep coming keep a connection: neither deadline adds up across them.
    Conn busy(1, port());
    ASSERT_TRUE(busy.ok());
    for (int i = 0; i < 6; ++i) {
        std::string got;
        ASSERT_TRUE(busy.send(feed)) << "request " << i;
        for (int wait = 0; wait < 100 && got.find("</Feed>") == std::string::npos; ++wait) {
            ASSERT_FALSE(busy.closed(&got)) << "closed before request " << i << " was answered";
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << "request " << i << ": " << got;
        // Six pauses of a quarter of the idle limit add up to more than either limit.
        std::this_thread::sleep_for(250ms);
    }
}

TEST_F(HostileTraffic, HeaderFloodIsAnswered431WithMemoryBounded) {
    startServer();
    // Peak memory from here on: writing 5 to clear_refs resets the high-water mark.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = memoryFigure("VmRSS");

    // Eight clients each sending up to 16 MB of header lines, as fast as they can, until the
    // server answers.
    constexpr int kClients = 8;
    constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;
    std::string block;
    for (int i = 0; block.size() < 64 * 1024; ++i)
        block += "X-Flood-" + std::to_string(i) + ": 1\r\n";
    std::vector<std::string> answers(kClients);
    std::vector<std::size_t> sent(kClients, 0);
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; ++k)
        clients.emplace_back([&, k] {
            Conn c(2 + k, port());
            if (!c.ok() || !c.send("GET /moregames/componenta.xml HTTP/1.1\r\nHost: x\r\n")) return;
            while (sent[k] < kMaxBytes && !c.closed(&answers[k]) && answers[k].empty() &&
                   c.send(block))
                sent[k] += block.size();
            for (int wait = 0; wait < 200 && !c.closed(&answers[k]); ++wait)
                std::this_thread::sleep_for(10ms);
        });
    for (auto& t : clients)
        t.join();
    const long peak = memoryFigure("VmHWM");
    for (int k = 0; k < kClients; ++k) {
        EXPECT_EQ(answers[k].rfind("HTTP/1.1 431", 0), 0u) << "client " << k << ": " << answers[k];
        EXPECT_LT(sent[k], kMaxBytes) << "client " << k << " was never cut off";
    }
    const double grew = static_cast<double>(peak - before) / 1e6;
    std::printf("[ memory   ] %d clients flooding header lines: peak memory %.1f MB above the "
                "%.1f MB before\n",
                kClients, grew, static_cast<double>(before) / 1e6);
    RecordProperty("flood_peak_growth_kb", static_cast<int>((peak - before) / 1024));
    EXPECT_LT(grew, 32.0);
}

TEST_F(HostileTraffic, HeadSizeAndHeaderCountAreCapped) {
    startServer();
    auto withHeaders = [](int count, std::size_t valueBytes) {
        // rawRequest adds Host and Connection: these make up the rest of `count`.
        std::string r = rawRequest("GET", "/moregames/componenta.xml", {}, {});
        std::string extra;
        for (int i = 0; i < count - 2; ++i)
            extra += "X-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
        return r.insert(r.size() - 2, extra);
    };
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"100 header lines", withHeaders(100, 1), 200},
        {"101 header lines", withHeaders(101, 1), 431},
        {"90 header lines of 200 bytes", withHeaders(90, 200), 431},
        {"one header of 17 KB", withHeaders(3, 17 * 1024), 431},
        {"one header of 15 KB", withHeaders(3, 15 * 1024), 200},
        {"an address of 9000 characters", rawRequest("GET", "/" + std::string(9000, 'a'), {}, {}),
         414},
    };
    for (const auto& c : cases) {
        RawResponse r = sendRaw(port(), c.request);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        if (c.status != 200) {
            EXPECT_EQ(r.body.find('\n'), r.body.size() - 1) << c.what << ": one line";
        }
    }
}

TEST_F(HostileTraffic, ConnectionsAreCappedPerAddressAndInAll) {
    limits_.maxConnectionsPerAddress = 3;
    limits_.maxConnections = 8;
    startServer();
    auto turnedAway = [](const Conn& c) {
        for (int wait = 0; wait < 300; ++wait) {
            if (c.closed()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    auto answered = [&](int host) {
        Conn c(host, port());
        std::string got;
        if (!c.ok() || !c.send(rawRequest("GET", "/moregames/componenta.xml", {}, {})))
            return std::string();
        for (int wait = 0; wait < 300 && !c.closed(&got); ++wait)
            std::this_thread::sleep_for(10ms);
        return got.substr(0, 12);
    };

    std::vector<Conn> held;
    for (int i = 0; i < 3; ++i)
        held.emplace_back(2, port());
    Conn fourth(2, port());
    EXPECT_TRUE(turnedAway(fourth)) << "a fourth connection from one address";
    for (const auto& c : held)
        EXPECT_FALSE(c.closed()) << "the first three stay open";
    EXPECT_EQ(answered(3), "HTTP/1.1 200") << "another address is still served";

    // A closed connection keeps its place until the server has seen the close, a moment
    // after the client saw the server's (the one answered just now lingers so). So each of the
    // five more is proven taken in by an answer on it, and asked again when it was turned away.
    auto admitted = [&](int host) -> std::optional<Conn> {
        const std::string request = "GET /moregames/componenta.xml HTTP/1.1\r\nHost: h\r\n\r\n";
        for (int attempt = 0; attempt < 100; ++attempt) {
            Conn c(host, port());
            std::string got;
            bool closed = !c.ok() || !c.send(request);
            for (int wait = 0; wait < 300 && !closed && got.find("\r\n\r\n") == std::string::npos;
                 ++wait) {
                closed = c.closed(&got);
                if (!closed) std::this_thread::sleep_for(10ms);
            }
            if (!closed && got.rfind("HTTP/1.1 200", 0) == 0) return c;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    };
    for (int host : {3, 3, 3, 4, 4}) {
        auto c = admitted(host);
        ASSERT_TRUE(c) << "a connection from 127.0.0." << host << " within both caps is served";
        held.push_back(std::move(*c));
    }
    Conn ninth(5, port());
    EXPECT_TRUE(turnedAway(ninth)) << "a ninth connection in all";

    // A place given up is given again once the server has seen it go.
    held.erase(held.begin());
    std::string again;
    for (int attempt = 0; attempt < 50 && again.empty(); ++attempt) {
        again = answered(2);
        if (again.empty()) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(again, "HTTP/1.1 200");
}

// One connection, several requests sent at once: each is answered in turn, a HEAD without
// its body, so the answers after it are read where they start.
TEST_F(HostileTraffic, PipelinedRequestsAreAnsweredInTurn) {
    startServer();
    const std::string icon = readFile(data_ / "moregames" / "icons" / "x.png");
    Conn c(1, port());
    ASSERT_TRUE(
        c.send("GET /moregames/icons/x.png HTTP/1.1\r\nHost: h\r\n\r\n"
               "HEAD /moregames/icons/x.png HTTP/1.1\r\nHost: h\r\n\r\n"
               "GET /moregames/missing.xml HTTP/1.1\r\nHost: h\r\n\r\n"
               "GET /moregames/icons/x.png HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
    std::string got;
    for (int wait = 0; wait < 300 && !c.closed(&got); ++wait)
        std::this_thread::sleep_for(10ms);
    const std::string length = "Content-Length: " + std::to_string(icon.size()) + "\r\n";
    std::vector<std::string> answers;
    for (std::size_t at = got.find("HTTP/1.1 "); at != std::string::npos;
         at = got.find("HTTP/1.1 ", at + 1))
        answers.push_back(got.substr(at, got.find("HTTP/1.1 ", at + 1) - at));
    ASSERT_EQ(answers.size(), 4u) << got;
    EXPECT_EQ(answers[0].rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_TRUE(answers[0].ends_with("\r\n\r\n" + icon)) << answers[0];
    EXPECT_EQ(answers[1].rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(answers[1].find(length), std::string::npos) << answers[1];
    EXPECT_TRUE(answers[1].ends_with("\r\n\r\n")) << "a HEAD answer carries no body";
    EXPECT_EQ(answers[2].rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_TRUE(answers[3].ends_with("\r\n\r\n" + icon));
}

// A client that asks before sending its body is told to go on only when the body will be
// read; a refused upload is answered at once and its body never sent.
TEST_F(HostileTraffic, ContinueIsSentOnlyForABodyThatWillBeRead) {
    startServer();
    const std::string photo = fakeJpeg(3000, 5);
    auto head = [&](const std::string& key) {
        return "POST " + uploadTarget(key, kIdentifier, kPhotoName) +
               " HTTP/1.1\r\nHost: h\r\nContent-Type: "
               "application/octet-stream\r\nContent-Length: " +
               std::to_string(photo.size()) + "\r\nExpect: 100-continue\r\n\r\n";
    };
    auto firstAnswer = [](const Conn& c) {
        std::string got;
        for (int wait = 0; wait < 200 && got.find("\r\n\r\n") == std::string::npos; ++wait) {
            if (c.closed(&got)) break;
            std::this_thread::sleep_for(10ms);
        }
        return got;
    };

    Conn refused(1, port());
    ASSERT_TRUE(refused.send(head("WRONGKEY1")));
    EXPECT_EQ(firstAnswer(refused).rfind("HTTP/1.1 401", 0), 0u);

    Conn accepted(1, port());
    ASSERT_TRUE(accepted.send(head(kKey)));
    EXPECT_EQ(firstAnswer(accepted), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(accepted.send(photo));
    EXPECT_EQ(firstAnswer(accepted).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(readFile(data_ / "uploads" / kIdentifier / kPhotoName), photo);
}

} // namespace
} // namespace servertest
