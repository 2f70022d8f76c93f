// What keeping and deleting a favourite costs, and how that depends on how many there are.
// Our favourites store on SQLite with 999 photos against the same store with none, and
// against the straightforward design: every photo under its "Favourite" + N key, a delete
// that renumbers by rewriting the photos after it, on a store that writes its whole file
// on every flush. Each comparison runs both sides in turn inside one benchmark, so the
// ratio it reports holds on a noisy machine.

#include "classes/Favourites.h"
#include "platform/Crypto.h"
#include "platform/KeyValueStore.h"
#include "platform/PictureCodec.h"
#include "platform/SqliteStore.h"
#include "ui/Bitmap.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A screen-size photo with gradients and edges, so its JPEG has the usual size.
std::vector<uint8_t> photoJpeg() {
    ui::Bitmap photo(800, 480, ui::Bitmap::Kind::Opaque);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t r = uint32_t(x * 255 / 800), g = uint32_t(y * 255 / 480);
            const uint32_t b = ((x / 9 + y / 7) % 3) ? 200u : uint32_t((x * y) % 256);
            photo.setPixel32(x, y, 0xff000000u | (r << 16) | (g << 8) | b);
        }
    return platform::PictureCodec().encodeJpeg(photo, Favourites::kJpegQuality);
}

const std::vector<uint8_t>& jpeg() {
    static const auto bytes = photoJpeg();
    return bytes;
}

bench::BenchDir& benchDir() {
    static bench::BenchDir dir("mimblet-favourites-bench");
    return dir;
}

// How the store keeps the favourites in its file: as numbered series, as the game opens it,
// or every key in a row of its own.
enum class Layout { Series, KeysInRows };

// Our store in a folder of its own, holding `photos` favourites and the settings.
std::unique_ptr<platform::SqliteStore> sqliteWith(int photos, Layout layout = Layout::Series) {
    const fs::path dir = benchDir().path / ("sqlite" + std::to_string(photos) +
                                            (layout == Layout::Series ? "" : "-rows"));
    fs::remove_all(dir);
    platform::SqliteStoreOptions options;
    if (layout == Layout::Series) options.numberedPrefixes = Favourites::numberedPrefixes();
    auto store = std::make_unique<platform::SqliteStore>(dir.string(), "Mimblet", options);
    store->set("GameSound", 1.0);
    store->set("GameSoundFx", 1.0);
    store->set("DeviceIdentifier", std::string(64, 'a'));
    if (!store->flush()) throw std::runtime_error("the bench's store refused its settings");
    Favourites favourites(*store);
    for (int n = 0; n < photos; ++n)
        if (favourites.addJpeg(jpeg()) != Favourites::AddResult::Stored)
            throw std::runtime_error("the bench's store refused a favourite");
    return store;
}

using bench::RewritingStore;

// The straightforward favourites: the photo under the first free "Favourite" + N; a delete
// marks the key, flushes, collects the others and stores them all again from 1, flushes.
void naiveAdd(platform::KeyValueStore& store, const std::string& text) {
    for (int n = 1; n <= Favourites::kMaxFavourites; ++n) {
        if (!store.has(Favourites::keyOf(n))) {
            store.set(Favourites::keyOf(n), text);
            break;
        }
    }
    if (!store.flush()) throw std::runtime_error("the old design's store refused a favourite");
}

void naiveDelete(platform::KeyValueStore& store, int n) {
    store.set(Favourites::keyOf(n), 0.0);
    if (!store.flush()) throw std::runtime_error("the old design's store refused a delete");
    const double sound = store.getNumber("GameSound").value_or(1),
                 fx = store.getNumber("GameSoundFx").value_or(1);
    std::vector<std::string> kept;
    for (int m = 1; m <= Favourites::kMaxFavourites; ++m) {
        auto text = store.getText(Favourites::keyOf(m));
        if (text) kept.push_back(std::move(*text));
    }
    for (int m = 1; m <= Favourites::kMaxFavourites; ++m)
        store.remove(Favourites::keyOf(m));
    for (size_t i = 0; i < kept.size(); ++i)
        store.set(Favourites::keyOf(int(i) + 1), std::move(kept[i]));
    store.set("GameSound", sound);
    store.set("GameSoundFx", fx);
    if (!store.flush()) throw std::runtime_error("the old design's store refused a delete");
}

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class Deleted { First, Newest };

// One add then one delete, which leaves the store with as many photos as before. Deleting the
// first favourite is the costliest for a store that renumbers by moving photos; deleting the
// one just added removes a photo that is still in SQLite's page cache.
void ourAddDelete(Favourites& favourites, Deleted which = Deleted::First) {
    if (favourites.addJpeg(jpeg()) != Favourites::AddResult::Stored) std::abort();
    if (favourites.remove(which == Deleted::First ? 1 : favourites.count()) !=
        Favourites::RemoveResult::Removed)
        std::abort();
}

void BM_AddDelete_Sqlite(benchmark::State& state) {
    auto store = sqliteWith(int(state.range(0)));
    Favourites favourites(*store);
    for (auto _ : state)
        ourAddDelete(favourites);
    state.counters["stored"] = double(favourites.count());
}

// 999 stored against none, in turn; the argument chooses which favourite the delete takes.
// With the favourites as a series the renumbering costs next to nothing (see below); what
// is left between the two is mostly the WAL's checkpoints: the store of 999 puts each new
// photo into the pages the deleted one freed, different pages every time, which a checkpoint
// copies into the file and syncs, where the empty store reuses the same few pages.
void BM_AddDelete_999_vs_0(benchmark::State& state) {
    const Deleted which = state.range(0) == 0 ? Deleted::First : Deleted::Newest;
    auto full = sqliteWith(999);
    auto empty = sqliteWith(0);
    Favourites withMany(*full), withNone(*empty);
    double many = 0, none = 0;
    for (auto _ : state) {
        many += secondsOf([&] { ourAddDelete(withMany, which); });
        none += secondsOf([&] { ourAddDelete(withNone, which); });
    }
    state.counters["ms_999"] = many * 1000 / double(state.iterations());
    state.counters["ms_0"] = none * 1000 / double(state.iterations());
    state.counters["ratio"] = many / none;
}

// What a delete cannot go below for its renumbering: the renumbering of 998 favourites alone
// and its commit (moving the keys up and down in turn), against a whole add and delete in the
// empty store. The floor of the ratio of the benchmark above is (ms_0 + ms_renumber) / ms_0.
// Kept as a series (argument 0, as the game keeps them) the renumbering rewrites one row of
// about 2 KB; with every favourite a row under its own key (argument 1) it is one statement
// that rewrites 998 rows, which alone cost as much as the whole add and delete.
void BM_Renumber998_vs_AddDelete0(benchmark::State& state) {
    auto full = sqliteWith(998, state.range(0) == 0 ? Layout::Series : Layout::KeysInRows);
    auto empty = sqliteWith(0);
    Favourites withNone(*empty);
    double renumbering = 0, none = 0;
    bool up = true;
    for (auto _ : state) {
        renumbering += secondsOf([&] {
            if (up)
                full->renumber("Favourite", 1, 998, 1);
            else
                full->renumber("Favourite", 2, 999, -1);
            if (!full->flush()) std::abort();
        });
        up = !up;
        none += secondsOf([&] { ourAddDelete(withNone); });
    }
    state.counters["ms_renumber"] = renumbering * 1000 / double(state.iterations());
    state.counters["ms_0"] = none * 1000 / double(state.iterations());
    state.counters["floor_ratio"] = (renumbering + none) / none;
}

// 999 stored in our store against 1000 in the rewriting one with the straightforward steps.
void BM_AddDelete_Rewriting1000_vs_Sqlite999(benchmark::State& state) {
    auto ours = sqliteWith(999);
    Favourites favourites(*ours);
    RewritingStore rewriting(benchDir().path / "rewriting.store");
    rewriting.set("GameSound", 1.0);
    rewriting.set("GameSoundFx", 1.0);
    rewriting.set("DeviceIdentifier", std::string(64, 'a'));
    const std::string text = platform::base64Encode(jpeg());
    for (int n = 1; n <= 999; ++n)
        rewriting.set(Favourites::keyOf(n), text);
    rewriting.flush();
    double slow = 0, fast = 0;
    for (auto _ : state) {
        slow += secondsOf([&] {
            naiveAdd(rewriting, text);
            naiveDelete(rewriting, 1);
        });
        fast += secondsOf([&] { ourAddDelete(favourites); });
    }
    state.counters["ms_rewriting"] = slow * 1000 / double(state.iterations());
    state.counters["ms_ours"] = fast * 1000 / double(state.iterations());
    state.counters["times_faster"] = slow / fast;
}

void BM_Count(benchmark::State& state) {
    auto store = sqliteWith(int(state.range(0)));
    Favourites favourites(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(favourites.count());
}

BENCHMARK(BM_Count)->Arg(999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddDelete_Sqlite)->Arg(0)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDelete_999_vs_0)
    ->ArgName("deleteNewest")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_Renumber998_vs_AddDelete0)
    ->ArgName("keysInRows")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_AddDelete_Rewriting1000_vs_Sqlite999)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
