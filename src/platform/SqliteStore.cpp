#include "platform/SqliteStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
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
        log::warn(log::Category::Store,
                  "the local store " + path_ + " cannot be opened; nothing of this run is kept");
}

SqliteStore::~SqliteStore() {
    closeDatabase();
}

SqliteStore::OpenResult SqliteStore::openDatabase() {
    const OpenResult result = tryOpen();
    if (result != OpenResult::Ok) {
        closeDatabase();
        index_.clear();
        rows_.clear();
    }
    return result;
}

SqliteStore::OpenResult SqliteStore::tryOpen() {
    closeDatabase();
    index_.clear();
    rows_.clear();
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
    // them, so renaming or listing keys never reads or rewrites a photo's pages. The key
    // table has no index: the store knows every key's row and addresses rows by number, so a
    // renumbering of a thousand keys rewrites their rows and no index besides. The triggers
    // drop a text when its key goes or points elsewhere.
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS kv ("
                        " key TEXT NOT NULL,"
                        " type INTEGER NOT NULL,"
                        " size INTEGER NOT NULL,"
                        " value,"
                        " blob INTEGER);"
                        "CREATE TABLE IF NOT EXISTS blobs (id INTEGER PRIMARY KEY, data);";
    if (int rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return classify(rc);
    }
    // A file of the first layout keeps its key index until it is rewritten.
    {
        sqlite3_stmt* indexes = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_index_list('kv')", -1, &indexes,
                               nullptr) != SQLITE_OK)
            return OpenResult::Unreadable;
        keyIndex_ = sqlite3_step(indexes) == SQLITE_ROW;
        sqlite3_finalize(indexes);
    }
    if (keyIndex_ && !options_.readOnly) keyIndex_ = !dropKeyIndex();
    if (!options_.readOnly) {
        const char* triggers = "CREATE TRIGGER IF NOT EXISTS kv_drop_blob AFTER DELETE ON kv"
                               " WHEN old.blob IS NOT NULL"
                               " BEGIN DELETE FROM blobs WHERE id = old.blob; END;"
                               "CREATE TRIGGER IF NOT EXISTS kv_replace_blob AFTER UPDATE OF blob"
                               " ON kv WHEN old.blob IS NOT NULL AND old.blob IS NOT new.blob"
                               " BEGIN DELETE FROM blobs WHERE id = old.blob; END;";
        if (int rc = sqlite3_exec(db_, triggers, nullptr, nullptr, nullptr); rc != SQLITE_OK)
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
        {&update_, "UPDATE kv SET type = ?2, size = ?3, value = ?4, blob = ?5 WHERE rowid = ?1"},
        {&insert_, "INSERT INTO kv (key, type, size, value, blob) VALUES (?1, ?2, ?3, ?4, ?5)"},
        // Every key of the prefix whose number (written plainly) lies in [?4, ?5] moves by ?3.
        {&shift_, "UPDATE kv SET key = ?1 || (CAST(substr(key, ?2) AS INTEGER) + ?3)"
                  " WHERE substr(key, 1, ?2 - 1) = ?1 AND substr(key, ?2) GLOB '[1-9]*'"
                  " AND NOT substr(key, ?2) GLOB '*[^0-9]*'"
                  " AND CAST(substr(key, ?2) AS INTEGER) BETWEEN ?4 AND ?5"},
        // Every key from ?6 (inclusive) to ?7 (exclusive), which the store knows to be the
        // prefix ?1 and a number written plainly, whose number lies in [?4, ?5] moves by ?3.
        // Plain comparisons of the key find them: the one conversion per key is its number.
        {&renumber_, "UPDATE kv SET key = ?1 || (CAST(substr(key, ?2) AS INTEGER) + ?3)"
                     " WHERE key >= ?6 AND key < ?7"
                     " AND CAST(substr(key, ?2) AS INTEGER) BETWEEN ?4 AND ?5"},
        {&renumberAll_, "UPDATE kv SET key = ?1 || (CAST(substr(key, ?2) AS INTEGER) + ?3)"
                        " WHERE key >= ?6 AND key < ?7"},
        {&insertBlob_, "INSERT INTO blobs (data) VALUES (?1)"},
        {&rewriteBlob_, "UPDATE blobs SET data = ?2 WHERE id ="
                        " (SELECT blob FROM kv WHERE rowid = ?1 AND type = 1)"},
        {&resize_, "UPDATE kv SET size = ?2 WHERE rowid = ?1"},
        {&erase_, "DELETE FROM kv WHERE rowid = ?1"},
        {&eraseAll_, "DELETE FROM kv"},
        {&moveRow_, "UPDATE kv SET key = ?2 WHERE rowid = ?1"},
        // Both columns rather than coalesce(), which would copy a whole photo once more.
        {&select_, "SELECT kv.type, kv.value, blobs.data FROM kv"
                   " LEFT JOIN blobs ON blobs.id = kv.blob WHERE kv.rowid = ?1"},
        {&blobOf_, "SELECT blob FROM kv WHERE rowid = ?1 AND type = 1"},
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
    const char* sql = "SELECT key, type, value, rowid FROM kv";
    if (sqlite3_prepare_v2(db_, sql, -1, &list, nullptr) != SQLITE_OK) {
        return OpenResult::Unreadable;
    }
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(list, 0)));
        Entry entry;
        entry.text = sqlite3_column_int(list, 1) == TextType;
        entry.row = sqlite3_column_int64(list, 3);
        rows_[key] = entry.row;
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

bool SqliteStore::dropKeyIndex() {
    // One transaction: a crash keeps the old layout whole. The photos' table is not touched.
    const char* rewrite = "BEGIN IMMEDIATE;"
                          "DROP TRIGGER IF EXISTS kv_drop_blob;"
                          "DROP TRIGGER IF EXISTS kv_replace_blob;"
                          "ALTER TABLE kv RENAME TO kv_keyed;"
                          "CREATE TABLE kv ("
                          " key TEXT NOT NULL,"
                          " type INTEGER NOT NULL,"
                          " size INTEGER NOT NULL,"
                          " value,"
                          " blob INTEGER);"
                          "INSERT INTO kv (key, type, size, value, blob)"
                          " SELECT key, type, size, value, blob FROM kv_keyed;"
                          "DROP TABLE kv_keyed;"
                          "COMMIT;";
    if (sqlite3_exec(db_, rewrite, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    log::warn(log::Category::Store,
              "the local store " + path_ + " keeps its first layout: " + sqlite3_errmsg(db_));
    return false;
}

void SqliteStore::reloadRows() {
    rows_.clear();
    sqlite3_stmt* list = nullptr;
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_, "SELECT key, rowid FROM kv", -1, &list, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(list) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        rows_[std::string(key ? key : "", size_t(sqlite3_column_bytes(list, 0)))] =
            sqlite3_column_int64(list, 1);
    }
    sqlite3_finalize(list);
}

void SqliteStore::closeDatabase() {
    for (sqlite3_stmt** stmt :
         {&update_, &insert_, &shift_, &renumber_, &renumberAll_, &insertBlob_, &rewriteBlob_,
          &resize_, &erase_, &eraseAll_, &moveRow_, &select_, &blobOf_}) {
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
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path_ + ".unreadable-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        log::warn(log::Category::Store,
                  "the local store " + path_ + " cannot be read, nor moved aside: " + ec.message());
        return;
    }
    movedAside_ = aside;
    log::warn(log::Category::Store, "the local store " + path_ +
                                        " could not be read; it was kept as " + aside +
                                        " and a new one was started");
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path_ + suffix, ignored))
            fs::rename(path_ + suffix, aside + suffix, ignored);
    }
}

bool SqliteStore::has(const std::string& key) const {
    return index_.contains(key);
}

std::optional<KeyValueStore::Type> SqliteStore::typeOf(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return it->second.text ? Type::Text : Type::Number;
}

std::optional<KeyValueStore::Value> SqliteStore::get(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    if (it->second.cached) return it->second.cached;
    return readFromFile(it->second.row);
}

std::optional<std::string> SqliteStore::getTextPrefix(const std::string& key, size_t bytes) const {
    auto it = index_.find(key);
    if (it == index_.end() || !it->second.text) return std::nullopt;
    if (it->second.cached) {
        std::string text = std::get<std::string>(*it->second.cached);
        if (text.size() > bytes) text.resize(bytes);
        return text;
    }
    if (blobOf_ == nullptr) return std::nullopt;
    const int64_t row = it->second.row;
    sqlite3_bind_int64(blobOf_, 1, row);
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
    auto value = readFromFile(row);
    if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    std::string text = std::get<std::string>(std::move(*value));
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

std::optional<KeyValueStore::Value> SqliteStore::readFromFile(int64_t row) const {
    if (select_ == nullptr || row == 0) return std::nullopt;
    sqlite3_bind_int64(select_, 1, row);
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
        if (change.kind == Change::Kind::Renumber && key.starts_with(change.key)) return;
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

namespace {

// The first key after every key that begins with `prefix` followed by a digit.
std::string pastDigits(const std::string& prefix) {
    return prefix + char('9' + 1);
}

// Whether `key` is `prefix` and a number written plainly (no sign, no leading zero) that
// fits in an int.
bool plainlyNumbered(std::string_view key, size_t prefix) {
    const size_t digits = key.size() - prefix;
    if (digits == 0 || digits > 9 || key[prefix] == '0') return false;
    return std::all_of(key.begin() + std::ptrdiff_t(prefix), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void SqliteStore::renumber(const std::string& prefix, int first, int last, int by) {
    if (by == 0 || first > last || first < 1 || first + by < 1) return;
    // The statement finds its keys by their bytes, from the prefix and "1" to the prefix and
    // the character after "9": every such key must be a plain number, or "Favourite3x" would
    // move as 3. Such keys are left to the renames. The prefix must not end in a digit, or
    // "Favourite1" + 2 would read as 12.
    const bool plain =
        !keyIndex_ && !prefix.empty() && !(prefix.back() >= '0' && prefix.back() <= '9') &&
        std::all_of(index_.lower_bound(prefix + '1'), index_.lower_bound(pastDigits(prefix)),
                    [&](const auto& entry) { return plainlyNumbered(entry.first, prefix.size()); });
    if (!plain) {
        KeyValueStore::renumber(prefix, first, last, by);
        return;
    }
    // The keys are taken out as they lie in the map and go back in their new order with a
    // hint, so a renumbering of a thousand keys searches the map hardly at all.
    const auto end = index_.lower_bound(pastDigits(prefix));
    std::vector<std::pair<int, decltype(index_)::node_type>> moved;
    size_t staying = 0;
    for (auto it = index_.lower_bound(prefix + '1'); it != end;) {
        const int n = std::stoi(it->first.substr(prefix.size()));
        auto next = std::next(it);
        if (n >= first && n <= last)
            moved.emplace_back(n + by, index_.extract(it));
        else
            ++staying;
        it = next;
    }
    if (moved.empty()) return;
    // What a moved key lands on outside the range is replaced; the removals reach the file
    // before the statement, so that it never makes a second row of one key.
    for (auto& [n, node] : moved) {
        node.key().resize(prefix.size());
        node.key() += std::to_string(n);
        if ((n < first || n > last) && index_.count(node.key())) {
            remove(node.key());
            --staying;
        }
    }
    std::sort(moved.begin(), moved.end(),
              [](const auto& a, const auto& b) { return a.second.key() < b.second.key(); });
    auto hint = index_.lower_bound(moved.front().second.key());
    for (auto& [n, node] : moved)
        hint = std::next(index_.insert(hint, std::move(node)));
    Change change{Change::Kind::Renumber, prefix, {}, {}};
    change.first = first;
    change.last = last;
    change.by = by;
    // The common renumbering after a delete moves every number of its prefix: the statement
    // then need not read the numbers to choose its keys.
    change.whole = staying == 0;
    pending_.push_back(std::move(change));
}

std::vector<std::pair<std::string, KeyValueStore::Type>>
SqliteStore::typesWithPrefix(const std::string& prefix) const {
    std::vector<std::pair<std::string, Type>> out;
    for (auto it = index_.lower_bound(prefix);
         it != index_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.emplace_back(it->first, it->second.text ? Type::Text : Type::Number);
    return out;
}

void SqliteStore::clear() {
    index_.clear();
    pending_.clear();
    pending_.push_back({Change::Kind::Clear, {}, {}, {}});
}

std::vector<std::string> SqliteStore::keys() const {
    std::vector<std::string> out;
    out.reserve(index_.size());
    for (const auto& [key, entry] : index_)
        out.push_back(key);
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
        // The rows are as before the flush; the changes stay pending.
        reloadRows();
        // A full disk, or the size limit of the store, is the one refusal that deleting
        // something can cure; every other one (read-only, no folder, a file that stays
        // locked) is the folder's.
        return (rc & 0xff) == SQLITE_FULL ? FlushResult::NoRoom : FlushResult::CannotWrite;
    }
    pending_.clear();
    // Everything is in the file now under its own key; long texts need not stay in memory. A
    // row keeps its number through renames, so only the values set since the last flush
    // need to learn theirs.
    for (auto& [key, entry] : index_) {
        if (entry.row == 0) {
            const auto row = rows_.find(key);
            entry.row = row != rows_.end() ? row->second : 0;
        }
        if (entry.text && entry.cached && textSize(*entry.cached) > options_.cacheTextBytes)
            entry.cached.reset();
    }
    return FlushResult::Stored;
}

void SqliteStore::revert() {
    pending_.clear();
    index_.clear();
    rows_.clear();
    if (db_ != nullptr && loadIndex() != OpenResult::Ok) index_.clear();
}

namespace {

// A key as a prefix that does not end in a digit and a number written plainly (no sign, no
// leading zero), as "Favourite" + 12; nothing for any other key.
std::optional<std::pair<std::string_view, long long>> numbered(std::string_view key) {
    size_t digits = key.size();
    while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9')
        --digits;
    const size_t count = key.size() - digits;
    if (digits == 0 || count == 0 || count > 9 || key[digits] == '0') return std::nullopt;
    long long n = 0;
    for (size_t i = digits; i < key.size(); ++i)
        n = n * 10 + (key[i] - '0');
    return std::pair{key.substr(0, digits), n};
}

} // namespace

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
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Change& change = pending_[i];
        switch (change.kind) {
        case Change::Kind::Clear:
            if (!run(eraseAll_)) return failure;
            rows_.clear();
            break;
        case Change::Kind::Remove:
            if (auto row = rows_.find(change.key); row != rows_.end()) {
                sqlite3_bind_int64(erase_, 1, row->second);
                if (!run(erase_)) return failure;
                rows_.erase(row);
            }
            break;
        case Change::Kind::Rename: {
            // The renames that follow one another go together.
            size_t last = i + 1;
            while (last < pending_.size() && pending_[last].kind == Change::Kind::Rename)
                ++last;
            if (const int rc = writeRenames(i, last); rc != SQLITE_OK) return rc;
            i = last - 1;
            break;
        }
        case Change::Kind::Renumber:
            if (const int rc = writeRenumber(change); rc != SQLITE_OK) return rc;
            break;
        case Change::Kind::Set: {
            auto row = rows_.find(change.key);
            const bool stored = row != rows_.end();
            sqlite3_stmt* write = stored ? update_ : insert_;
            if (stored)
                sqlite3_bind_int64(write, 1, row->second);
            else
                bindKey(write, 1, change.key);
            if (const auto* text = std::get_if<std::string>(&change.value)) {
                sqlite3_bind_int(write, 2, TextType);
                sqlite3_bind_int64(write, 3, static_cast<sqlite3_int64>(text->size()));
                if (text->size() > kInlineTextBytes) {
                    // A key that already has a long text gets the new one in the same row, so
                    // its pages are overwritten rather than freed and allocated again.
                    if (stored) {
                        sqlite3_bind_int64(rewriteBlob_, 1, row->second);
                        sqlite3_bind_text64(rewriteBlob_, 2, text->data(), text->size(),
                                            SQLITE_STATIC, SQLITE_UTF8);
                        if (!run(rewriteBlob_)) return failure;
                        if (sqlite3_changes(db_) > 0) {
                            sqlite3_reset(write);
                            sqlite3_clear_bindings(write);
                            sqlite3_bind_int64(resize_, 1, row->second);
                            sqlite3_bind_int64(resize_, 2,
                                               static_cast<sqlite3_int64>(text->size()));
                            if (!run(resize_)) return failure;
                            break;
                        }
                    }
                    sqlite3_bind_text64(insertBlob_, 1, text->data(), text->size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                    if (!run(insertBlob_)) return failure;
                    sqlite3_bind_null(write, 4);
                    sqlite3_bind_int64(write, 5, sqlite3_last_insert_rowid(db_));
                } else {
                    sqlite3_bind_text64(write, 4, text->data(), text->size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                    sqlite3_bind_null(write, 5);
                }
            } else {
                sqlite3_bind_int(write, 2, NumberType);
                sqlite3_bind_int64(write, 3, 0);
                sqlite3_bind_double(write, 4, std::get<double>(change.value));
                sqlite3_bind_null(write, 5);
            }
            if (!run(write)) return failure;
            if (!stored) rows_[change.key] = sqlite3_last_insert_rowid(db_);
            break;
        }
        }
    }
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

int SqliteStore::writeRenames(size_t first, size_t last) {
    int failure = SQLITE_OK;
    if (last - first > 1 && !keyIndex_ && writeRenamesAsShifts(first, last, failure))
        return SQLITE_OK;
    if (failure != SQLITE_OK) return failure;
    auto run = [&failure](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE && failure == SQLITE_OK) failure = rc;
        return rc == SQLITE_DONE;
    };
    for (size_t i = first; i < last; ++i) {
        const Change& change = pending_[i];
        auto from = rows_.find(change.key);
        if (from == rows_.end()) continue;
        // A row under the new key by now is replaced.
        if (auto to = rows_.find(change.to); to != rows_.end()) {
            sqlite3_bind_int64(erase_, 1, to->second);
            if (!run(erase_)) return failure;
            rows_.erase(to);
        }
        sqlite3_bind_int64(moveRow_, 1, from->second);
        sqlite3_bind_text(moveRow_, 2, change.to.data(), static_cast<int>(change.to.size()),
                          SQLITE_STATIC);
        if (!run(moveRow_)) return failure;
        const int64_t row = from->second;
        rows_.erase(from);
        rows_[change.to] = row;
    }
    return SQLITE_OK;
}

int SqliteStore::writeRenumber(const Change& change) {
    const std::string& prefix = change.key;
    std::vector<decltype(rows_)::node_type> moved;
    for (int n = change.first; n <= change.last; ++n) {
        auto node = rows_.extract(prefix + std::to_string(n));
        if (node.empty()) continue;
        node.key() = prefix + std::to_string(n + change.by);
        moved.push_back(std::move(node));
    }
    if (moved.empty()) return SQLITE_OK;
    // Its character count, which substr() counts in.
    const auto characters = std::count_if(prefix.begin(), prefix.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    });
    const std::string low = prefix + '1', high = pastDigits(prefix);
    sqlite3_stmt* stmt = change.whole ? renumberAll_ : renumber_;
    sqlite3_bind_text(stmt, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 2, static_cast<sqlite3_int64>(characters) + 1);
    sqlite3_bind_int(stmt, 3, change.by);
    if (!change.whole) {
        sqlite3_bind_int(stmt, 4, change.first);
        sqlite3_bind_int(stmt, 5, change.last);
    }
    sqlite3_bind_text(stmt, 6, low.data(), static_cast<int>(low.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 7, high.data(), static_cast<int>(high.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) return rc;
    // The file and the rows known here disagree: nothing of this flush is kept.
    if (size_t(sqlite3_changes(db_)) != moved.size()) return SQLITE_CORRUPT;
    for (auto& node : moved)
        rows_.insert(std::move(node));
    return SQLITE_OK;
}

bool SqliteStore::writeRenamesAsShifts(size_t first, size_t last, int& failure) {
    // Run together, the renames must do what they do one after the other: each moves a row
    // that was there before any of them ran and was not moved yet, onto a key that is free
    // by then (never there, or moved away by an earlier one), and no two land on one key.
    std::unordered_set<std::string_view> moved, landed;
    moved.reserve(last - first);
    landed.reserve(last - first);
    struct Group {
        long long low, high;
        size_t count = 0;
    };
    std::map<std::pair<std::string_view, long long>, Group> groups; // prefix, step
    for (size_t i = first; i < last; ++i) {
        const Change& change = pending_[i];
        if (!rows_.count(change.key) || moved.count(change.key) || landed.count(change.key))
            return false;
        if (landed.count(change.to) || (rows_.count(change.to) && !moved.count(change.to)))
            return false;
        moved.insert(change.key);
        landed.insert(change.to);
        const auto from = numbered(change.key), to = numbered(change.to);
        if (!from || !to || from->first != to->first) return false;
        auto [it, fresh] = groups.try_emplace({from->first, to->second - from->second},
                                              Group{from->second, from->second});
        Group& group = it->second;
        group.low = std::min(group.low, from->second);
        group.high = std::max(group.high, from->second);
        ++group.count;
    }
    // Each statement takes every key of its prefix with a number in its range, so those keys
    // must be exactly the ones the group moves; and one prefix has one group, so that no
    // statement finds the keys another has just made (keys of different prefixes never meet:
    // a prefix does not end in a digit).
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (std::next(it) != groups.end() && std::next(it)->first.first == it->first.first)
            return false;
    for (const auto& [key, group] : groups) {
        const std::string_view prefix = key.first;
        size_t inRange = 0;
        for (const auto& [stored, row] : rows_) {
            if (std::string_view(stored).substr(0, prefix.size()) != prefix) continue;
            const auto n = numbered(stored);
            if (n && n->first == prefix && n->second >= group.low && n->second <= group.high)
                ++inRange;
        }
        if (inRange != group.count) return false;
    }
    for (const auto& [key, group] : groups) {
        const std::string prefix(key.first);
        sqlite3_bind_text(shift_, 1, prefix.data(), static_cast<int>(prefix.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(shift_, 2, static_cast<sqlite3_int64>(prefix.size()) + 1);
        sqlite3_bind_int64(shift_, 3, key.second);
        sqlite3_bind_int64(shift_, 4, group.low);
        sqlite3_bind_int64(shift_, 5, group.high);
        const int rc = sqlite3_step(shift_);
        sqlite3_reset(shift_);
        sqlite3_clear_bindings(shift_);
        if (rc != SQLITE_DONE) {
            failure = rc;
            return false;
        }
        // The file and the rows known here disagree: nothing of this flush is kept.
        if (size_t(sqlite3_changes(db_)) != group.count) {
            failure = SQLITE_CORRUPT;
            return false;
        }
    }
    for (size_t i = first; i < last; ++i) {
        auto node = rows_.extract(pending_[i].key);
        node.key() = pending_[i].to;
        rows_.insert(std::move(node));
    }
    return true;
}

} // namespace platform
