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

// Drop a long text when its row goes or points elsewhere.
constexpr const char* kTriggers =
    "CREATE TRIGGER IF NOT EXISTS kv_drop_blob AFTER DELETE ON kv"
    " WHEN old.blob IS NOT NULL"
    " BEGIN DELETE FROM blobs WHERE id = old.blob; END;"
    "CREATE TRIGGER IF NOT EXISTS kv_replace_blob AFTER UPDATE OF blob"
    " ON kv WHEN old.blob IS NOT NULL AND old.blob IS NOT new.blob"
    " BEGIN DELETE FROM blobs WHERE id = old.blob; END;";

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

// A prefix that can number a series: "Favourite3" + 4 would read as "Favourite" + 34.
bool seriesPrefix(std::string_view prefix) {
    return !prefix.empty() && !(prefix.back() >= '0' && prefix.back() <= '9');
}

// A key as a prefix that can number a series and a number written plainly (no sign, no
// leading zero, at most nine digits), as "Favourite" + 12; nothing for any other key.
std::optional<std::pair<std::string_view, int>> seriesKey(std::string_view key) {
    size_t digits = key.size();
    while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9')
        --digits;
    const size_t count = key.size() - digits;
    if (digits == 0 || count == 0 || count > 9 || key[digits] == '0') return std::nullopt;
    int n = 0;
    for (size_t i = digits; i < key.size(); ++i)
        n = n * 10 + (key[i] - '0');
    return std::pair{key.substr(0, digits), n};
}

// The first member at or after number n.
template <typename Members> auto memberAt(Members& members, int n) {
    return std::lower_bound(members.begin(), members.end(), n,
                            [](const auto& member, int number) { return member.number < number; });
}

// Runs a statement that returns no rows and makes it ready for the next use; SQLITE_OK when
// it ran, else its error.
int step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A series row: each (number, row) pair as two LEB128 numbers, in ascending number: the step
// from the number before, and the difference from the row before (zigzag, as it may be
// negative). Numbers without gaps and rows made one after the other take a byte each, so a
// thousand favourites fit in one page of the file.
void putNumber(std::string& out, uint64_t n) {
    while (n >= 0x80) {
        out += char((n & 0x7f) | 0x80);
        n >>= 7;
    }
    out += char(n);
}

std::string encodeSeries(const std::vector<std::pair<int, int64_t>>& pairs) {
    std::string out;
    out.reserve(pairs.size() * 3);
    int number = 0;
    int64_t row = 0;
    for (const auto& [n, r] : pairs) {
        putNumber(out, uint64_t(n - number));
        const uint64_t step = uint64_t(r) - uint64_t(row);
        putNumber(out, (step << 1) ^ (int64_t(step) < 0 ? ~uint64_t(0) : 0));
        number = n;
        row = r;
    }
    return out;
}

// Nothing when the bytes are not such pairs, or the numbers do not ascend.
std::optional<std::vector<std::pair<int, int64_t>>> decodeSeries(const unsigned char* bytes,
                                                                 size_t size) {
    std::vector<std::pair<int, int64_t>> out;
    size_t at = 0;
    auto next = [&]() -> std::optional<uint64_t> {
        uint64_t n = 0;
        for (int shift = 0; at < size && shift < 64; shift += 7) {
            const unsigned char b = bytes[at++];
            n |= uint64_t(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return n;
        }
        return std::nullopt;
    };
    int64_t number = 0, row = 0;
    while (at < size) {
        const auto step = next(), rowStep = next();
        if (!step || !rowStep || *step == 0 || *step > uint64_t(999999999 - number))
            return std::nullopt;
        number += int64_t(*step);
        row = int64_t(uint64_t(row) + ((*rowStep >> 1) ^ (0 - (*rowStep & 1))));
        if (row < 1) return std::nullopt;
        out.emplace_back(int(number), row);
    }
    return out;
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
        forgetAll();
    }
    return result;
}

void SqliteStore::forgetAll() {
    index_.clear();
    rows_.clear();
    series_.clear();
    unmoved_.clear();
    for (const auto& prefix : options_.numberedPrefixes)
        if (seriesPrefix(prefix)) series_[prefix];
}

SqliteStore::OpenResult SqliteStore::tryOpen() {
    closeDatabase();
    forgetAll();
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
    // table has no index: the store knows every key's row and addresses rows by number. The
    // table of series (made by migrate()) holds the numbers of the keys of each numbered
    // prefix. The triggers drop a text when its key goes or points elsewhere.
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
    // A file of the first layout keeps its key index until it is rewritten; one of the
    // second has no table of series.
    {
        sqlite3_stmt* indexes = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_index_list('kv')", -1, &indexes,
                               nullptr) != SQLITE_OK)
            return OpenResult::Unreadable;
        keyIndex_ = sqlite3_step(indexes) == SQLITE_ROW;
        sqlite3_finalize(indexes);
    }
    // Asked of the schema SQLite has read already, which costs no statement.
    seriesTable_ = sqlite3_table_column_metadata(db_, "main", "series", nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!options_.readOnly && !keyIndex_) {
        if (int rc = sqlite3_exec(db_, kTriggers, nullptr, nullptr, nullptr); rc != SQLITE_OK)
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
        // The rows of series, whose key is bytes, never compare equal to a text.
        {&shift_, "UPDATE kv SET key = ?1 || (CAST(substr(key, ?2) AS INTEGER) + ?3)"
                  " WHERE substr(key, 1, ?2 - 1) = ?1 AND substr(key, ?2) GLOB '[1-9]*'"
                  " AND NOT substr(key, ?2) GLOB '*[^0-9]*'"
                  " AND CAST(substr(key, ?2) AS INTEGER) BETWEEN ?4 AND ?5"},
        // Every key from ?6 (inclusive) to ?7 (exclusive), which the store knows to be the
        // prefix ?1 and a number written plainly, whose number lies in [?4, ?5] moves by ?3.
        // Plain comparisons of the key find them: the one conversion per key is its number.
        // Bytes sort after every text, so no row of a series is among them.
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
    if (const OpenResult loaded = loadIndex(); loaded != OpenResult::Ok) return loaded;
    migrate_ = !options_.readOnly && (keyIndex_ || !seriesTable_ || !unmoved_.empty());
    // A file that cannot be rewritten now (another connection holds it) is still read as it
    // is, and the first flush rewrites it.
    if (migrate_)
        if (const int rc = runMigration(); rc != SQLITE_OK)
            log::warn(log::Category::Store,
                      "the local store " + path_ +
                          " keeps its earlier layout for now: " + sqlite3_errstr(rc));
    return OpenResult::Ok;
}

SqliteStore::OpenResult SqliteStore::loadIndex() {
    // Which row is which number of which series, from the rows of the series.
    std::unordered_map<int64_t, std::pair<Series*, int>> owners;
    if (seriesTable_) {
        sqlite3_stmt* list = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT prefix, members FROM series", -1, &list, nullptr) !=
            SQLITE_OK)
            return OpenResult::Unreadable;
        int rc;
        while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
            const std::string prefix(text ? text : "", size_t(sqlite3_column_bytes(list, 0)));
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(list, 1));
            auto pairs = decodeSeries(bytes, size_t(sqlite3_column_bytes(list, 1)));
            if (!pairs || !seriesPrefix(prefix)) {
                sqlite3_finalize(list);
                return OpenResult::Unreadable;
            }
            Series& series = series_[prefix];
            series.stored = std::move(*pairs);
            for (const auto& [n, row] : series.stored)
                owners.emplace(row, std::pair{&series, n});
        }
        sqlite3_finalize(list);
        if (classify(rc) != OpenResult::Ok) return classify(rc);
    }
    sqlite3_stmt* list = nullptr;
    // Numbers and short texts sit in the key table itself; the long ones stay where they are
    // until asked for, so opening reads no photo.
    const char* sql = "SELECT key, type, value, rowid FROM kv";
    if (sqlite3_prepare_v2(db_, sql, -1, &list, nullptr) != SQLITE_OK) {
        return OpenResult::Unreadable;
    }
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        Entry entry;
        entry.text = sqlite3_column_int(list, 1) == TextType;
        entry.row = sqlite3_column_int64(list, 3);
        if (!entry.text) {
            entry.cached = sqlite3_column_double(list, 2);
        } else if (sqlite3_column_type(list, 2) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, 2));
            entry.cached =
                std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(list, 2)));
        }
        if (const auto owner = owners.find(entry.row); owner != owners.end()) {
            owner->second.first->members.push_back({owner->second.second, std::move(entry)});
            continue;
        }
        // The row of a series that no series names holds no key. (Asked of the column
        // rather than by typeof() in the query, which costs a fifth of the opening.)
        if (sqlite3_column_type(list, 0) == SQLITE_BLOB) continue;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(list, 0)));
        if (const auto [series, n] = memberOf(key); series != nullptr) {
            // A key of a series still in its own row, from a file of an earlier layout: it
            // counts unless its series names that number already.
            const auto named =
                std::lower_bound(series->stored.begin(), series->stored.end(), n,
                                 [](const auto& pair, int number) { return pair.first < number; });
            if (named != series->stored.end() && named->first == n) continue;
            unmoved_.emplace_back(std::move(key), entry.row);
            series->members.push_back({n, std::move(entry)});
            continue;
        }
        rows_[key] = entry.row;
        index_.emplace(std::move(key), std::move(entry));
    }
    sqlite3_finalize(list);
    for (auto& [prefix, series] : series_) {
        auto& members = series.members;
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.number < b.number; });
        // Two rows of one number (only an earlier layout could hold them): the first stays.
        members.erase(
            std::unique(members.begin(), members.end(),
                        [](const Member& a, const Member& b) { return a.number == b.number; }),
            members.end());
    }
    return classify(rc);
}

int SqliteStore::runMigration() {
    // What the series hold in the file once the keys still in their own rows are in them: the
    // file's numbering, whatever has changed in memory since the opening.
    std::map<std::string_view, std::pair<Series*, std::vector<std::pair<int, int64_t>>>> moved;
    for (const auto& [key, row] : unmoved_) {
        const auto numbered = seriesKey(key);
        Series* series = memberOf(key).first;
        moved.try_emplace(numbered->first, series, series->stored)
            .first->second.second.emplace_back(numbered->second, row);
    }
    for (auto& [prefix, series] : moved)
        std::sort(series.second.begin(), series.second.end());
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return rc;
    int rc = migrate();
    for (auto it = moved.begin(); rc == SQLITE_OK && it != moved.end(); ++it)
        rc = writeSeriesRow(it->first, it->second.second);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    for (auto& [prefix, series] : moved)
        series.first->stored = std::move(series.second);
    unmoved_.clear();
    keyIndex_ = false;
    seriesTable_ = true;
    migrate_ = false;
    return SQLITE_OK;
}

int SqliteStore::migrate() {
    if (keyIndex_) {
        // The key table of the first layout is copied into one without the index, every row
        // keeping its number; the photos' table is not touched.
        const char* rewrite = "DROP TRIGGER IF EXISTS kv_drop_blob;"
                              "DROP TRIGGER IF EXISTS kv_replace_blob;"
                              "ALTER TABLE kv RENAME TO kv_keyed;"
                              "CREATE TABLE kv ("
                              " key TEXT NOT NULL,"
                              " type INTEGER NOT NULL,"
                              " size INTEGER NOT NULL,"
                              " value,"
                              " blob INTEGER);"
                              "INSERT INTO kv (rowid, key, type, size, value, blob)"
                              " SELECT rowid, key, type, size, value, blob FROM kv_keyed;"
                              "DROP TABLE kv_keyed;";
        if (int rc = sqlite3_exec(db_, rewrite, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return rc;
    }
    const char* seriesTable = "CREATE TABLE IF NOT EXISTS series ("
                              " prefix TEXT PRIMARY KEY NOT NULL,"
                              " members BLOB NOT NULL);";
    for (const char* sql : {seriesTable, kTriggers})
        if (int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
    // The keys found in their own rows leave them: the rows' keys become their prefix as
    // bytes, and the series' rows (written by the caller) name their numbers.
    for (const auto& [key, row] : unmoved_) {
        const std::string_view prefix = seriesKey(key)->first;
        sqlite3_bind_int64(moveRow_, 1, row);
        sqlite3_bind_blob(moveRow_, 2, prefix.data(), int(prefix.size()), SQLITE_STATIC);
        if (int rc = step(moveRow_); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int SqliteStore::writeSeriesRow(std::string_view prefix,
                                const std::vector<std::pair<int, int64_t>>& pairs) {
    if (updateSeries_ == nullptr) {
        for (const auto& [stmt, sql] :
             {std::pair{&updateSeries_, "UPDATE series SET members = ?2 WHERE prefix = ?1"},
              std::pair{&insertSeries_, "INSERT INTO series (prefix, members) VALUES (?1, ?2)"}})
            if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                rc != SQLITE_OK)
                return rc;
    }
    const std::string bytes = encodeSeries(pairs);
    for (sqlite3_stmt* stmt : {updateSeries_, insertSeries_}) {
        sqlite3_bind_text(stmt, 1, prefix.data(), int(prefix.size()), SQLITE_STATIC);
        sqlite3_bind_blob(stmt, 2, bytes.data(), int(bytes.size()), SQLITE_STATIC);
        if (int rc = step(stmt); rc != SQLITE_OK) return rc;
        if (sqlite3_changes(db_) > 0) return SQLITE_OK;
    }
    return SQLITE_OK;
}

void SqliteStore::reloadRows() {
    rows_.clear();
    sqlite3_stmt* list = nullptr;
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_, "SELECT key, rowid FROM kv", -1, &list, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(list) == SQLITE_ROW) {
        // The rows of series hold bytes for their key.
        if (sqlite3_column_type(list, 0) == SQLITE_BLOB) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        std::string text(key ? key : "", size_t(sqlite3_column_bytes(list, 0)));
        // A key of a series still in its own row is not an ordinary one.
        if (memberOf(text).first == nullptr) rows_[std::move(text)] = sqlite3_column_int64(list, 1);
    }
    sqlite3_finalize(list);
}

void SqliteStore::closeDatabase() {
    for (sqlite3_stmt** stmt : {&update_, &insert_, &shift_, &renumber_, &renumberAll_,
                                &insertBlob_, &rewriteBlob_, &resize_, &erase_, &eraseAll_,
                                &moveRow_, &select_, &blobOf_, &updateSeries_, &insertSeries_}) {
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

std::pair<SqliteStore::Series*, int> SqliteStore::memberOf(std::string_view key) {
    const auto [series, n] = std::as_const(*this).memberOf(key);
    return {const_cast<Series*>(series), n};
}

std::pair<const SqliteStore::Series*, int> SqliteStore::memberOf(std::string_view key) const {
    if (series_.empty()) return {nullptr, 0};
    const auto numbered = seriesKey(key);
    if (!numbered) return {nullptr, 0};
    const auto it = series_.find(numbered->first);
    if (it == series_.end()) return {nullptr, 0};
    return {&it->second, numbered->second};
}

const SqliteStore::Entry* SqliteStore::find(const std::string& key) const {
    if (const auto [series, n] = memberOf(key); series != nullptr) {
        const auto it = memberAt(series->members, n);
        return it != series->members.end() && it->number == n ? &it->entry : nullptr;
    }
    const auto it = index_.find(key);
    return it != index_.end() ? &it->second : nullptr;
}

bool SqliteStore::has(const std::string& key) const {
    return find(key) != nullptr;
}

std::optional<KeyValueStore::Type> SqliteStore::typeOf(const std::string& key) const {
    const Entry* entry = find(key);
    if (entry == nullptr) return std::nullopt;
    return entry->text ? Type::Text : Type::Number;
}

std::optional<KeyValueStore::Value> SqliteStore::get(const std::string& key) const {
    const Entry* entry = find(key);
    if (entry == nullptr) return std::nullopt;
    if (entry->cached) return entry->cached;
    return readFromFile(entry->row);
}

std::optional<std::string> SqliteStore::getTextPrefix(const std::string& key, size_t bytes) const {
    const Entry* entry = find(key);
    if (entry == nullptr || !entry->text) return std::nullopt;
    if (entry->cached) {
        std::string text = std::get<std::string>(*entry->cached);
        if (text.size() > bytes) text.resize(bytes);
        return text;
    }
    if (blobOf_ == nullptr) return std::nullopt;
    const int64_t row = entry->row;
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
    if (const auto [series, n] = memberOf(key); series != nullptr) {
        // A member keeps its row, whose value the flush overwrites in place.
        auto it = memberAt(series->members, n);
        if (it == series->members.end() || it->number != n)
            it = series->members.insert(it, Member{n, {}, false});
        it->entry.text = std::holds_alternative<std::string>(value);
        it->entry.cached = std::move(value);
        it->written = false;
        series->changed = true;
        return;
    }
    Entry entry;
    entry.text = std::holds_alternative<std::string>(value);
    entry.cached = value;
    index_[key] = std::move(entry);
    dropSuperseded(key);
    pending_.push_back({Change::Kind::Set, key, {}, std::move(value)});
}

void SqliteStore::drop(Series& series, std::vector<Member>::iterator member) {
    if (member->entry.row != 0) series.dropped.push_back(member->entry.row);
    series.members.erase(member);
    series.changed = true;
}

void SqliteStore::remove(const std::string& key) {
    if (const auto [series, n] = memberOf(key); series != nullptr) {
        const auto it = memberAt(series->members, n);
        if (it != series->members.end() && it->number == n) drop(*series, it);
        return;
    }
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
    const auto [series, n] = memberOf(from);
    const auto [toSeries, m] = memberOf(to);
    if (series != nullptr && series == toSeries) {
        // Within a series the entry moves to its new number with its row.
        auto& members = series->members;
        const auto it = memberAt(members, n);
        if (it == members.end() || it->number != n || n == m) return;
        Member moved = std::move(*it);
        moved.number = m;
        members.erase(it);
        auto at = memberAt(members, m);
        if (at != members.end() && at->number == m) {
            if (at->entry.row != 0) series->dropped.push_back(at->entry.row);
            *at = std::move(moved);
        } else {
            members.insert(at, std::move(moved));
        }
        series->changed = true;
        return;
    }
    if (series != nullptr || toSeries != nullptr) {
        // Between a series and an ordinary key, or two series, the value is copied: rows
        // never pass from one to the other, so each flush can write them apart.
        KeyValueStore::rename(from, to);
        return;
    }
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
    if (const auto it = series_.find(prefix);
        it != series_.end() && int64_t(last) + by <= 999999999) {
        // A pass over the numbers: those in the range move, and what they land on outside
        // it goes; both parts stay in order, so one merge puts them together again.
        Series& series = it->second;
        auto& members = series.members;
        const auto begin = memberAt(members, first), end = memberAt(members, last + 1);
        if (begin == end) return;
        series.changed = true;
        for (auto member = begin; member != end; ++member)
            member->number += by;
        // The common renumbering after a delete moves the numbers into a gap: the order
        // holds and nothing is landed on, so the numbers were all there was to change.
        if ((begin == members.begin() || std::prev(begin)->number < begin->number) &&
            (end == members.end() || std::prev(end)->number < end->number))
            return;
        std::vector<Member> moved(std::make_move_iterator(begin), std::make_move_iterator(end));
        members.erase(begin, end);
        std::vector<Member> merged;
        merged.reserve(members.size() + moved.size());
        auto stay = members.begin();
        for (Member& member : moved) {
            for (; stay != members.end() && stay->number <= member.number; ++stay) {
                if (stay->number != member.number)
                    merged.push_back(std::move(*stay));
                else if (stay->entry.row != 0)
                    series.dropped.push_back(stay->entry.row);
            }
            merged.push_back(std::move(member));
        }
        std::move(stay, members.end(), std::back_inserter(merged));
        members = std::move(merged);
        return;
    }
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
    const size_t ordinary = out.size();
    for (const auto& [name, series] : series_) {
        // Every key of the series begins with `prefix`, or those whose number begins with
        // the digits that `prefix` has past the series' own, or none.
        std::string_view digits;
        if (name.size() < prefix.size()) {
            if (prefix.compare(0, name.size(), name) != 0) continue;
            digits = std::string_view(prefix).substr(name.size());
            if (!std::all_of(digits.begin(), digits.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                continue;
        } else if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        for (const Member& member : series.members) {
            std::string key = name + std::to_string(member.number);
            if (key.compare(name.size(), digits.size(), digits) == 0)
                out.emplace_back(std::move(key), member.entry.text ? Type::Text : Type::Number);
        }
    }
    if (out.size() > ordinary) std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<int, KeyValueStore::Type>>
SqliteStore::numbersWithPrefix(const std::string& prefix) const {
    const auto it = series_.find(prefix);
    if (it == series_.end()) return KeyValueStore::numbersWithPrefix(prefix);
    std::vector<std::pair<int, Type>> out;
    out.reserve(it->second.members.size());
    for (const Member& member : it->second.members)
        out.emplace_back(member.number, member.entry.text ? Type::Text : Type::Number);
    return out;
}

void SqliteStore::clear() {
    index_.clear();
    for (auto& [prefix, series] : series_) {
        // The clear erases every row of the file.
        series.members.clear();
        series.dropped.clear();
        series.changed = true;
    }
    pending_.clear();
    pending_.push_back({Change::Kind::Clear, {}, {}, {}});
}

std::vector<std::string> SqliteStore::keys() const {
    std::vector<std::string> out;
    out.reserve(index_.size());
    for (const auto& [key, entry] : index_)
        out.push_back(key);
    const size_t ordinary = out.size();
    for (const auto& [prefix, series] : series_)
        for (const Member& member : series.members)
            out.push_back(prefix + std::to_string(member.number));
    if (out.size() > ordinary) std::sort(out.begin(), out.end());
    return out;
}

bool SqliteStore::hasPending() const {
    return !pending_.empty() || migrate_ ||
           std::any_of(series_.begin(), series_.end(),
                       [](const auto& entry) { return entry.second.changed; });
}

bool SqliteStore::flush() {
    return commit() == FlushResult::Stored;
}

KeyValueStore::FlushResult SqliteStore::commit() {
    const bool wrote = hasPending();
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
    const bool wrote = hasPending();
    const FlushResult written = writeToFile();
    if (written != FlushResult::Stored || !wrote || !options_.makeDurable) {
        done(written);
        return;
    }
    options_.makeDurable(std::move(done));
}

KeyValueStore::FlushResult SqliteStore::writeToFile() {
    if (db_ == nullptr) return FlushResult::CannotWrite;
    if (!hasPending()) return FlushResult::Stored;
    assignedRows_.clear();
    if (const int rc = writePending(); rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The rows are as before the flush; the changes stay pending.
        reloadRows();
        for (auto it = assignedRows_.rbegin(); it != assignedRows_.rend(); ++it)
            it->first->row = it->second;
        assignedRows_.clear();
        // A full disk, or the size limit of the store, is the one refusal that deleting
        // something can cure; every other one (read-only, no folder, a file that stays
        // locked) is the folder's.
        return (rc & 0xff) == SQLITE_FULL ? FlushResult::NoRoom : FlushResult::CannotWrite;
    }
    pending_.clear();
    assignedRows_.clear();
    // Everything is in the file now under its own key; long texts need not stay in memory. A
    // row keeps its number through renames, so only the values set since the last flush
    // need to learn theirs.
    const auto uncache = [this](Entry& entry) {
        if (entry.text && entry.cached && textSize(*entry.cached) > options_.cacheTextBytes)
            entry.cached.reset();
    };
    for (auto& [key, entry] : index_) {
        if (entry.row == 0) {
            const auto row = rows_.find(key);
            entry.row = row != rows_.end() ? row->second : 0;
        }
        uncache(entry);
    }
    for (auto& [prefix, series] : series_) {
        if (!series.changed) continue;
        series.stored.clear();
        series.dropped.clear();
        series.stored.reserve(series.members.size());
        for (Member& member : series.members) {
            series.stored.emplace_back(member.number, member.entry.row);
            member.written = true;
            uncache(member.entry);
        }
        series.changed = false;
    }
    return FlushResult::Stored;
}

void SqliteStore::revert() {
    pending_.clear();
    forgetAll();
    if (db_ != nullptr && loadIndex() != OpenResult::Ok) forgetAll();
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
    // A file of an earlier layout is rewritten first, in a transaction of its own: it changes
    // no value, so a crash between the two keeps the old values in the new layout.
    if (migrate_)
        if (const int rc = runMigration(); rc != SQLITE_OK) return rc;
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return rc;
    bool cleared = false;
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Change& change = pending_[i];
        switch (change.kind) {
        case Change::Kind::Clear:
            if (const int rc = step(eraseAll_); rc != SQLITE_OK) return rc;
            rows_.clear();
            cleared = true;
            break;
        case Change::Kind::Remove:
            if (auto row = rows_.find(change.key); row != rows_.end()) {
                sqlite3_bind_int64(erase_, 1, row->second);
                if (const int rc = step(erase_); rc != SQLITE_OK) return rc;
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
            const auto row = rows_.find(change.key);
            int64_t written = row != rows_.end() ? row->second : 0;
            if (const int rc = writeValue(written, change.key, false, change.value);
                rc != SQLITE_OK)
                return rc;
            if (row == rows_.end()) rows_[change.key] = written;
            break;
        }
        }
    }
    if (const int rc = writeSeries(cleared); rc != SQLITE_OK) return rc;
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

int SqliteStore::writeValue(int64_t& row, std::string_view key, bool seriesKey,
                            const Value& value) {
    const bool stored = row != 0;
    const auto* text = std::get_if<std::string>(&value);
    int64_t blob = 0;
    if (text && text->size() > kInlineTextBytes) {
        // A key that already has a long text gets the new one in the same row, so its pages
        // are overwritten rather than freed and allocated again.
        if (stored) {
            sqlite3_bind_int64(rewriteBlob_, 1, row);
            sqlite3_bind_text64(rewriteBlob_, 2, text->data(), text->size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            if (const int rc = step(rewriteBlob_); rc != SQLITE_OK) return rc;
            if (sqlite3_changes(db_) > 0) {
                sqlite3_bind_int64(resize_, 1, row);
                sqlite3_bind_int64(resize_, 2, static_cast<sqlite3_int64>(text->size()));
                return step(resize_);
            }
        }
        sqlite3_bind_text64(insertBlob_, 1, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int rc = step(insertBlob_); rc != SQLITE_OK) return rc;
        blob = sqlite3_last_insert_rowid(db_);
    }
    sqlite3_stmt* write = stored ? update_ : insert_;
    if (stored)
        sqlite3_bind_int64(write, 1, row);
    else if (seriesKey)
        sqlite3_bind_blob(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    else
        sqlite3_bind_text(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (text) {
        sqlite3_bind_int(write, 2, TextType);
        sqlite3_bind_int64(write, 3, static_cast<sqlite3_int64>(text->size()));
        if (blob != 0) {
            sqlite3_bind_null(write, 4);
            sqlite3_bind_int64(write, 5, blob);
        } else {
            sqlite3_bind_text64(write, 4, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_null(write, 5);
        }
    } else {
        sqlite3_bind_int(write, 2, NumberType);
        sqlite3_bind_int64(write, 3, 0);
        sqlite3_bind_double(write, 4, std::get<double>(value));
        sqlite3_bind_null(write, 5);
    }
    if (const int rc = step(write); rc != SQLITE_OK) return rc;
    if (!stored) row = sqlite3_last_insert_rowid(db_);
    return SQLITE_OK;
}

int SqliteStore::writeSeries(bool cleared) {
    for (auto& [prefix, series] : series_) {
        if (!series.changed) continue;
        // A clear of this flush has taken every row already.
        if (!cleared)
            for (const int64_t row : series.dropped) {
                sqlite3_bind_int64(erase_, 1, row);
                if (const int rc = step(erase_); rc != SQLITE_OK) return rc;
            }
        std::vector<std::pair<int, int64_t>> pairs;
        pairs.reserve(series.members.size());
        for (Member& member : series.members) {
            if (!member.written) {
                int64_t row = cleared ? 0 : member.entry.row;
                if (const int rc = writeValue(row, prefix, true, *member.entry.cached);
                    rc != SQLITE_OK)
                    return rc;
                if (row != member.entry.row) {
                    assignedRows_.emplace_back(&member.entry, member.entry.row);
                    member.entry.row = row;
                }
            }
            pairs.emplace_back(member.number, member.entry.row);
        }
        if (pairs == series.stored) continue;
        if (const int rc = writeSeriesRow(prefix, pairs); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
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
