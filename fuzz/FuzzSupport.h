#pragma once

// Stand-ins the fuzz targets run the game's code on: nothing here touches a device, the
// network or the disk, so each input runs in well under a millisecond or two.

#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "ui/TextEngine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzing {

// Every glyph 8 px wide, lines 18 px high.
class FixedGlyphText : public ui::TextEngine {
  public:
    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override {
        return 8.f * float(text.size());
    }
    float lineHeight(std::string_view, float) override { return 18; }
    ui::BitmapPtr render(std::string_view, float, std::string_view text, uint32_t rgb) override {
        const int w = int(std::min<std::size_t>(text.size(), 512)) * 8;
        return std::make_shared<ui::Bitmap>(std::max(1, w), 18, ui::Bitmap::Kind::Transparent,
                                            0xff000000u | rgb);
    }
};

// A store held in memory; a flush always succeeds and remembers what it stored, so that a
// revert goes back to it as a real store would.
class MemoryStore : public platform::KeyValueStore {
  public:
    bool has(const std::string& key) const override { return values_.count(key) > 0; }
    std::optional<Value> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, Value value) override { values_[key] = std::move(value); }
    void remove(const std::string& key) override { values_.erase(key); }
    void clear() override { values_.clear(); }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& [key, value] : values_)
            out.push_back(key);
        return out;
    }
    bool flush() override {
        stored_ = values_;
        return true;
    }
    void revert() override { values_ = stored_; }

  private:
    std::map<std::string, Value> values_;
    std::map<std::string, Value> stored_;
};

// HTTP whose replies come at deliver(): the one address given answers with the body given,
// every other address fails as if there were no network.
class QueuedHttp : public platform::HttpClient {
  public:
    QueuedHttp(std::string address, std::string body)
        : address_(std::move(address)), body_(std::move(body)) {}

    RequestId get(const std::string& url, Callback done, platform::HttpOptions) override {
        queued_.push_back({++last_, url, std::move(done)});
        return last_;
    }
    RequestId post(const std::string& url, std::vector<uint8_t>, Headers, Callback done,
                   platform::HttpOptions) override {
        queued_.push_back({++last_, url, std::move(done)});
        return last_;
    }
    void cancel(RequestId id) override {
        std::erase_if(queued_, [id](const Request& r) { return r.id == id; });
    }
    void poll() override { deliver(); }
    void wait(int) override {}
    size_t pending() const override { return queued_.size(); }

    // Answers every request made so far, and those their answers make.
    void deliver() {
        for (int rounds = 0; rounds < 16 && !queued_.empty(); ++rounds) {
            auto now = std::move(queued_);
            queued_.clear();
            for (auto& r : now) {
                platform::HttpResponse reply;
                if (r.url == address_) {
                    reply.ok = true;
                    reply.status = 200;
                    reply.body = body_;
                } else {
                    reply.error = "no network";
                }
                r.done(reply);
            }
        }
    }

  private:
    struct Request {
        RequestId id;
        std::string url;
        Callback done;
    };
    std::string address_;
    std::string body_;
    RequestId last_ = 0;
    std::vector<Request> queued_;
};

} // namespace fuzzing
