#pragma once

#include "platform/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct SqliteStoreOptions {
    // The most the file may grow to; a flush that would pass it is refused like a full disk.
    // Zero leaves the size to the storage.
    int64_t maxBytes = 0;
    // Texts up to this size are kept in memory after opening; longer ones (the photos) are
    // read from the file when asked for, so a store of a thousand photos does not cost a
    // hundred megabytes of memory.
    size_t cacheTextBytes = 4096;
    // Opens the file for reading only, as the game finds it on a folder it may not write:
    // the values read as stored and every flush is refused.
    bool readOnly = false;
    // How long a flush waits for another connection that is writing the same file before
    // it gives up.
    int busyTimeoutMs = 2000;
    // Where the file is not yet durable when a commit has written it (the browser keeps its
    // files in memory until they are copied to IndexedDB), the copy: started after each
    // commit that wrote something, it calls its argument once, with Stored when the copy is
    // done or the cause of its refusal. Empty: a written commit is durable.
    std::function<void(KeyValueStore::CommitDone)> makeDurable;
    // Prefixes whose keys prefix + N (N written plainly) form a numbered series, as a list
    // that is renumbered as a whole: the file keeps such a series as one row of (number, row)
    // pairs beside rows that hold the values without their number, so renumbering a thousand
    // keys rewrites one small row. A prefix must not be empty nor end in a digit. Every key
    // keeps its meaning: "Favourite3" reads, lists and moves as any other key. A file that
    // already holds a series keeps it as one whatever this list says.
    std::vector<std::string> numberedPrefixes;
};

// The local store on SQLite, in WAL mode with synchronous NORMAL: a commit appends only what
// changed to the log, so storing one photo in a store of hundreds of them stays cheap.
// Changes are collected in memory and written in one transaction by flush(); a refused flush
// keeps them for the next one. A file that is not a readable database is renamed aside
// (never deleted) and a fresh store takes its place.
//
// The file: table `kv` holds a row per value (type, size, a number or short text, or the id
// of a long text in table `blobs`), without any index: the store knows every row's number.
// An ordinary key is the row's key text. The keys of a numbered series (see
// SqliteStoreOptions::numberedPrefixes) are not in their rows (whose key is the prefix as
// bytes, which no text comparison matches): table `series` holds one row per prefix with
// the (number, row) pairs of its keys, so a renumbering rewrites that row alone. Files of the
// two earlier layouts (every key in its row, with or without a key index) are rewritten into
// this one in one transaction when opened for writing, and read as they are when not.
class SqliteStore : public KeyValueStore {
  public:
    // Opens (or creates) the store `name` in the folder `dir`, creating the folder when needed.
    // When the folder cannot hold a database at all the store still works in memory, and every
    // flush reports the failure.
    SqliteStore(const std::string& dir, const std::string& name, SqliteStoreOptions options = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool has(const std::string& key) const override;
    std::optional<Type> typeOf(const std::string& key) const override;
    std::optional<Value> get(const std::string& key) const override;
    // Reads only the pages of the file that hold the first bytes.
    std::optional<std::string> getTextPrefix(const std::string& key, size_t bytes) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;
    // Renames the row, or moves the number within a series, leaving the value where it lies
    // in the file: cheap whatever its size. Between a series and an ordinary key, or two
    // series, the value is copied.
    void rename(const std::string& from, const std::string& to) override;
    // For a series, moves the numbers in memory and rewrites its one row at the next flush.
    // Else renames the rows in one statement at the next flush, when every key of the prefix
    // and a number is written plainly; else one by one as the default does.
    void renumber(const std::string& prefix, int first, int last, int by) override;
    void clear() override;
    std::vector<std::string> keys() const override;
    std::vector<std::pair<std::string, Type>>
    typesWithPrefix(const std::string& prefix) const override;
    // From the series of `prefix` itself when it is one, without making a key.
    std::vector<std::pair<int, Type>> numbersWithPrefix(const std::string& prefix) const override;
    [[nodiscard]] bool flush() override;
    [[nodiscard]] FlushResult commit() override;
    // Stored once makeDurable has finished; the refusals of the file at once.
    void commitThen(CommitDone done) override;
    // Drops the changes not yet stored and reads the keys again from the file; a store
    // that lives only in memory has nothing stored and is left empty.
    void revert() override;

    // The database file this store lives in.
    const std::string& path() const { return path_; }
    // Where an unreadable file found at opening was moved to; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // False when no database could be opened and the values live only in memory.
    bool persistent() const { return db_ != nullptr; }

  private:
    // How an attempt to open the file ended: a file that is not a database, or is damaged, is
    // moved aside; when the storage itself refuses, the file is left alone.
    enum class OpenResult { Ok, Unreadable, Unavailable };
    static OpenResult classify(int sqliteCode);

    struct Entry {
        bool text = false;
        // The value, for numbers and short texts, and for any value written since the last
        // flush; empty for a long text that stays in the file.
        std::optional<Value> cached;
        // The row that holds the value in the file, when it is there (0 when not): a rename
        // moves the entry at once and renames the row at the next flush, but the row keeps its
        // number.
        int64_t row = 0;
    };

    // One key of a numbered series.
    struct Member {
        int number = 0;
        Entry entry;
        // False while the value was set since the last flush: the flush writes it into the
        // entry's row, or into a new row when it has none.
        bool written = true;
    };

    // A numbered series: its keys as the game sees them, and its row in the file as the file
    // holds it, both in ascending number.
    struct Series {
        std::vector<Member> members;
        std::vector<std::pair<int, int64_t>> stored;
        // Rows of the file that a member held before it was removed or replaced: the next
        // flush erases them.
        std::vector<int64_t> dropped;
        // The members differ from what the file holds: the next flush writes the series row.
        bool changed = false;
    };

    // One change of an ordinary key waiting for the next flush, kept in the order the game
    // made them. The series keep no such list: a flush writes what they hold then.
    struct Change {
        enum class Kind { Set, Remove, Rename, Renumber, Clear };
        Kind kind;
        std::string key;                 // the prefix, for Renumber
        std::string to;                  // Rename only
        Value value;                     // Set only
        int first = 0, last = 0, by = 0; // Renumber only
        bool whole = false;              // Renumber: it moves every number of its prefix
    };

    [[nodiscard]] OpenResult openDatabase();
    [[nodiscard]] OpenResult tryOpen();
    [[nodiscard]] OpenResult loadIndex();
    // Brings the file's tables to the present layout within the open transaction: the key
    // index of the first layout goes, and the rows of the keys of a series still in their
    // own rows give up their keys.
    [[nodiscard]] int migrate();
    // That and the rows of the series that take those keys in, in a transaction of its own,
    // and what it changed known here once it is in. It changes no value: what changed since
    // the opening waits for the flush after it.
    [[nodiscard]] int runMigration();
    // Stores the (number, row) pairs of the series `prefix` as its row.
    [[nodiscard]] int writeSeriesRow(std::string_view prefix,
                                     const std::vector<std::pair<int, int64_t>>& pairs);
    // Reads which row holds which ordinary key from the file again, after a flush that did
    // not happen.
    void reloadRows();
    void closeDatabase();
    void moveAside();
    // Forgets every key and row, leaving the series of the options empty.
    void forgetAll();
    // Takes a member out of its series, keeping its row to be erased at the next flush.
    static void drop(Series& series, std::vector<Member>::iterator member);
    std::optional<Value> readFromFile(int64_t row) const;
    // The entry of a key, ordinary or of a series; null when there is no key.
    const Entry* find(const std::string& key) const;
    // The series a key belongs to, and its number there; a null series for an ordinary key.
    std::pair<Series*, int> memberOf(std::string_view key);
    std::pair<const Series*, int> memberOf(std::string_view key) const;
    // Whether anything waits for the next flush.
    bool hasPending() const;
    // SQLITE_OK when every pending change is written and committed, else the first error.
    [[nodiscard]] int writePending();
    // Writes `value` into the row `row`, or into a new row (under `key`, as bytes for a
    // member of a series) when `row` is 0; `row` then becomes the new row's number.
    [[nodiscard]] int writeValue(int64_t& row, std::string_view key, bool seriesKey,
                                 const Value& value);
    // Writes the series that changed: their new values, the rows they dropped gone, and
    // their rows of pairs. `cleared`: a clear of this flush has emptied the file.
    [[nodiscard]] int writeSeries(bool cleared);
    // Writes the renames pending_[first, last), and keeps rows_ up to date with them.
    [[nodiscard]] int writeRenames(size_t first, size_t last);
    // The same renames as one statement per group that moves the numbers of keys of one
    // prefix by the same step (a renumbering); false when they are not all of that kind.
    [[nodiscard]] bool writeRenamesAsShifts(size_t first, size_t last, int& failure);
    // Writes a renumbering, and keeps rows_ up to date with it.
    [[nodiscard]] int writeRenumber(const Change& change);
    // Writes the pending changes to the file; Stored (and nothing pending) when they are in.
    [[nodiscard]] FlushResult writeToFile();
    void dropSuperseded(const std::string& key);

    std::string path_;
    std::string movedAside_;
    SqliteStoreOptions options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* shift_ = nullptr;
    sqlite3_stmt* renumber_ = nullptr;
    sqlite3_stmt* renumberAll_ = nullptr;
    sqlite3_stmt* insertBlob_ = nullptr;
    sqlite3_stmt* rewriteBlob_ = nullptr;
    sqlite3_stmt* resize_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* moveRow_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* blobOf_ = nullptr;
    // Prepared once the file has its series table.
    sqlite3_stmt* updateSeries_ = nullptr;
    sqlite3_stmt* insertSeries_ = nullptr;

    std::map<std::string, Entry> index_; // every ordinary key as the game sees it
    // Every numbered series by its prefix.
    std::map<std::string, Series, std::less<>> series_;
    std::vector<Change> pending_; // changed since the last flush, in order
    // Every ordinary key as the file holds it, with its row; the statements address rows by
    // number, so renaming a key touches no index.
    std::unordered_map<std::string, int64_t> rows_;
    // The file still has its key index (it could not be rewritten): renames run one by one.
    bool keyIndex_ = false;
    // The file has its table of series.
    bool seriesTable_ = false;
    // The file is not in the present layout yet: the next flush rewrites it first.
    bool migrate_ = false;
    // Members whose rows still carry their key, found at opening: the rewrite moves them.
    std::vector<std::pair<std::string, int64_t>> unmoved_;
    // What the flush under way changed in the series' entries, undone when it is refused.
    std::vector<std::pair<Entry*, int64_t>> assignedRows_;
};

} // namespace platform
