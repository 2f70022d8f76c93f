// Storing one photo in a store that already holds a hundred megabytes of them: our SQLite
// store against the simple design that rewrites its whole file on every flush. Both run in
// the same process on the same data, so the ratio holds on a noisy machine.

#include "platform/SqliteStore.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t photoBytes = 133 * 1024; // a screen-size JPEG at quality 80, as Base64
constexpr int storedPhotos = 750;         // 750 x 133 KB is about 100 MB

std::string photoText(int seed) {
    std::string text(photoBytes, 'A');
    for (size_t i = 0; i < photoBytes; ++i)
        text[i] = char('A' + (i * 31 + size_t(seed)) % 26);
    return text;
}

std::string favourite(int n) {
    return "Favourite" + std::to_string(n);
}

bench::BenchDir& benchDir() {
    static bench::BenchDir dir("mimblet-store-bench");
    return dir;
}

using bench::RewritingStore;

platform::SqliteStore& sqliteStore() {
    static std::unique_ptr<platform::SqliteStore> store = [] {
        auto s = std::make_unique<platform::SqliteStore>(benchDir().path.string(), "Mimblet");
        for (int n = 1; n <= storedPhotos; ++n)
            s->set(favourite(n), photoText(n));
        s->set("GameSound", 1.0);
        if (!s->flush()) throw std::runtime_error("the bench's store refused its photos");
        return s;
    }();
    return *store;
}

RewritingStore& rewritingStore() {
    static std::unique_ptr<RewritingStore> store = [] {
        auto s = std::make_unique<RewritingStore>(benchDir().path / "rewriting.store");
        for (int n = 1; n <= storedPhotos; ++n)
            s->set(favourite(n), photoText(n));
        s->flush();
        return s;
    }();
    return *store;
}

template <typename Store> void commitOnePhoto(benchmark::State& state, Store& store) {
    // Eight photos over four keys: each key gets a different photo than it held before.
    std::vector<std::string> photos;
    for (int i = 0; i < 8; ++i)
        photos.push_back(photoText(-1 - i));
    int next = 0;
    for (auto _ : state) {
        // A few keys past the stored ones, in turn, as adding and deleting favourites does;
        // each photo different, as a new photo is, so no store can skip pages that stayed
        // the same.
        store.set(favourite(storedPhotos + 1 + next % 4), photos[size_t(next % 8)]);
        ++next;
        if (!store.flush()) state.SkipWithError("flush refused");
    }
    state.counters["store_MB"] = double(storedPhotos + 4) * photoBytes / 1e6;
}

void BM_SqliteStore_CommitPhoto(benchmark::State& state) {
    commitOnePhoto(state, sqliteStore());
}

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

// A store of 1000 favourites photos (about 60 KB of Base64 each, as the game's are) and their
// looks, written once in the given layout.
std::string storeOfThousand(const std::string& name, const std::vector<std::string>& numbered) {
    const std::string dir = (benchDir().path / name).string();
    platform::SqliteStoreOptions options;
    options.numberedPrefixes = numbered;
    platform::SqliteStore store(dir, "Mimblet", options);
    const std::string photo(60 * 1024, 'P');
    for (int n = 1; n <= 1000; ++n) {
        store.set(favourite(n), photo);
        store.set("FavouriteLook" + std::to_string(n), std::string(200, 'L'));
    }
    store.set("GameSound", 1.0);
    store.set("GameSoundFx", 1.0);
    store.set("DeviceIdentifier", std::string(64, 'a'));
    if (!store.flush()) throw std::runtime_error("the bench's store refused its photos");
    return dir;
}

// Opening a store of 1000 favourites as the game does at start-up (open, then count the
// favourites), with the favourites and looks kept as numbered series against every key in a
// row of its own, in turn.
void BM_Open1000_Series_vs_Rows(benchmark::State& state) {
    const std::vector<std::string> numbered = {"Favourite", "FavouriteLook"};
    static const std::string seriesDir = storeOfThousand("series", numbered);
    static const std::string rowsDir = storeOfThousand("rows", {});
    auto openAndCount = [](const std::string& dir, const std::vector<std::string>& prefixes) {
        platform::SqliteStoreOptions options;
        options.numberedPrefixes = prefixes;
        const auto start = std::chrono::steady_clock::now();
        platform::SqliteStore store(dir, "Mimblet", options);
        benchmark::DoNotOptimize(store.numbersWithPrefix("Favourite").size());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double series = 0, rows = 0;
    for (auto _ : state) {
        series += openAndCount(seriesDir, numbered);
        rows += openAndCount(rowsDir, {});
    }
    state.counters["ms_series"] = series * 1000 / double(state.iterations());
    state.counters["ms_rows"] = rows * 1000 / double(state.iterations());
    state.counters["ratio"] = series / rows;
}

// Reading one photo back, as the gallery does for each picture.
void BM_SqliteStore_ReadPhoto(benchmark::State& state) {
    auto& store = sqliteStore();
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getText(favourite(1 + n++ % storedPhotos)));
}

BENCHMARK(BM_SqliteStore_CommitPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewritingStore_CommitPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteStore_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteStore_ReadPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Open1000_Series_vs_Rows)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
