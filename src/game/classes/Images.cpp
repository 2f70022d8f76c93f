#include "classes/Images.h"

#include "platform/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace {

struct Store {
    std::map<std::string, ui::BitmapPtr, std::less<>> sheets;
    std::map<std::string, ui::BitmapPtr, std::less<>> pictures;
    std::map<std::string, Region, std::less<>> regions;
    bool loaded = false;
};

Store& store() {
    static Store s;
    return s;
}

ui::BitmapPtr emptyBitmap() { return std::make_shared<ui::Bitmap>(0, 0); }

ui::BitmapPtr find(const std::map<std::string, ui::BitmapPtr, std::less<>>& from, std::string_view name) {
    auto it = from.find(name);
    return it != from.end() && it->second ? it->second : emptyBitmap();
}

struct Job {
    std::string path;
    ui::BitmapPtr* into;
};

// Decodes every file, one per worker at a time. The first file is decoded on this thread
// so any lazy set-up inside the codec has happened before the workers start.
void decodeAll(platform::ImageCodec& codec, std::vector<Job>& jobs) {
    if (jobs.empty()) return;
    *jobs[0].into = codec.load(jobs[0].path);
    std::atomic<size_t> next{1};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) *jobs[i].into = codec.load(jobs[i].path);
    };
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

} // namespace

bool Images::load(platform::ImageCodec& codec, const std::string& assetDir) {
    unload();
    Store& s = store();
    s.loaded = true;
    nlohmann::json manifest;
    try {
        std::ifstream in(assetDir + "atlas.json");
        if (!in) return false;
        manifest = nlohmann::json::parse(in);

        std::vector<Job> jobs;
        for (auto& [name, entry] : manifest.at("sheets").items())
            jobs.push_back({assetDir + entry.at("file").get<std::string>(), &s.sheets[name]});
        for (auto& [name, entry] : manifest.at("pictures").items())
            jobs.push_back({assetDir + entry.at("file").get<std::string>(), &s.pictures[name]});
        for (auto& [name, entry] : manifest.at("regions").items()) {
            Region r{entry.at("sheet").get<std::string>(),
                     {entry.at("x").get<int>(), entry.at("y").get<int>(), entry.at("w").get<int>(),
                      entry.at("h").get<int>()},
                     std::nullopt};
            if (entry.contains("anchor"))
                r.anchor = ui::Point{entry["anchor"].at(0).get<float>(), entry["anchor"].at(1).get<float>()};
            s.regions.emplace(name, std::move(r));
        }
        decodeAll(codec, jobs);
    } catch (const std::exception&) {
        return false;
    }
    for (auto* map : {&s.sheets, &s.pictures})
        for (auto& [name, bitmap] : *map)
            if (!bitmap) return false;
    return true;
}

void Images::unload() { store() = Store{}; }

bool Images::loaded() { return store().loaded; }

ui::BitmapPtr Images::sheet(std::string_view name) { return find(store().sheets, name); }

ui::BitmapPtr Images::picture(std::string_view name) { return find(store().pictures, name); }

const Region* Images::region(std::string_view name) {
    auto& regions = store().regions;
    auto it = regions.find(name);
    return it == regions.end() ? nullptr : &it->second;
}

std::string Images::regionName(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

const Region* Images::region(std::string_view prefix, int index) { return region(regionName(prefix, index)); }

int Images::familySize(std::string_view prefix) {
    int n = 0;
    while (region(prefix, n)) ++n;
    return n;
}

ui::BitmapPtr Images::emptyFor(std::string_view name) {
    const Region* r = region(name);
    return std::make_shared<ui::Bitmap>(r ? r->rect.w : 0, r ? r->rect.h : 0, ui::Bitmap::Kind::Transparent);
}

void Images::copyInto(std::string_view name, ui::Bitmap& target) {
    const Region* r = region(name);
    if (!r) return;
    ui::BitmapPtr from = sheet(r->sheet);
    target.copyPixels(*from, r->rect, 0, 0);
}

ui::BitmapPtr Images::copy(std::string_view name) {
    auto bitmap = emptyFor(name);
    copyInto(name, *bitmap);
    return bitmap;
}
