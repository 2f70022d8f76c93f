// 500 uploads from 50 concurrent loopback connections; every photo must be published with
// its own bytes. Prints the throughput it measured; it is a correctness test under load,
// not a timing test.

#include "ServerFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace servertest {
namespace {

class ServerLoad : public BothStores {};

TEST_P(ServerLoad, FiveHundredUploadsOverFiftyConnections) {
    constexpr int kConnections = 50, kPerConnection = 10, kPhotoBytes = 80 * 1024;
    startServer(4u * 1024u * 1024u);

    // Pads to 64 hex digits, so connection 1 gives fifty-six zeros followed by c0ffee01. Each
    // connection uploads under its own identifier, which keeps the file names they all share from
    // colliding.
    auto identifier = [](int conn) {
        std::ostringstream s;
        s << std::hex << std::setw(64) << std::setfill('0') << (0xC0FFEE00 + conn);
        return s.str();
    };
    auto name = [](int i) { return "2013123123" + std::to_string(5900 + i) + ".jpg"; };
    // The second argument differs for every upload: connection 3, upload 7 passes 3007. The check
    // after the load calls this again to rebuild the expected bytes, so equal arguments must give
    // equal photos.
    auto photo = [](int conn, int i) {
        return fakeJpeg(kPhotoBytes, static_cast<unsigned>(conn * 1000 + i));
    };

    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    auto start = std::chrono::steady_clock::now();
    // `conn` is captured by value because the loop goes on changing it while the threads run. The
    // rest is captured by reference, which holds because every thread is joined before the test
    // returns.
    for (int conn = 0; conn < kConnections; ++conn)
        threads.emplace_back([&, conn] {
            httplib::Client c = client();
            c.set_keep_alive(true);
            for (int i = 0; i < kPerConnection; ++i) {
                auto r = c.Post(uploadTarget(kKey, identifier(conn), name(i)), photo(conn, i),
                                "application/octet-stream");
                // `r` is empty when no response arrived, so it is tested before its status is
                // read. A failed upload is printed and the thread carries on; the count after the
                // join fails the test.
                if (r && r->status == 200)
                    ++ok;
                else
                    std::fprintf(stderr, "upload %d/%d: %s\n", conn, i,
                                 r ? std::to_string(r->status).c_str()
                                   : httplib::to_string(r.error()).c_str());
            }
        });
    for (auto& t : threads)
        t.join();
    // Taken before the photos are read back, so checking them does not lower the reported
    // throughput.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(ok, kConnections * kPerConnection);

    for (int conn = 0; conn < kConnections; ++conn)
        for (int i = 0; i < kPerConnection; ++i)
            ASSERT_TRUE(storedPhoto(identifier(conn), name(i)) == photo(conn, i))
                << identifier(conn) << "/" << name(i);

    std::printf(
        "[ load     ] %s: %d uploads of %d KB over %d connections in %.3f s: %.0f requests/s, "
        "%.1f MB/s\n",
        storageName({GetParam(), 0}).c_str(), kConnections * kPerConnection, kPhotoBytes / 1024,
        kConnections, seconds, kConnections * kPerConnection / seconds,
        kConnections * kPerConnection * kPhotoBytes / seconds / 1e6);
    RecordProperty("requests_per_second",
                   static_cast<int>(kConnections * kPerConnection / seconds));
}

MIMBLET_ON_BOTH_STORES(ServerLoad);

} // namespace
} // namespace servertest
