// Photo uploads to the companion server over 50 keep-alive connections, with the photos kept
// in the data folder or in a bucket of a throwaway Ceph cluster (the one the tests use,
// started here by the same script and stopped at exit). Reports uploads per second and the
// 50th and 99th percentile of the time from sending an upload to its answer.

#include "MimbletServer.h"
#include "ObjectStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mimbletserver::StorageKind;

// One round is 50 x 20 = 1000 uploads of 81,920 bytes each, about 82 MB in all.
constexpr int kConnections = 50, kPerConnection = 20, kPhotoBytes = 80 * 1024;
constexpr const char* kKey = "BENCHKEY1";

// The cluster, started on first use and stopped when the program ends.
class Cluster {
  public:
    static servertest::ObjectStore& store() {
        // A function-local static, so a run of the folder benchmark alone starts no cluster. If
        // the constructor throws, no destructor runs and the next call tries the start again.
        static Cluster cluster;
        return *cluster.store_;
    }

  private:
    Cluster()
        : state_(fs::temp_directory_path() / ("mimblet-bench-s3-" + std::to_string(getpid()))) {
        std::string start =
            std::string("sh ") + MIMBLET_OBJECT_STORE_SCRIPT + " start " + state_.string();
        if (std::system(start.c_str()) != 0)
            throw std::runtime_error("the object store did not start");
        ::setenv("MIMBLET_OBJECT_STORE", state_.c_str(), 1);
        store_ = servertest::ObjectStore::fromEnvironment();
    }
    ~Cluster() {
        std::string stop =
            std::string("sh ") + MIMBLET_OBJECT_STORE_SCRIPT + " stop " + state_.string();
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the object store did not stop\n");
    }
    fs::path state_;
    std::optional<servertest::ObjectStore> store_;
};

// The seed fixes the bytes, so a given index yields the same photo in each run. The loop leaves
// room for the two-byte JPEG end marker, which brings the result to exactly kPhotoBytes.
std::string photo(unsigned seed) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    std::mt19937 rng(seed);
    while (bytes.size() + 2 < kPhotoBytes)
        bytes.push_back(static_cast<char>(rng() & 0xFF));
    return bytes + "\xFF\xD9";
}

// Takes its own copy to sort, so the caller's list keeps its order. v must not be empty. With 3000
// latencies, p = 0.99 picks index 2970 and p = 0.50 index 1500; the min keeps p = 1 on the last
// element.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void uploads(benchmark::State& state, StorageKind kind) {
    const fs::path data =
        fs::temp_directory_path() / ("mimblet-bench-data-" + std::to_string(getpid()));
    std::vector<std::string> photos;
    for (int i = 0; i < kPerConnection; ++i)
        photos.push_back(photo(static_cast<unsigned>(i)));
    std::vector<double> latencies;
    std::mutex latencyMutex;
    int round = 0, failed = 0;
    for (auto _ : state) {
        // Server start, bucket creation and folder clearing stay outside the measured time.
        state.PauseTiming();
        fs::remove_all(data);
        mimbletserver::ServerOptions opt;
        opt.port = 0;
        opt.dataDir = data;
        opt.apiKey = kKey;
        opt.storage = kind;
        if (kind == StorageKind::S3) {
            auto& store = Cluster::store();
            opt.s3 = store.settingsFor(store.createBucket("bench"));
        }
        auto server =
            std::make_unique<mimbletserver::MimbletServer>(opt, [](const std::string&) {});
        // Port 0 leaves the choice to the system, so the real port must be known from bind()
        // before any client is built.
        int port = server->bind();
        std::thread serving([&] { server->run(); });
        ++round;
        state.ResumeTiming();

        std::atomic<int> bad{0};
        std::vector<std::thread> clients;
        // conn is captured by value because the loop changes it while earlier threads run; the
        // rest is shared by reference and outlives the joins below.
        for (int conn = 0; conn < kConnections; ++conn)
            clients.emplace_back([&, conn] {
                httplib::Client c("127.0.0.1", port);
                c.set_keep_alive(true);
                std::ostringstream id;
                // The round is part of the identifier so that no two connections share one, even
                // across rounds: round 1, connection 49 gives 1049, written as 419 in hex after 61
                // zeros.
                id << std::hex << std::setw(64) << std::setfill('0') << (round * 1000 + conn);
                std::vector<double> mine;
                for (int i = 0; i < kPerConnection; ++i) {
                    auto t0 = std::chrono::steady_clock::now();
                    auto r = c.Post(
                        "/ios/mimblet/upload.php?apikey=" + std::string(kKey) +
                            "&identifier=" + id.str() + "&filename=" + std::to_string(i + 1) +
                            ".jpg&destination=uploads",
                        photos[static_cast<std::size_t>(i)], "application/octet-stream");
                    mine.push_back(std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - t0)
                                       .count());
                    if (!r || r->status != 200) ++bad;
                }
                // Each thread merges its own list once, after its last upload, so waiting for the
                // lock never enters a latency.
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        for (auto& t : clients)
            t.join();

        state.PauseTiming();
        failed += bad;
        // stop() comes before join(), which waits for run() to return, and the server is destroyed
        // last because the serving thread uses it until then.
        server->stop();
        serving.join();
        server.reset();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    if (failed > 0) state.SkipWithError("some uploads were not published");
    state.SetItemsProcessed(state.iterations() * kConnections * kPerConnection);
    // kIsRate divides the total by the measured time: 3000 uploads in 6 seconds would show as 500.
    state.counters["uploads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kConnections * kPerConnection),
                           benchmark::Counter::kIsRate);
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
}

void BM_Upload_Folder(benchmark::State& state) {
    uploads(state, StorageKind::Folder);
}
void BM_Upload_CephRgw(benchmark::State& state) {
    uploads(state, StorageKind::S3);
}

} // namespace

// Real time is needed because the work happens on other threads while the benchmark's own thread
// mostly waits in join().
BENCHMARK(BM_Upload_Folder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Upload_CephRgw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
