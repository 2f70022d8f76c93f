#include "classes/Images.h"

#include "classes/Messages.h"
#include "platform/AssetFile.h"
#include "platform/BackgroundWork.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "ui/Lifetime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Decoded = std::shared_future<ui::BitmapPtr>;

struct Job {
    std::string path;
    std::promise<ui::BitmapPtr> result;
    Decoded deferred; // instead of the promise, when there are no threads
};

struct Store {
    std::map<std::string, Decoded, std::less<>> sheets;
    std::map<std::string, Decoded, std::less<>> pictures;
    std::map<std::string, Region, std::less<>> regions;
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<std::thread> workers;
    platform::ImageCodec* deferTo = nullptr; // set when the decodes are deferred
    // Pictures held back until decodeHeldBack(), in order; one asked for earlier is decoded
    // then, by whoever asks.
    std::vector<Decoded> heldBack;
    std::shared_ptr<std::atomic<bool>> stopHeldBack = std::make_shared<std::atomic<bool>>(false);
    bool loaded = false;
    int density = 1;
};

Store& store() {
    static Store s;
    return s;
}

// Slices still queued in the background work after unload() do nothing: unload renews it.
ui::Lifetime& decodes() {
    static ui::Lifetime lifetime;
    return lifetime;
}

ui::BitmapPtr emptyBitmap() {
    return std::make_shared<ui::Bitmap>(0, 0);
}

ui::BitmapPtr find(const std::map<std::string, Decoded, std::less<>>& from, std::string_view name) {
    auto it = from.find(name);
    if (it == from.end()) return emptyBitmap();
    const ui::BitmapPtr& bitmap = it->second.get();
    return bitmap ? bitmap : emptyBitmap();
}

// The densities a manifest entry was drawn at: 1 always, and those of its "scaled" files.
// The densities an entry was drawn at whose files are there: a build may ship fewer sets
// than the art tool draws (the browser's package holds the 1x set alone).
std::vector<int> drawnDensities(const nlohmann::json& entry, const std::string& assetDir) {
    std::vector<int> out{1};
    if (entry.contains("scaled"))
        for (auto& [key, file] : entry["scaled"].items())
            if (int d = std::atoi(key.c_str()); d > 1 && file.is_string()) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(assetDir + file.get<std::string>(), ec))
                    out.push_back(d);
            }
    return out;
}

// The file of an entry at the chosen density.
std::string fileAt(const nlohmann::json& entry, int density) {
    if (density > 1) return entry.at("scaled").at(std::to_string(density)).get<std::string>();
    return entry.at("file").get<std::string>();
}

// Workers take the jobs in order, one at a time each. The first job is decoded on this
// thread, so any lazy set-up inside the codec has happened before the workers start.
void startDecoding(platform::ImageCodec& codec, Store& s) {
    if (s.jobs.empty()) return;
    const float density = float(s.density);
    auto decode = [&codec, density](const std::string& path) {
        ui::BitmapPtr bitmap = codec.load(path);
        if (bitmap) bitmap->setDensity(density);
        return bitmap;
    };
    s.jobs[0]->result.set_value(decode(s.jobs[0]->path));
    auto next = std::make_shared<std::atomic<size_t>>(1);
    auto work = [&s, next, decode] {
        for (size_t i = (*next)++; i < s.jobs.size(); i = (*next)++) {
            try {
                s.jobs[i]->result.set_value(decode(s.jobs[i]->path));
            } catch (const std::exception& e) {
                platform::log::warn(platform::log::Category::App,
                                    "cannot load the picture " + s.jobs[i]->path + ": " + e.what());
                s.jobs[i]->result.set_value(nullptr);
            } catch (...) {
                platform::log::warn(platform::log::Category::App,
                                    "cannot load the picture " + s.jobs[i]->path);
                s.jobs[i]->result.set_value(nullptr);
            }
        }
    };
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    for (unsigned i = 0; i < workers; ++i)
        s.workers.emplace_back(work);
}

// Without threads each decode is deferred: it runs on this thread, in the background work's
// slices in load order, or earlier when something asks for the picture first.
void startDecodingInSlices(Store& s, platform::BackgroundWork& work) {
    for (auto& job : s.jobs) {
        work.run(
            [watch = decodes().watch(), decoded = job->deferred] {
                if (watch.alive()) decoded.wait();
                return 0;
            },
            [](int) {});
    }
}

// A decode that runs on the thread that first waits for it.
Decoded onDemand(platform::ImageCodec* codec, const std::string& path, float density) {
    return std::async(std::launch::deferred,
                      [codec, path, density]() -> ui::BitmapPtr {
                          try {
                              ui::BitmapPtr bitmap = codec->load(path);
                              if (bitmap) bitmap->setDensity(density);
                              return bitmap;
                          } catch (const std::exception& e) {
                              platform::log::warn(platform::log::Category::App,
                                                  "cannot load the picture " + path + ": " +
                                                      e.what());
                              return nullptr;
                          }
                      })
        .share();
}

Decoded queue(Store& s, const std::string& path) {
    s.jobs.push_back(std::make_unique<Job>());
    s.jobs.back()->path = path;
    if (platform::ImageCodec* codec = s.deferTo) {
        s.jobs.back()->deferred = onDemand(codec, path, float(s.density));
        return s.jobs.back()->deferred;
    }
    return s.jobs.back()->result.get_future().share();
}

bool allDecoded(const std::map<std::string, Decoded, std::less<>>& from) {
    bool ok = true;
    for (auto& [name, decoded] : from)
        ok = decoded.get() != nullptr && ok;
    return ok;
}

} // namespace

int Images::nearestAbove(float density, const std::vector<int>& drawn) {
    int best = 0, largest = 1;
    for (int d : drawn) {
        largest = std::max(largest, d);
        if (float(d) >= density - 1e-3f && (best == 0 || d < best)) best = d;
    }
    return best ? best : largest;
}

int Images::density() {
    return store().density;
}

bool Images::load(platform::ImageCodec& codec, const std::string& assetDir, Wait wait,
                  const std::vector<std::string>& first, float density,
                  platform::BackgroundWork* work, const std::vector<std::string>& later) {
    unload();
    Store& s = store();
    s.loaded = true;
    const bool inSlices = work && work->mode() == platform::BackgroundWork::Mode::MainLoopSlices;
    if (inSlices) s.deferTo = &codec;
    auto start = [&] {
        if (inSlices)
            startDecodingInSlices(s, *work);
        else
            startDecoding(codec, s);
    };
    try {
        const auto text = platform::readAssetText(assetDir + "atlas.json");
        if (!text) return false;
        nlohmann::json manifest = nlohmann::json::parse(*text);

        // Every sheet and picture is drawn at the same densities; the first sheet tells.
        const auto& sheets = manifest.at("sheets");
        if (!sheets.empty())
            s.density = nearestAbove(density, drawnDensities(sheets.begin().value(), assetDir));
        // The word buttons of the other languages are neither decoded nor known.
        const auto otherLanguage = [](std::string_view sheet) {
            return sheet.substr(0, 6) == "words-" && sheet.substr(6) != Messages::language();
        };
        for (auto& [name, entry] : sheets.items())
            if (!otherLanguage(name))
                s.sheets[name] = queue(s, assetDir + fileAt(entry, s.density));
        // The pictures the first screens show go before the others.
        const auto& pictures = manifest.at("pictures");
        for (const auto& name : first)
            if (pictures.contains(name))
                s.pictures[name] = queue(s, assetDir + fileAt(pictures[name], s.density));
        // Those held back wait outside the queue; the browser's slices take them in turn.
        if (!inSlices)
            for (const auto& name : later)
                if (pictures.contains(name) && !s.pictures.count(name)) {
                    s.pictures[name] = onDemand(
                        &codec, assetDir + fileAt(pictures[name], s.density), float(s.density));
                    s.heldBack.push_back(s.pictures[name]);
                }
        for (auto& [name, entry] : pictures.items())
            if (!s.pictures.count(name))
                s.pictures[name] = queue(s, assetDir + fileAt(entry, s.density));
        for (auto& [name, entry] : manifest.at("regions").items()) {
            if (otherLanguage(entry.at("sheet").get<std::string>())) continue;
            Region r{entry.at("sheet").get<std::string>(),
                     {entry.at("x").get<int>(), entry.at("y").get<int>(), entry.at("w").get<int>(),
                      entry.at("h").get<int>()},
                     std::nullopt};
            if (entry.contains("anchor"))
                r.anchor = ui::Point{entry["anchor"].at(0).get<float>(),
                                     entry["anchor"].at(1).get<float>()};
            if (entry.contains("label")) r.label = entry["label"].get<std::string>();
            s.regions.emplace(name, std::move(r));
        }
    } catch (const std::exception& e) {
        platform::log::note(platform::log::Category::App,
                            "the atlas manifest in " + assetDir + " cannot be read: " + e.what());
        // What was queued before the manifest turned out bad is still decoded.
        start();
        return false;
    }
    start();
    bool ok = allDecoded(s.sheets);
    if (wait == Wait::All) ok = allDecoded(s.pictures) && ok;
    return ok;
}

void Images::decodeHeldBack() {
    Store& s = store();
    if (s.heldBack.empty()) return;
    // One thread, in order: the screen is up by now and its loop keeps the other cores.
    s.workers.emplace_back([held = std::move(s.heldBack), stop = s.stopHeldBack] {
        for (const Decoded& decoded : held) {
            if (*stop) return;
            decoded.wait();
        }
    });
    s.heldBack.clear();
}

void Images::unload() {
    Store& s = store();
    // What is held back and not yet decoded is not decoded now.
    *s.stopHeldBack = true;
    for (auto& t : s.workers)
        t.join();
    decodes().renew();
    s = Store{};
}

bool Images::loaded() {
    return store().loaded;
}

ui::BitmapPtr Images::sheet(std::string_view name) {
    return find(store().sheets, name);
}

ui::BitmapPtr Images::picture(std::string_view name) {
    return find(store().pictures, name);
}

const Region* Images::region(std::string_view name) {
    auto& regions = store().regions;
    // A button with a word has a face per language ("btnStart.de"); the game's language
    // takes it where there is one. English is the plain name.
    if (const std::string& language = Messages::language();
        language != "en" && name.substr(0, 3) == "btn") {
        const std::string localised = std::string(name) + "." + language;
        if (auto it = regions.find(localised); it != regions.end()) return &it->second;
    }
    auto it = regions.find(name);
    return it == regions.end() ? nullptr : &it->second;
}

std::string Images::regionName(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

const Region* Images::region(std::string_view prefix, int index) {
    return region(regionName(prefix, index));
}

int Images::familySize(std::string_view prefix) {
    int n = 0;
    while (region(prefix, n))
        ++n;
    return n;
}

ui::BitmapPtr Images::emptyFor(std::string_view name) {
    const Region* r = region(name);
    const int d = store().density;
    auto bitmap = std::make_shared<ui::Bitmap>(r ? r->rect.w * d : 0, r ? r->rect.h * d : 0,
                                               ui::Bitmap::Kind::Transparent);
    bitmap->setDensity(float(d));
    return bitmap;
}

void Images::copyInto(std::string_view name, ui::Bitmap& target) {
    const Region* r = region(name);
    if (!r) return;
    ui::BitmapPtr from = sheet(r->sheet);
    // The sheet's pixels are the set's density; the region's rectangle is logical.
    const int d = std::max(1, int(std::lround(from->density())));
    target.copyPixels(*from, {r->rect.x * d, r->rect.y * d, r->rect.w * d, r->rect.h * d}, 0, 0);
}

ui::BitmapPtr Images::copy(std::string_view name) {
    const Region* r = region(name);
    ui::BitmapPtr from = r ? sheet(r->sheet) : nullptr;
    const int d = from ? std::max(1, int(std::lround(from->density()))) : 1;
    // A region that lies wholly on its sheet is copied over every pixel, so the copy is not
    // cleared first (the collections copy every item of every sheet at start-up); any other
    // keeps the clear pixels where the sheet has none.
    if (!r || !from || r->rect.x < 0 || r->rect.y < 0 ||
        (r->rect.x + r->rect.w) * d > from->width() ||
        (r->rect.y + r->rect.h) * d > from->height() || d != store().density) {
        auto bitmap = emptyFor(name);
        copyInto(name, *bitmap);
        return bitmap;
    }
    auto bitmap =
        ui::Bitmap::uncleared(r->rect.w * d, r->rect.h * d, ui::Bitmap::Kind::Transparent);
    bitmap->setDensity(float(d));
    bitmap->copyPixels(*from, {r->rect.x * d, r->rect.y * d, r->rect.w * d, r->rect.h * d}, 0, 0);
    return bitmap;
}

ui::BitmapPtr Images::copyDetail(std::string_view name) {
    const Region* r = region(name);
    if (!r) return nullptr;
    ui::BitmapPtr sheet = Images::sheet(r->sheet + "_detail");
    if (sheet->width() <= 0 || sheet->height() <= 0) return nullptr;
    ui::BitmapPtr detail = emptyFor(name);
    const int d = std::max(1, int(std::lround(sheet->density())));
    detail->copyPixels(*sheet, {r->rect.x * d, r->rect.y * d, r->rect.w * d, r->rect.h * d}, 0, 0);
    return detail;
}
