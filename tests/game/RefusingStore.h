/*
 * Passes reads, edits and reverts straight to another store, so that committing is the one step a
 * test can make fail. Both ways of saving meet in commit(), where a single optional field decides
 * between a made-up result and the real one.
 */
#pragma once

#include "platform/KeyValueStore.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A store in front of another that refuses, while `refuse` is set, every flush with the
// given cause, as a full disk or an unwritable folder would: the changes stay unwritten
// in the store behind it.
class RefusingStore : public platform::KeyValueStore {
  public:
    // Only a reference is kept, so the inner store must outlive this one.
    explicit RefusingStore(platform::KeyValueStore& inner) : inner_(inner) {}

    bool has(const std::string& key) const override { return inner_.has(key); }
    std::optional<Type> typeOf(const std::string& key) const override { return inner_.typeOf(key); }
    std::optional<Value> get(const std::string& key) const override { return inner_.get(key); }
    void set(const std::string& key, Value value) override { inner_.set(key, std::move(value)); }
    void remove(const std::string& key) override { inner_.remove(key); }
    void rename(const std::string& from, const std::string& to) override {
        inner_.rename(from, to);
    }
    std::optional<std::string> getTextPrefix(const std::string& key, size_t bytes) const override {
        return inner_.getTextPrefix(key, bytes);
    }
    void renumber(const std::string& prefix, int first, int last, int by) override {
        inner_.renumber(prefix, first, last, by);
    }
    void clear() override { inner_.clear(); }
    std::vector<std::string> keys() const override { return inner_.keys(); }
    std::vector<std::pair<std::string, Type>>
    typesWithPrefix(const std::string& prefix) const override {
        return inner_.typesWithPrefix(prefix);
    }
    std::vector<std::pair<int, Type>> numbersWithPrefix(const std::string& prefix) const override {
        return inner_.numbersWithPrefix(prefix);
    }
    // Goes through this class's commit() rather than the inner flush(), so a refusal reaches
    // callers of either; any result but Stored becomes false.
    bool flush() override { return commit() == FlushResult::Stored; }
    // While a cause is set the inner commit() is not called at all. After refuse.reset() the next
    // call reaches it.
    FlushResult commit() override { return refuse ? *refuse : inner_.commit(); }
    void revert() override { inner_.revert(); }

    // Empty at first, so commits pass through until a test assigns a result.
    std::optional<FlushResult> refuse;

  private:
    platform::KeyValueStore& inner_;
};
