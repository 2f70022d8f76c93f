#include "platform/SqliteStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

enum ValueType : int { NumberType = 0, TextType = 1 };

// Texts longer than this are stored apart from their key (see the schema).
constexpr size_t kInlineTextBytes = 256;

// A file that is not a database, or one whose pages do not hold together, is kept aside;
// any other failure (no folder, no space, no permission) is the storage's and leaves the file
// alone.
bool isUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

size_t textSize(const KeyValueStore::Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? text->size() : 0;
}

} // namespace

SqliteStore::OpenResult SqliteStore::classify(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return OpenResult::Ok;
    return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
}

SqliteStore::SqliteStore(const std::string& dir, const std::string& name,
                         SqliteStoreOptions options)
    : options_(options) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    path_ = (fs::path(dir) / (name + ".sqlite")).string();

    OpenResult opened = openDatabase();
    if (opened == OpenResult::Unreadable) {
        moveAside();
        opened = openDatabase();
    }
    if (opened != OpenResult::Ok)
        log::warn(log::Category::Store, "the local store " + path_ +
                                            " cannot be opened; nothing of this run is kept");
}

SqliteStore::~SqliteStore() { closeDatabase(); }

SqliteStore::OpenResult SqliteStore::openDatabase() {
    const OpenResult result = tryOpen();
    if (result != OpenResult::Ok) {
        closeDatabase();
        index_.clear();
    }
    return result;
}

SqliteStore::OpenResult SqliteStore::tryOpen() {
    closeDatabase();
    index_.clear();
    const int access =
        options_.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path_.c_str(), &db_, access, nullptr) != SQLITE_OK) {
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another connection writing the same file holds its lock for a moment; a flush waits
    // for it rather than report the storage as refusing.
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    // The pragmas are the first statements that read the file, so a file that is not a
    // database fails here.
    // Long texts (the photos) live in a table of their own and the key table only points at
    // them, so renaming or listing keys never reads or rewrites a photo's pages. The triggers
    // drop a text when its key goes or points elsewhere.
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS kv ("
                        " key TEXT PRIMARY KEY NOT NULL,"
                        " type INTEGER NOT NULL,"
                        " size INTEGER NOT NULL,"
                        " value,"
                        " blob INTEGER);"
                        "CREATE TABLE IF NOT EXISTS blobs (id INTEGER PRIMARY KEY, data);"
                        "CREATE TRIGGER IF NOT EXISTS kv_drop_blob AFTER DELETE ON kv"
                        " WHEN old.blob IS NOT NULL"
                        " BEGIN DELETE FROM blobs WHERE id = old.blob; END;"
                        "CREATE TRIGGER IF NOT EXISTS kv_replace_blob AFTER UPDATE OF blob ON kv"
                        " WHEN old.blob IS NOT NULL AND old.blob IS NOT new.blob"
                        " BEGIN DELETE FROM blobs WHERE id = old.blob; END;";
    if (int rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return classify(rc);
    }

    if (options_.maxBytes > 0) {
        sqlite3_stmt* pageSize = nullptr;
        int64_t bytesPerPage = 4096;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK &&
            sqlite3_step(pageSize) == SQLITE_ROW) {
            bytesPerPage = sqlite3_column_int64(pageSize, 0);
        }
        sqlite3_finalize(pageSize);
        const int64_t pages = std::max<int64_t>(1, options_.maxBytes / bytesPerPage);
        const std::string limit = "PRAGMA max_page_count=" + std::to_string(pages);
        sqlite3_exec(db_, limit.c_str(), nullptr, nullptr, nullptr);
    }

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, "INSERT INTO kv (key, type, size, value, blob) VALUES (?1, ?2, ?3, ?4, ?5)"
                   " ON CONFLICT (key) DO UPDATE SET type = excluded.type,"
                   " size = excluded.size, value = excluded.value, blob = excluded.blob"},
        {&insertBlob_, "INSERT INTO blobs (data) VALUES (?1)"},
        {&rewriteBlob_, "UPDATE blobs SET data = ?2 WHERE id ="
                        " (SELECT blob FROM kv WHERE key = ?1 AND type = 1)"},
        {&resize_, "UPDATE kv SET size = ?2 WHERE key = ?1"},
        {&erase_, "DELETE FROM kv WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM kv"},
        {&moveRow_, "UPDATE kv SET key = ?2 WHERE key = ?1"},
        // Both columns rather than coalesce(), which would copy a whole photo once more.
        {&select_, "SELECT kv.type, kv.value, blobs.data FROM kv"
                   " LEFT JOIN blobs ON blobs.id = kv.blob WHERE kv.key = ?1"},
        {&blobOf_, "SELECT blob FROM kv WHERE key = ?1 AND type = 1"},
    };
    for (const auto& [stmt, sql] : statements) {
        // A table of the same name with other columns is not ours to write into.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
            SQLITE_OK) {
            return OpenResult::Unreadable;
        }
    }
    return loadIndex();
}

SqliteStore::OpenResult SqliteStore::loadIndex() {
    sqlite3_stmt* list = nullptr;
    // Numbers and short texts sit in the key table itself; the long ones stay where they are
    // until asked for, so opening reads no photo.
    const char* sql = "SELECT key, type, value FROM kv";
    if (sqlite3_prepare_v2(db_, sql, -1, &list, nullptr) != SQLITE_OK) {
        return OpenResult::Unreadable;
    }
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(list, 0)));
        Entry entry;
        entry.text = sqlite3_column_int(list, 1) == TextType;
        entry.fileKey = key;
        if (!entry.text) {
            entry.cached = sqlite3_column_double(list, 2);
        } else if (sqlite3_column_type(list, 2) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, 2));
            entry.cached =
                std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(list, 2)));
        }
        index_.emplace(std::move(key), std::move(entry));
    }
    sqlite3_finalize(list);
    return classify(rc);
}

void SqliteStore::closeDatabase() {
    for (sqlite3_stmt** stmt : {&upsert_, &insertBlob_, &rewriteBlob_, &resize_, &erase_,
                                &eraseAll_, &moveRow_, &select_, &blobOf_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteStore::moveAside() {
    // The player's photos may still be recoverable from a damaged file, so it is renamed, with
    // its log beside it, to the first free name; never removed.
    std::error_code ec;
    std::string aside = path_ + ".unreadable";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".unreadable-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        log::warn(log::Category::Store, "the local store " + path_ +
                                            " cannot be read, nor moved aside: " + ec.message());
        return;
    }
    movedAside_ = aside;
    log::warn(log::Category::Store, "the local store " + path_ +
                                        " could not be read; it was kept as " + aside +
                                        " and a new one was started");
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, aside + suffix, ignored);
    }
}

bool SqliteStore::has(const std::string& key) const { return index_.contains(key); }

std::optional<KeyValueStore::Type> SqliteStore::typeOf(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return it->second.text ? Type::Text : Type::Number;
}

std::optional<KeyValueStore::Value> SqliteStore::get(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    if (it->second.cached) return it->second.cached;
    return readFromFile(it->second.fileKey);
}

std::optional<std::string> SqliteStore::getTextPrefix(const std::string& key,
                                                      size_t bytes) const {
    auto it = index_.find(key);
    if (it == index_.end() || !it->second.text) return std::nullopt;
    if (it->second.cached) {
        std::string text = std::get<std::string>(*it->second.cached);
        if (text.size() > bytes) text.resize(bytes);
        return text;
    }
    if (blobOf_ == nullptr) return std::nullopt;
    const std::string& fileKey = it->second.fileKey;
    sqlite3_bind_text(blobOf_, 1, fileKey.data(), static_cast<int>(fileKey.size()), SQLITE_STATIC);
    std::optional<sqlite3_int64> id;
    if (sqlite3_step(blobOf_) == SQLITE_ROW && sqlite3_column_type(blobOf_, 0) != SQLITE_NULL)
        id = sqlite3_column_int64(blobOf_, 0);
    sqlite3_reset(blobOf_);
    sqlite3_clear_bindings(blobOf_);
    if (id) {
        // The incremental reader touches only the pages that hold the bytes asked for.
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db_, "main", "blobs", "data", *id, 0, &blob) == SQLITE_OK) {
            const size_t n = std::min(bytes, static_cast<size_t>(sqlite3_blob_bytes(blob)));
            std::string text(n, '\0');
            const int rc = sqlite3_blob_read(blob, text.data(), static_cast<int>(n), 0);
            sqlite3_blob_close(blob);
            if (rc == SQLITE_OK) return text;
        } else {
            sqlite3_blob_close(blob);
        }
    }
    // A text kept in the key table itself, or one the reader could not open.
    auto value = readFromFile(fileKey);
    if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    std::string text = std::get<std::string>(std::move(*value));
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

std::optional<KeyValueStore::Value> SqliteStore::readFromFile(const std::string& key) const {
    if (select_ == nullptr) return std::nullopt;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> value;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        if (sqlite3_column_int(select_, 0) == TextType) {
            const int column = sqlite3_column_type(select_, 1) == SQLITE_NULL ? 2 : 1;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, column));
            value = std::string(text ? text : "",
                                static_cast<size_t>(sqlite3_column_bytes(select_, column)));
        } else {
            value = sqlite3_column_double(select_, 1);
        }
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return value;
}

void SqliteStore::set(const std::string& key, Value value) {
    Entry entry;
    entry.text = std::holds_alternative<std::string>(value);
    entry.cached = value;
    index_[key] = std::move(entry);
    dropSuperseded(key);
    pending_.push_back({Change::Kind::Set, key, {}, std::move(value)});
}

void SqliteStore::remove(const std::string& key) {
    if (index_.erase(key) == 0) return;
    dropSuperseded(key);
    pending_.push_back({Change::Kind::Remove, key, {}, {}});
}

void SqliteStore::dropSuperseded(const std::string& key) {
    // A new value for a key makes its earlier writes since the last move of that key
    // pointless; dropping them also lets a refused photo be replaced by one that fits.
    for (auto i = pending_.size(); i-- > 0;) {
        const Change& change = pending_[i];
        if (change.kind == Change::Kind::Clear) return;
        if (change.kind == Change::Kind::Rename && (change.key == key || change.to == key)) return;
        if (change.key == key) pending_.erase(pending_.begin() + std::ptrdiff_t(i));
    }
}

void SqliteStore::rename(const std::string& from, const std::string& to) {
    auto it = index_.find(from);
    if (it == index_.end() || from == to) return;
    Entry moved = std::move(it->second);
    index_.erase(it);
    index_[to] = std::move(moved);
    pending_.push_back({Change::Kind::Rename, from, to, {}});
}

void SqliteStore::clear() {
    index_.clear();
    pending_.clear();
    pending_.push_back({Change::Kind::Clear, {}, {}, {}});
}

std::vector<std::string> SqliteStore::keys() const {
    std::vector<std::string> out;
    out.reserve(index_.size());
    for (const auto& [key, entry] : index_) out.push_back(key);
    return out;
}

bool SqliteStore::flush() {
    return commit() == FlushResult::Stored;
}

KeyValueStore::FlushResult SqliteStore::commit() {
    const bool wrote = !pending_.empty();
    const FlushResult written = writeToFile();
    // Nobody waits for this copy: whoever must know uses commitThen.
    if (written == FlushResult::Stored && wrote && options_.makeDurable)
        options_.makeDurable([path = path_](FlushResult copied) {
            if (copied != FlushResult::Stored)
                log::warn(log::Category::Store,
                          "the local store " + path + " could not be copied to storage");
        });
    return written;
}

void SqliteStore::commitThen(CommitDone done) {
    const bool wrote = !pending_.empty();
    const FlushResult written = writeToFile();
    if (written != FlushResult::Stored || !wrote || !options_.makeDurable) {
        done(written);
        return;
    }
    options_.makeDurable(std::move(done));
}

KeyValueStore::FlushResult SqliteStore::writeToFile() {
    if (db_ == nullptr) return FlushResult::CannotWrite;
    if (pending_.empty()) return FlushResult::Stored;
    if (const int rc = writePending(); rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // A full disk, or the size limit of the store, is the one refusal that deleting
        // something can cure; every other one (read-only, no folder, a file that stays
        // locked) is the folder's.
        return (rc & 0xff) == SQLITE_FULL ? FlushResult::NoRoom : FlushResult::CannotWrite;
    }
    pending_.clear();
    // Everything is in the file now under its own key; long texts need not stay in memory.
    for (auto& [key, entry] : index_) {
        entry.fileKey = key;
        if (entry.text && entry.cached && textSize(*entry.cached) > options_.cacheTextBytes)
            entry.cached.reset();
    }
    return FlushResult::Stored;
}

void SqliteStore::revert() {
    pending_.clear();
    index_.clear();
    if (db_ != nullptr && loadIndex() != OpenResult::Ok) index_.clear();
}

int SqliteStore::writePending() {
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return rc;
    // The first error of a statement, kept for the caller: it tells a full disk from a
    // folder that cannot be written.
    int failure = SQLITE_OK;
    auto run = [&failure](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE && failure == SQLITE_OK) failure = rc;
        return rc == SQLITE_DONE;
    };
    auto bindKey = [](sqlite3_stmt* stmt, int index, const std::string& key) {
        sqlite3_bind_text(stmt, index, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    };
    for (const Change& change : pending_) {
        switch (change.kind) {
        case Change::Kind::Clear:
            if (!run(eraseAll_)) return failure;
            break;
        case Change::Kind::Remove:
            bindKey(erase_, 1, change.key);
            if (!run(erase_)) return failure;
            break;
        case Change::Kind::Rename:
            bindKey(erase_, 1, change.to);
            if (!run(erase_)) return failure;
            bindKey(moveRow_, 1, change.key);
            bindKey(moveRow_, 2, change.to);
            if (!run(moveRow_)) return failure;
            break;
        case Change::Kind::Set: {
            bindKey(upsert_, 1, change.key);
            if (const auto* text = std::get_if<std::string>(&change.value)) {
                sqlite3_bind_int(upsert_, 2, TextType);
                sqlite3_bind_int64(upsert_, 3, static_cast<sqlite3_int64>(text->size()));
                if (text->size() > kInlineTextBytes) {
                    // A key that already has a long text gets the new one in the same row, so
                    // its pages are overwritten rather than freed and allocated again.
                    bindKey(rewriteBlob_, 1, change.key);
                    sqlite3_bind_text64(rewriteBlob_, 2, text->data(), text->size(),
                                        SQLITE_STATIC, SQLITE_UTF8);
                    if (!run(rewriteBlob_)) return failure;
                    if (sqlite3_changes(db_) > 0) {
                        sqlite3_reset(upsert_);
                        sqlite3_clear_bindings(upsert_);
                        bindKey(resize_, 1, change.key);
                        sqlite3_bind_int64(resize_, 2, static_cast<sqlite3_int64>(text->size()));
                        if (!run(resize_)) return failure;
                        break;
                    }
                    sqlite3_bind_text64(insertBlob_, 1, text->data(), text->size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                    if (!run(insertBlob_)) return failure;
                    sqlite3_bind_null(upsert_, 4);
                    sqlite3_bind_int64(upsert_, 5, sqlite3_last_insert_rowid(db_));
                } else {
                    sqlite3_bind_text64(upsert_, 4, text->data(), text->size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                    sqlite3_bind_null(upsert_, 5);
                }
            } else {
                sqlite3_bind_int(upsert_, 2, NumberType);
                sqlite3_bind_int64(upsert_, 3, 0);
                sqlite3_bind_double(upsert_, 4, std::get<double>(change.value));
                sqlite3_bind_null(upsert_, 5);
            }
            if (!run(upsert_)) return failure;
            break;
        }
        }
    }
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace platform
