// Storing one photo in a store that already holds a hundred megabytes of them: our SQLite
// store against the simple design that rewrites its whole file on every flush. Both run in
// the same process on the same data, so the ratio holds on a noisy machine.

#include "platform/SqliteStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t photoBytes = 133 * 1024; // a screen-size JPEG at quality 80, as Base64
constexpr int storedPhotos = 750;         // 750 x 133 KB is about 100 MB

std::string photoText(int seed) {
    std::string text(photoBytes, 'A');
    for (size_t i = 0; i < photoBytes; ++i) text[i] = char('A' + (i * 31 + size_t(seed)) % 26);
    return text;
}

std::string favourite(int n) { return "Favourite" + std::to_string(n); }

// A folder of its own for the run, removed at exit.
struct BenchDir {
    fs::path path = fs::temp_directory_path() / ("mimblet-store-bench-" + std::to_string(getpid()));
    BenchDir() { fs::create_directories(path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

BenchDir& benchDir() {
    static BenchDir dir;
    return dir;
}

// The simple design: every value in memory, and each flush writes all of them to a new
// file that replaces the old one. Like the SQLite store in its NORMAL mode it does not wait
// for the disk to confirm.
class RewritingStore {
public:
    explicit RewritingStore(fs::path file) : file_(std::move(file)) {}
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    bool flush() {
        const fs::path temp = file_.string() + ".tmp";
        FILE* out = std::fopen(temp.c_str(), "wb");
        if (out == nullptr) return false;
        bool ok = true;
        for (const auto& [key, value] : values_) {
            const uint64_t sizes[2] = {key.size(), value.size()};
            ok = ok && std::fwrite(sizes, sizeof sizes, 1, out) == 1 &&
                 std::fwrite(key.data(), 1, key.size(), out) == key.size() &&
                 std::fwrite(value.data(), 1, value.size(), out) == value.size();
        }
        ok = std::fclose(out) == 0 && ok;
        std::error_code ec;
        if (ok) fs::rename(temp, file_, ec);
        return ok && !ec;
    }

private:
    fs::path file_;
    std::map<std::string, std::string> values_;
};

platform::SqliteStore& sqliteStore() {
    static std::unique_ptr<platform::SqliteStore> store = [] {
        auto s = std::make_unique<platform::SqliteStore>(benchDir().path.string(), "Mimblet");
        for (int n = 1; n <= storedPhotos; ++n) s->set(favourite(n), photoText(n));
        s->set("GameSound", 1.0);
        s->flush();
        return s;
    }();
    return *store;
}

RewritingStore& rewritingStore() {
    static std::unique_ptr<RewritingStore> store = [] {
        auto s = std::make_unique<RewritingStore>(benchDir().path / "rewriting.store");
        for (int n = 1; n <= storedPhotos; ++n) s->set(favourite(n), photoText(n));
        s->flush();
        return s;
    }();
    return *store;
}

template <typename Store>
void commitOnePhoto(benchmark::State& state, Store& store) {
    const std::string photo = photoText(-1);
    int next = 0;
    for (auto _ : state) {
        // A few keys past the stored ones, in turn, as adding and deleting favourites does.
        store.set(favourite(storedPhotos + 1 + next++ % 4), photo);
        if (!store.flush()) state.SkipWithError("flush refused");
    }
    state.counters["store_MB"] = double(storedPhotos + 4) * photoBytes / 1e6;
}

void BM_SqliteStore_CommitPhoto(benchmark::State& state) { commitOnePhoto(state, sqliteStore()); }

void BM_RewritingStore_CommitPhoto(benchmark::State& state) {
    commitOnePhoto(state, rewritingStore());
}

// What opening the full store costs at start-up: the keys and small values are read, the
// photos stay in the file until asked for.
void BM_SqliteStore_Open(benchmark::State& state) {
    sqliteStore();
    for (auto _ : state) {
        platform::SqliteStore store(benchDir().path.string(), "Mimblet");
        benchmark::DoNotOptimize(store.keys().size());
    }
}

// Reading one photo back, as the gallery does for each picture.
void BM_SqliteStore_ReadPhoto(benchmark::State& state) {
    auto& store = sqliteStore();
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.getText(favourite(1 + n++ % storedPhotos)));
}

BENCHMARK(BM_SqliteStore_CommitPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewritingStore_CommitPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteStore_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteStore_ReadPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
