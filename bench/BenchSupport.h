#pragma once

// Pieces the store benchmarks share: a temporary folder for the run, and the simple store
// design they are measured against.

#include "platform/KeyValueStore.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

// A folder of its own for the run, removed at exit.
struct BenchDir {
    explicit BenchDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// The simple design: every value in memory, and each flush writes all of them to a new file
// that replaces the old one. Like the SQLite store in its NORMAL mode it does not wait for
// the disk to confirm.
class RewritingStore : public platform::KeyValueStore {
  public:
    explicit RewritingStore(std::filesystem::path file) : file_(std::move(file)) {}
    bool has(const std::string& key) const override { return values_.count(key) > 0; }
    std::optional<Value> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, Value value) override {
        auto it = values_.find(key);
        keepForRevert(key, it);
        if (it == values_.end())
            values_.emplace(key, std::move(value));
        else
            it->second = std::move(value);
    }
    void remove(const std::string& key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return;
        keepForRevert(key, it);
        values_.erase(it);
    }
    void clear() override {
        for (auto it = values_.begin(); it != values_.end(); ++it)
            keepForRevert(it->first, it);
        values_.clear();
    }
    void revert() override {
        for (auto& [key, before] : undo_) {
            if (before)
                values_[key] = std::move(*before);
            else
                values_.erase(key);
        }
        undo_.clear();
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& [key, value] : values_)
            out.push_back(key);
        return out;
    }
    bool flush() override {
        const std::filesystem::path temp = file_.string() + ".tmp";
        FILE* out = std::fopen(temp.c_str(), "wb");
        if (out == nullptr) return false;
        bool ok = true;
        for (const auto& [key, value] : values_) {
            const std::string text = std::holds_alternative<std::string>(value)
                                         ? std::get<std::string>(value)
                                         : std::to_string(std::get<double>(value));
            const uint64_t sizes[2] = {key.size(), text.size()};
            ok = ok && std::fwrite(sizes, sizeof sizes, 1, out) == 1 &&
                 std::fwrite(key.data(), 1, key.size(), out) == key.size() &&
                 std::fwrite(text.data(), 1, text.size(), out) == text.size();
        }
        ok = std::fclose(out) == 0 && ok;
        std::error_code ec;
        if (ok) std::filesystem::rename(temp, file_, ec);
        if (ok && !ec) undo_.clear();
        return ok && !ec;
    }

  private:
    // The value a key had at the last stored flush, the first time it changes after it: the
    // old value is moved there rather than dropped, so keeping it costs no copy.
    void keepForRevert(const std::string& key, std::map<std::string, Value>::iterator it) {
        if (undo_.count(key)) return;
        if (it == values_.end())
            undo_.emplace(key, std::nullopt);
        else
            undo_.emplace(key, std::move(it->second));
    }

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> undo_;
};

} // namespace bench
