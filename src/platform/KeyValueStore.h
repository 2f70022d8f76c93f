#pragma once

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
    virtual void clear() = 0;
    virtual std::vector<std::string> keys() const = 0;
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
