#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A persistent key-value store of numbers and texts. Writes are held in memory until
// flush(), which makes them durable in one step.
class KeyValueStore {
  public:
    using Value = std::variant<double, std::string>;
    virtual ~KeyValueStore() = default;

    enum class Type { Number, Text };

    virtual bool has(const std::string& key) const = 0;
    // The type of a key's value, without reading a long text; nothing when there is no key.
    virtual std::optional<Type> typeOf(const std::string& key) const {
        auto v = get(key);
        if (!v) return std::nullopt;
        return std::holds_alternative<double>(*v) ? Type::Number : Type::Text;
    }
    virtual std::optional<Value> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, Value value) = 0;
    virtual void remove(const std::string& key) = 0;
    // Moves the value of `from` to `to`, replacing what `to` held; `from` no longer exists.
    // Nothing happens when `from` does not exist. A store may do this without copying the
    // value, so renumbering many large entries stays cheap; this default copies it.
    virtual void rename(const std::string& from, const std::string& to) {
        if (from == to) return;
        auto value = get(from);
        if (!value) return;
        set(to, std::move(*value));
        remove(from);
    }
    // Moves every key `prefix` + N, N from `first` to `last` written plainly, to `prefix` +
    // (N + `by`), as one step: what the new keys held outside that range is replaced, and the
    // numbers in the range that have no key stay without one. Numbers start at 1: a call
    // that would move a key below 1 does nothing. A store may do this in one statement; this
    // default renames the keys one by one, in an order that never lands on a key still to move.
    virtual void renumber(const std::string& prefix, int first, int last, int by) {
        if (by == 0 || first > last || first < 1 || first + by < 1) return;
        for (int i = 0; i <= last - first; ++i) {
            const int n = by < 0 ? first + i : last - i;
            if (std::string from = prefix + std::to_string(n); has(from))
                rename(from, prefix + std::to_string(n + by));
        }
    }
    virtual void clear() = 0;
    virtual std::vector<std::string> keys() const = 0;
    // Every key that begins with `prefix`, in ascending byte order, with the type of its
    // value, read without reading any long text.
    virtual std::vector<std::pair<std::string, Type>>
    typesWithPrefix(const std::string& prefix) const {
        std::vector<std::string> all = keys();
        std::sort(all.begin(), all.end());
        std::vector<std::pair<std::string, Type>> out;
        for (auto& key : all)
            if (key.compare(0, prefix.size(), prefix) == 0)
                if (const auto type = typeOf(key)) out.emplace_back(std::move(key), *type);
        return out;
    }
    // Every key `prefix` + N with N written plainly (no sign, no leading zero, at most nine
    // digits), as its number, in ascending N, with the type of its value, read without
    // reading any long text. A store that keeps such keys as a series lists them without
    // making their keys; this default picks them out of typesWithPrefix.
    virtual std::vector<std::pair<int, Type>> numbersWithPrefix(const std::string& prefix) const {
        std::vector<std::pair<int, Type>> out;
        for (const auto& [key, type] : typesWithPrefix(prefix)) {
            const size_t digits = key.size() - prefix.size();
            if (digits == 0 || digits > 9 || key[prefix.size()] == '0') continue;
            int n = 0;
            bool plain = true;
            for (size_t i = prefix.size(); i < key.size() && plain; ++i) {
                plain = key[i] >= '0' && key[i] <= '9';
                n = n * 10 + (key[i] - '0');
            }
            if (plain) out.emplace_back(n, type);
        }
        // Byte order puts "Favourite10" before "Favourite2".
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
    // Commits every change since the last flush; false when the storage refused it (the
    // changes then stay in memory and the next flush tries again).
    [[nodiscard]] virtual bool flush() = 0;

    // How a flush ended, so that the player can be told the real cause of a refusal.
    enum class FlushResult {
        Stored,      // every change is on storage
        NoRoom,      // the storage is full
        CannotWrite, // the storage refused for another reason: a read-only or missing folder
    };
    // A flush that says why it was refused. A store that cannot tell the causes apart
    // reports every refusal as CannotWrite.
    [[nodiscard]] virtual FlushResult commit() {
        return flush() ? FlushResult::Stored : FlushResult::CannotWrite;
    }
    // How a commit ended, told when the changes are durable or were refused.
    using CommitDone = std::function<void(FlushResult)>;
    // A commit that tells how it ended once the changes are durable. Where a commit is
    // durable when it returns (a file on disk) `done` is called before this returns; where
    // the file still has to be copied somewhere (the browser's IndexedDB) it is called once
    // the copy has finished or was refused, later, from the event loop. A copy that was
    // refused leaves the changes in the store's file but not on storage: the caller takes
    // back what it must not claim was kept.
    virtual void commitThen(CommitDone done) { done(commit()); }
    // Forgets every change since the last flush that reached storage, so that the store
    // reads as storage holds it: an operation whose flush was refused can be taken back
    // whole instead of living on in memory until some later flush stores it after all.
    virtual void revert() = 0;

    std::optional<double> getNumber(const std::string& key) const {
        auto v = get(key);
        if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
        return std::nullopt;
    }
    // The first `bytes` of a text (all of it when it is shorter), for a look at what a long
    // text begins with; a store may read that much without reading the rest.
    virtual std::optional<std::string> getTextPrefix(const std::string& key, size_t bytes) const {
        auto text = getText(key);
        if (text && text->size() > bytes) text->resize(bytes);
        return text;
    }
    std::optional<std::string> getText(const std::string& key) const {
        auto v = get(key);
        if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
        return std::nullopt;
    }
};

} // namespace platform
