// The companion server under load, in-process over loopback: uploads over fifty connections
// (throughput and the slowest percentile), and the more-games feed of a big catalogue.

#include "MimbletServer.h"

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "BENCHKEY1";

// A server on a free loopback port over its own temporary data folder, for one benchmark.
class BenchServer {
  public:
    explicit BenchServer(const std::string& name)
        : dir_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "moregames");
    }
    ~BenchServer() {
        if (server_) {
            server_->stop();
            thread_.join();
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& data() const { return dir_; }
    void start() {
        mimbletserver::ServerOptions opt;
        opt.port = 0;
        opt.dataDir = dir_;
        opt.apiKey = kKey;
        server_ = std::make_unique<mimbletserver::MimbletServer>(opt, [](const std::string&) {});
        port_ = server_->bind();
        thread_ = std::thread([this] { server_->run(); });
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_keep_alive(true);
        c.set_read_timeout(30);
        return c;
    }

  private:
    fs::path dir_;
    std::unique_ptr<mimbletserver::MimbletServer> server_;
    std::thread thread_;
    int port_ = 0;
};

std::string fakeJpeg(std::size_t size, unsigned seed) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    for (std::size_t i = 0; bytes.size() + 2 < size; ++i)
        bytes.push_back(static_cast<char>((i * 131 + seed * 7) & 0xFF));
    return bytes + "\xFF\xD9";
}

std::string identifier(int n) {
    std::ostringstream s;
    s << std::hex << std::setw(64) << std::setfill('0') << n;
    return s.str();
}

// 50 connections each uploading its share of 1000 photos of 80 KB one after the other, as
// fifty phones sharing at once; reports uploads a second and the 99th percentile of the time
// one upload took, from sending to its answer.
void BM_UploadsOverFiftyConnections_Folder(benchmark::State& state) {
    constexpr int kConnections = 50, kUploads = 1000, kBytes = 80 * 1024;
    int round = 0;
    for (auto _ : state) {
        BenchServer server("mimblet-server-bench-uploads");
        server.start();
        std::vector<std::string> photos;
        for (int i = 0; i < kConnections; ++i)
            photos.push_back(fakeJpeg(kBytes, static_cast<unsigned>(i)));
        std::vector<double> latencies;
        std::mutex latencyMutex;
        std::atomic<int> failed{0};
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int conn = 0; conn < kConnections; ++conn)
            threads.emplace_back([&, conn] {
                auto c = server.client();
                std::vector<double> mine;
                for (int i = conn; i < kUploads; i += kConnections) {
                    std::string target = "/ios/mimblet/upload.php?apikey=" + std::string(kKey) +
                                         "&identifier=" + identifier(round * 1000 + conn) +
                                         "&filename=" + std::to_string(i) +
                                         ".jpg&destination=uploads";
                    auto t0 = Clock::now();
                    auto r = c.Post(target, photos[conn], "application/octet-stream");
                    mine.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    if (!r || r->status != 200) ++failed;
                }
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        for (auto& t : threads)
            t.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::sort(latencies.begin(), latencies.end());
        state.counters["uploads_per_s"] = kUploads / seconds;
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["failed"] = failed.load();
        ++round;
    }
}
BENCHMARK(BM_UploadsOverFiftyConnections_Folder)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The feed of a catalogue of 40 000 games, each with an icon and a link to fill in: the time
// to serve it once over a kept-alive connection.
void BM_FeedOf40000Games(benchmark::State& state) {
    BenchServer server("mimblet-server-bench-feed");
    {
        std::ofstream feed(server.data() / "moregames" / "componenta.xml");
        feed << "<Feed><Language Locale=\"en\"><Group Title=\"All\">";
        for (int i = 0; i < 40000; ++i)
            feed << "<Game id=\"g" << i << "\" Title=\"Game " << i
                 << "\" Icon=\"{{BASE}}/moregames/icons/g" << i
                 << ".png\" Link=\"{{BASE}}/moregames/g" << i << ".html\"/>";
        feed << "</Group></Language></Feed>";
    }
    server.start();
    auto c = server.client();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = c.Get("/moregames/componenta.xml");
        if (!r || r->status != 200) {
            state.SkipWithError("the feed was not served");
            break;
        }
        bytes = r->body.size();
    }
    state.counters["feed_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FeedOf40000Games)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
