#include "TempDir.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::KeyValueStore;
using platform::SqliteStore;
using platform::SqliteStoreOptions;

namespace {

// A text of the size of a stored photo, different for each seed so a mix-up shows.
std::string photoText(size_t bytes, char seed) {
    std::string text(bytes, 'A');
    for (size_t i = 0; i < bytes; ++i)
        text[i] = char('A' + (i * 7 + size_t(seed)) % 26);
    return text;
}

// The store as the game sees it: every key with its text or number, long texts included.
std::map<std::string, KeyValueStore::Value> contents(const KeyValueStore& store) {
    std::map<std::string, KeyValueStore::Value> out;
    for (const auto& key : store.keys())
        out.emplace(key, *store.get(key));
    return out;
}

class StoreFixture : public ::testing::Test {
  protected:
    std::unique_ptr<SqliteStore> open(SqliteStoreOptions options = {}) {
        if (options.numberedPrefixes.empty()) options.numberedPrefixes = numbered;
        return std::make_unique<SqliteStore>(dir.str(), "Mimblet", options);
    }
    std::filesystem::path file() const { return dir.path() / "Mimblet.sqlite"; }

    TempDir dir;
    // The prefixes the store keeps as numbered series.
    std::vector<std::string> numbered;
};

// How the store lays out numbered keys in its file: every key in a row of its own, or the
// keys of the numbered prefixes the tests use as series. Every behaviour is the same in both.
struct Layout {
    const char* name;
    std::vector<std::string> numbered;
};

const Layout layouts[] = {
    {"KeysInRows", {}},
    {"NumberedSeries", {"Favourite", "FavouriteLook", "F", "FL"}},
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class SqliteStoreTest : public StoreFixture, public ::testing::WithParamInterface<Layout> {
  protected:
    void SetUp() override { numbered = GetParam().numbered; }
};

INSTANTIATE_TEST_SUITE_P(Layouts, SqliteStoreTest, ::testing::ValuesIn(layouts),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(SqliteStoreTest, ValuesKeepTheirTypesAcrossReopening) {
    const std::string photo = photoText(133 * 1024, 3); // longer than what stays in memory
    const std::string withZero("a\0b", 3);
    {
        auto store = open();
        store->set("GameSound", 1.0);
        store->set("Negative", -0.25);
        store->set("DeviceIdentifier", std::string(64, 'f'));
        store->set("Favourite1", photo);
        store->set("Empty", std::string());
        store->set("Zero", withZero);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"DeviceIdentifier", "Empty", "Favourite1",
                                                       "GameSound", "Negative", "Zero"}));
    EXPECT_EQ(store->getNumber("GameSound"), 1.0);
    EXPECT_EQ(store->getNumber("Negative"), -0.25);
    EXPECT_EQ(store->getText("DeviceIdentifier"), std::string(64, 'f'));
    EXPECT_EQ(store->getText("Favourite1"), photo);
    EXPECT_EQ(store->getText("Empty"), std::string());
    EXPECT_EQ(store->getText("Zero"), withZero);
    // A number is not a text and a text is not a number, even an empty one.
    EXPECT_FALSE(store->getText("GameSound"));
    EXPECT_FALSE(store->getNumber("Empty"));
    EXPECT_FALSE(store->get("Missing"));
}

TEST_P(SqliteStoreTest, OverwriteChangesTypeAndRemoveAndClearLast) {
    {
        auto store = open();
        store->set("Favourite1", photoText(200000, 1));
        store->set("Favourite2", photoText(200000, 2));
        store->set("GameSoundFx", 1.0);
        ASSERT_TRUE(store->flush());
        // A favourite being deleted holds the number 0 for a moment.
        store->set("Favourite1", 0.0);
        store->remove("Favourite2");
        store->remove("NeverThere");
        EXPECT_FALSE(store->has("Favourite2"));
        EXPECT_EQ(store->getNumber("Favourite1"), 0.0);
        ASSERT_TRUE(store->flush());
    }
    {
        auto store = open();
        EXPECT_EQ(store->getNumber("Favourite1"), 0.0);
        EXPECT_FALSE(store->has("Favourite2"));
        EXPECT_TRUE(store->has("GameSoundFx"));
        store->clear();
        EXPECT_TRUE(store->keys().empty());
        // What is written after a clear survives it.
        store->set("GameSound", 0.0);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->keys(), std::vector<std::string>{"GameSound"});
    EXPECT_EQ(store->getNumber("GameSound"), 0.0);
}

TEST_P(SqliteStoreTest, ChangesWithoutFlushAreSeenInMemoryButNotAfterReopening) {
    const std::string kept = photoText(150000, 4);
    {
        auto store = open();
        store->set("Favourite1", kept);
        store->set("GameSound", 1.0);
        ASSERT_TRUE(store->flush());
        store->set("Favourite1", photoText(150000, 5));
        store->set("Favourite2", photoText(150000, 6));
        store->remove("GameSound");
        store->set("DeviceIdentifier", std::string("abc"));
        EXPECT_EQ(store->getText("Favourite2"), photoText(150000, 6));
        EXPECT_EQ(store->getText("Favourite1"), photoText(150000, 5));
    }
    auto store = open();
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"Favourite1", "GameSound"}));
    EXPECT_EQ(store->getText("Favourite1"), kept);
}

TEST_P(SqliteStoreTest, AClearThatWasNotFlushedLeavesTheFileAlone) {
    {
        auto store = open();
        store->set("GameSound", 1.0);
        ASSERT_TRUE(store->flush());
        store->clear();
    }
    EXPECT_EQ(open()->getNumber("GameSound"), 1.0);
}

TEST_P(SqliteStoreTest, RefusedFlushKeepsTheValuesAndTheNextFlushRetries) {
    SqliteStoreOptions small;
    small.maxBytes = 256 * 1024;
    auto store = open(small);
    store->set("GameSound", 1.0);
    ASSERT_TRUE(store->flush());

    const std::string big = photoText(1024 * 1024, 7);
    store->set("Favourite1", big);
    store->set("GameSound", 0.0);
    EXPECT_FALSE(store->flush());
    // Nothing of the refused flush reached the file, not even the small change...
    EXPECT_EQ(open()->getNumber("GameSound"), 1.0);
    EXPECT_FALSE(open()->has("Favourite1"));
    // ...and the game goes on with what it wrote.
    EXPECT_EQ(store->getText("Favourite1"), big);
    EXPECT_EQ(store->getNumber("GameSound"), 0.0);

    // Once the change fits, the next flush writes everything still pending.
    store->set("Favourite1", std::string("small"));
    EXPECT_TRUE(store->flush());
    auto reopened = open();
    EXPECT_EQ(reopened->getText("Favourite1"), "small");
    EXPECT_EQ(reopened->getNumber("GameSound"), 0.0);
}

// A refused flush names its cause: a full store can be helped by deleting something, a
// folder that cannot be written cannot.
TEST_P(SqliteStoreTest, ARefusedFlushSaysWhetherTheStoreIsFullOrCannotBeWritten) {
    {
        auto store = open();
        store->set("GameSound", 1.0);
        ASSERT_EQ(store->commit(), KeyValueStore::FlushResult::Stored);
    }
    TempDir::write(dir.path() / "blocked", "not a folder");
    struct Case {
        const char* what;
        std::function<std::unique_ptr<SqliteStore>()> open;
        KeyValueStore::FlushResult expected;
    };
    const Case cases[] = {
        {"past its size limit",
         [&] {
             SqliteStoreOptions small;
             small.maxBytes = 256 * 1024;
             return open(small);
         },
         KeyValueStore::FlushResult::NoRoom},
        {"opened for reading only",
         [&] {
             SqliteStoreOptions readOnly;
             readOnly.readOnly = true;
             return open(readOnly);
         },
         KeyValueStore::FlushResult::CannotWrite},
        {"in a folder that is a file",
         [&] {
             return std::make_unique<SqliteStore>((dir.path() / "blocked").string(), "Mimblet");
         },
         KeyValueStore::FlushResult::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = c.open();
        store->set("Favourite1", photoText(1024 * 1024, 1));
        EXPECT_EQ(store->commit(), c.expected);
        EXPECT_FALSE(store->flush());
    }
    EXPECT_EQ(open()->keys(), std::vector<std::string>{"GameSound"});
}

// Where a written file still has to be copied to storage (the browser's IndexedDB), a
// commit that waits for it ends when the copy ends, with the copy's answer; what the file
// itself refuses, or a commit with nothing to write, ends at once and copies nothing.
TEST_P(SqliteStoreTest, ACommitThatWaitsForTheCopyEndsWithTheCopysAnswer) {
    std::vector<KeyValueStore::CommitDone> copies;
    SqliteStoreOptions copied;
    copied.maxBytes = 256 * 1024;
    copied.makeDurable = [&](KeyValueStore::CommitDone done) { copies.push_back(std::move(done)); };
    auto store = open(copied);
    std::vector<KeyValueStore::FlushResult> ended;
    auto record = [&](KeyValueStore::FlushResult r) { ended.push_back(r); };

    for (auto answer : {KeyValueStore::FlushResult::Stored, KeyValueStore::FlushResult::NoRoom,
                        KeyValueStore::FlushResult::CannotWrite}) {
        SCOPED_TRACE(int(answer));
        ended.clear();
        copies.clear();
        store->set("GameSound", double(int(answer)));
        store->commitThen(record);
        ASSERT_EQ(copies.size(), 1u) << "the copy starts after the file has the change";
        EXPECT_TRUE(ended.empty()) << "nothing is told before the copy ends";
        EXPECT_EQ(open()->getNumber("GameSound"), double(int(answer))) << "the file has it";
        copies.front()(answer);
        EXPECT_EQ(ended, std::vector<KeyValueStore::FlushResult>{answer});
    }

    ended.clear();
    copies.clear();
    store->commitThen(record);
    store->set("Favourite1", photoText(1024 * 1024, 1));
    store->commitThen(record);
    EXPECT_EQ(ended, (std::vector<KeyValueStore::FlushResult>{KeyValueStore::FlushResult::Stored,
                                                              KeyValueStore::FlushResult::NoRoom}));
    EXPECT_TRUE(copies.empty());
    store->revert();

    // A plain commit starts the copy too, though nobody waits for it.
    store->set("GameSoundFx", 1.0);
    EXPECT_EQ(store->commit(), KeyValueStore::FlushResult::Stored);
    EXPECT_EQ(copies.size(), 1u);
}

TEST_P(SqliteStoreTest, RevertTakesBackEveryChangeSinceTheLastStoredFlush) {
    const std::string one = photoText(50 * 1024, 1), two = photoText(50 * 1024, 2);
    SqliteStoreOptions small;
    small.maxBytes = 512 * 1024;
    auto store = open(small);
    store->set("Favourite1", one);
    store->set("Favourite2", two);
    store->set("GameSound", 1.0);
    ASSERT_TRUE(store->flush());

    // A delete's renumbering and a photo too large for the store, refused together.
    store->set("Favourite1", 0.0);
    store->rename("Favourite2", "Favourite1");
    store->set("GameSound", 0.0);
    store->set("Favourite2", photoText(1024 * 1024, 3));
    ASSERT_EQ(store->commit(), KeyValueStore::FlushResult::NoRoom);
    store->revert();

    const std::map<std::string, KeyValueStore::Value> stored{
        {"Favourite1", one}, {"Favourite2", two}, {"GameSound", 1.0}};
    EXPECT_EQ(contents(*store), stored);
    // Nothing of it is left to be written by a later flush either.
    store->set("GameSoundFx", 1.0);
    ASSERT_TRUE(store->flush());
    auto reopened = open();
    EXPECT_EQ(reopened->getText("Favourite1"), one);
    EXPECT_EQ(reopened->getText("Favourite2"), two);
    EXPECT_EQ(reopened->getNumber("GameSound"), 1.0);
    EXPECT_EQ(reopened->getNumber("GameSoundFx"), 1.0);
}

// Writes a store with a few values and flushes it, for the damage cases to start from.
void writeGoodStore(const std::string& dir) {
    SqliteStore store(dir, "Mimblet");
    for (int i = 1; i <= 20; ++i)
        store.set("Favourite" + std::to_string(i), photoText(5000, char(i)));
    store.set("GameSound", 1.0);
    ASSERT_TRUE(store.flush());
}

struct DamageCase {
    const char* name;
    // Turns the bytes of a good store file into the bytes found at opening.
    std::string (*damage)(std::string good);
};

const DamageCase damageCases[] = {
    {"NotADatabase", [](std::string) { return std::string(10000, 'x'); }},
    {"TextFile", [](std::string) { return std::string("GameSound=1\nGameSoundFx=1\n"); }},
    {"GarbledFirstPage",
     [](std::string good) {
         // The SQLite signature stays; the rest of the header and the schema are noise.
         for (size_t i = 16; i < 4096 && i < good.size(); ++i)
             good[i] = char(i * 31 + 7);
         return good;
     }},
};

class DamagedStoreTest : public StoreFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideUntouchedAndAFreshStoreTakesItsPlace) {
    writeGoodStore(dir.str());
    const std::string found = GetParam().damage(TempDir::read(file()));
    TempDir::write(file(), found);

    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->keys().empty());
        ASSERT_FALSE(store->movedAsidePath().empty());
        EXPECT_EQ(TempDir::read(store->movedAsidePath()), found);
        store->set("GameSound", 1.0);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_TRUE(store->movedAsidePath().empty());
    EXPECT_EQ(store->getNumber("GameSound"), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, ::testing::ValuesIn(damageCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(SqliteStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstOneSetAside) {
    TempDir::write(file(), "first bad file");
    const std::string first = open()->movedAsidePath();
    TempDir::write(file(), "second bad file");
    const std::string second = open()->movedAsidePath();
    ASSERT_NE(first, second);
    EXPECT_EQ(TempDir::read(first), "first bad file");
    EXPECT_EQ(TempDir::read(second), "second bad file");
}

TEST_P(SqliteStoreTest, AFolderThatCannotHoldTheFileKeepsValuesInMemoryOnly) {
    // A plain file where the folder should be.
    TempDir::write(dir.path() / "blocked", "not a folder");
    SqliteStore store((dir.path() / "blocked").string(), "Mimblet");
    EXPECT_FALSE(store.persistent());
    store.set("GameSound", 1.0);
    EXPECT_EQ(store.getNumber("GameSound"), 1.0);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(TempDir::read(dir.path() / "blocked"), "not a folder");
}

TEST_P(SqliteStoreTest, OpensInAFolderThatDoesNotExistYet) {
    const auto nested = dir.path() / "a" / "b";
    {
        SqliteStore store(nested.string(), "Mimblet");
        store.set("GameSound", 1.0);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_TRUE(std::filesystem::exists(nested / "Mimblet.sqlite"));
    EXPECT_EQ(SqliteStore(nested.string(), "Mimblet").getNumber("GameSound"), 1.0);
}

} // namespace

// Renumbering photos after a delete is a chain of renames in one flush: the values must
// follow their new keys before the flush, after it and after reopening, whether they are
// long (kept in the file) or short (kept in memory).
TEST_P(SqliteStoreTest, RenamesMoveValuesInOrderBeforeAndAfterTheFlush) {
    const std::string p1 = photoText(133 * 1024, 1), p3 = photoText(90 * 1024, 3),
                      p4 = photoText(5, 4);
    {
        auto store = open();
        store->set("GameSound", 0.0);
        store->set("Favourite1", p1);
        store->set("Favourite2", photoText(120 * 1024, 2));
        store->set("Favourite3", p3);
        store->set("Favourite4", p4);
        ASSERT_TRUE(store->flush());

        // Delete 2: the later ones move down by one.
        store->remove("Favourite2");
        store->rename("Favourite3", "Favourite2");
        store->rename("Favourite4", "Favourite3");
        const std::map<std::string, KeyValueStore::Value> expected = {
            {"Favourite1", p1}, {"Favourite2", p3}, {"Favourite3", p4}, {"GameSound", 0.0}};
        EXPECT_EQ(contents(*store), expected) << "before the flush";
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(contents(*store), expected) << "after the flush";
    }
    auto store = open();
    EXPECT_EQ(store->getText("Favourite2"), p3);
    EXPECT_EQ(store->getText("Favourite3"), p4);
    EXPECT_FALSE(store->has("Favourite4"));
}

// The start of a text is what the whole text begins with, for long texts kept in the file,
// short ones kept in memory, ones not yet flushed and ones renamed but not yet flushed.
TEST_P(SqliteStoreTest, TheStartOfATextIsItsFirstBytes) {
    const std::string photo = photoText(133 * 1024, 'p'), shortText = "just a few";
    auto store = open();
    store->set("Long", photo);
    store->set("Short", shortText);
    store->set("Number", 3.0);
    ASSERT_TRUE(store->flush());
    store->set("Unflushed", photoText(50 * 1024, 'u'));
    store->rename("Long", "Moved");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before the flush" : "after reopening");
        EXPECT_EQ(store->getTextPrefix("Moved", 8192), photo.substr(0, 8192));
        EXPECT_EQ(store->getTextPrefix("Unflushed", 100), photoText(50 * 1024, 'u').substr(0, 100));
        EXPECT_EQ(store->getTextPrefix("Short", 8192), shortText);
        EXPECT_EQ(store->getTextPrefix("Moved", 1 << 20), photo);
        EXPECT_EQ(store->getTextPrefix("Number", 10), std::nullopt);
        EXPECT_EQ(store->getTextPrefix("Long", 10), std::nullopt);
        ASSERT_TRUE(store->flush());
        store.reset();
        store = open();
    }
}

TEST_P(SqliteStoreTest, RenameEdgeCases) {
    const std::string longA = photoText(10 * 1024, 'a'), longB = photoText(11 * 1024, 'b');
    auto store = open();
    store->set("A", longA);
    store->set("B", longB);
    ASSERT_TRUE(store->flush());

    store->rename("Missing", "A"); // nothing to move: A keeps its value
    store->rename("A", "A");
    EXPECT_EQ(store->getText("A"), longA);

    store->rename("A", "B"); // replaces B
    store->set("A", 7.0);    // a new A after the move does not disturb the moved value
    EXPECT_EQ(store->getText("B"), longA);
    ASSERT_TRUE(store->flush());
    store.reset();

    store = open();
    EXPECT_EQ(store->getText("B"), longA);
    EXPECT_EQ(store->getNumber("A"), 7.0);

    // A rename that is never flushed is not seen after reopening.
    store->rename("B", "C");
    store.reset();
    store = open();
    EXPECT_EQ(store->getText("B"), longA);
    EXPECT_FALSE(store->has("C"));
}

// A rename onto a key replaces whatever that key holds in the file by the time the rename
// runs: a row stored before, one set in the same flush, or none because it was removed or
// renamed away earlier in the same flush. Each sequence, flushed once, reads back the same
// after reopening as before.
TEST_P(SqliteStoreTest, RenamesInOneFlushReplaceExactlyWhatTheTargetHoldsThen) {
    const std::string longA = photoText(10 * 1024, 'a'), longB = photoText(11 * 1024, 'b');
    const struct {
        const char* name;
        std::function<void(platform::SqliteStore&)> changes;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"onto a stored key", [](auto& s) { s.rename("A", "B"); }, {{"B", longA}}},
        {"onto a key set in the same flush",
         [](auto& s) {
             s.set("C", std::string("short"));
             s.rename("A", "C");
         },
         {{"B", longB}, {"C", longA}}},
        {"onto a key removed in the same flush",
         [](auto& s) {
             s.remove("B");
             s.rename("A", "B");
         },
         {{"B", longA}}},
        {"down a chain, as a renumbering does",
         [](auto& s) {
             s.remove("A");
             s.rename("B", "A");
             s.set("B", std::string("new"));
             s.rename("B", "C");
         },
         {{"A", longB}, {"C", "new"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file().string() + suffix);
        auto store = open();
        store->set("A", longA);
        store->set("B", longB);
        ASSERT_TRUE(store->flush());
        c.changes(*store);
        ASSERT_TRUE(store->flush());
        store.reset();
        store = open();
        EXPECT_EQ(store->keys().size(), c.expected.size());
        for (const auto& [key, text] : c.expected)
            EXPECT_EQ(store->getText(key), text) << key;
    }
}

// Replaced and removed photos must not stay behind in the file: a store that keeps one photo
// and replaces it many times stays about the size of one photo.
TEST_P(SqliteStoreTest, ReplacedAndRemovedTextsDoNotAccumulate) {
    {
        auto store = open();
        for (int i = 0; i < 40; ++i) {
            store->set("Favourite1", photoText(100 * 1024, char(i)));
            store->rename("Favourite1", "Favourite2");
            ASSERT_TRUE(store->flush());
            store->remove("Favourite2");
            ASSERT_TRUE(store->flush());
        }
        store->set("Favourite1", photoText(100 * 1024, 'z'));
        ASSERT_TRUE(store->flush());
    }
    // Closing the last connection folds the log into the file.
    EXPECT_LT(std::filesystem::file_size(file()), 600u * 1024);
    EXPECT_EQ(open()->getText("Favourite1"), photoText(100 * 1024, 'z'));
}

// A photo replaced under the same key takes the old one's place in the file: the value read
// back is the newest, before and after reopening, and the file does not grow with each one.
TEST_P(SqliteStoreTest, ALongTextReplacedUnderItsKeyReadsAsTheNewestAndTakesNoMoreRoom) {
    {
        auto store = open();
        for (int i = 0; i < 30; ++i) {
            store->set("Favourite1", photoText(100 * 1024 + size_t(i), char(i)));
            ASSERT_TRUE(store->flush());
            ASSERT_EQ(store->getText("Favourite1"), photoText(100 * 1024 + size_t(i), char(i)));
        }
        store->set("Favourite1", std::string("short now"));
        ASSERT_TRUE(store->flush());
        store->set("Favourite1", photoText(90 * 1024, 'q'));
        ASSERT_TRUE(store->flush());
    }
    EXPECT_LT(std::filesystem::file_size(file()), 600u * 1024);
    EXPECT_EQ(open()->getText("Favourite1"), photoText(90 * 1024, 'q'));
}

// The photos' table and the triggers that both earlier layouts of the file made beside
// their key table.
constexpr const char* kEarlierPhotoTables =
    "CREATE TABLE blobs (id INTEGER PRIMARY KEY, data);"
    "CREATE TRIGGER kv_drop_blob AFTER DELETE ON kv WHEN old.blob IS NOT NULL"
    " BEGIN DELETE FROM blobs WHERE id = old.blob; END;"
    "CREATE TRIGGER kv_replace_blob AFTER UPDATE OF blob ON kv"
    " WHEN old.blob IS NOT NULL AND old.blob IS NOT new.blob"
    " BEGIN DELETE FROM blobs WHERE id = old.blob; END;";

// A store written by the first layout of the file, which kept an index of the keys: the
// tables and triggers exactly as that version made them, with a setting, a short text and
// three photos. It opens with every value, loses the index, and then renumbers and deletes
// as a new one does, the photos' own table included; a read-only opening reads it as it is.
TEST_P(SqliteStoreTest, AStoreOfTheFirstLayoutOpensAndIsRewrittenWithoutItsKeyIndex) {
    const std::string photos[] = {photoText(20 * 1024, 1), photoText(21 * 1024, 2),
                                  photoText(22 * 1024, 3)};
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        const std::string schema =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
            " size INTEGER NOT NULL, value, blob INTEGER);" +
            std::string(kEarlierPhotoTables) +
            "INSERT INTO kv VALUES ('GameSound', 0, 0, 1.0, NULL);"
            "INSERT INTO kv VALUES ('DeviceIdentifier', 1, 6, 'abc123', NULL);";
        ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (int n = 1; n <= 3; ++n) {
            const std::string& text = photos[n - 1];
            const std::string sql = "INSERT INTO blobs (id, data) VALUES (" + std::to_string(n) +
                                    ", '" + text +
                                    "');"
                                    "INSERT INTO kv VALUES ('Favourite" +
                                    std::to_string(n) + "', 1, " + std::to_string(text.size()) +
                                    ", NULL, " + std::to_string(n) + ");";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(db);
    }
    auto countOf = [&](const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    };
    const std::map<std::string, KeyValueStore::Value> before = {
        {"GameSound", 1.0},
        {"DeviceIdentifier", std::string("abc123")},
        {"Favourite1", photos[0]},
        {"Favourite2", photos[1]},
        {"Favourite3", photos[2]}};
    {
        SqliteStoreOptions readOnly;
        readOnly.readOnly = true;
        EXPECT_EQ(contents(*open(readOnly)), before);
        EXPECT_EQ(countOf("SELECT count(*) FROM pragma_index_list('kv')"), 1);
    }
    {
        auto store = open();
        EXPECT_EQ(contents(*store), before);
        // The first photo deleted, the others renumbered down, in one flush.
        store->remove("Favourite1");
        store->rename("Favourite2", "Favourite1");
        store->rename("Favourite3", "Favourite2");
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(countOf("SELECT count(*) FROM pragma_index_list('kv')"), 0);
    EXPECT_EQ(countOf("SELECT count(*) FROM blobs"), 2);
    const std::map<std::string, KeyValueStore::Value> after = {
        {"GameSound", 1.0},
        {"DeviceIdentifier", std::string("abc123")},
        {"Favourite1", photos[1]},
        {"Favourite2", photos[2]}};
    EXPECT_EQ(contents(*open()), after);
}

// A renumbering in one flush moves every key of the run and no other: keys of the same
// prefix outside the run, keys whose number is not written plainly, and keys of a longer
// prefix stay where they are, whether the renames go as one statement or one by one.
TEST_P(SqliteStoreTest, ARenumberingMovesTheKeysOfItsRunAndNoOthers) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> renames;
        std::vector<std::string> removed; // before the renames, in the same flush
    } cases[] = {
        {"down by one from the second", {{"F3", "F2"}, {"F4", "F3"}, {"F10", "F4"}}, {"F2"}},
        {"interleaved with a longer prefix",
         {{"F3", "F2"}, {"FL3", "FL2"}, {"F4", "F3"}, {"FL4", "FL3"}},
         {"F2", "FL2"}},
        {"up, from the top down", {{"F10", "F11"}, {"F4", "F10"}}, {}},
        {"a swap through a free key", {{"F3", "T"}, {"F4", "F3"}, {"T", "F4"}}, {}},
        {"onto a key that stays", {{"F4", "F3"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file().string() + suffix);
        std::map<std::string, KeyValueStore::Value> expected;
        {
            auto store = open();
            for (const char* key :
                 {"F1", "F2", "F3", "F4", "F10", "F03", "FL2", "FL3", "FL4", "G3"}) {
                store->set(key, std::string("value of ") + key);
                expected[key] = std::string("value of ") + key;
            }
            ASSERT_TRUE(store->flush());
            for (const auto& key : c.removed) {
                store->remove(key);
                expected.erase(key);
            }
            for (const auto& [from, to] : c.renames) {
                store->rename(from, to);
                auto value = expected.at(from);
                expected.erase(from);
                expected[to] = value;
            }
            EXPECT_EQ(contents(*store), expected);
            ASSERT_TRUE(store->flush());
        }
        EXPECT_EQ(contents(*open()), expected);
    }
}

// A renumbering moves the keys of its prefix and range by its step, replaces what they land
// on, and leaves every other key alone, in memory, after the flush and after a reopening; the
// same whether it runs as one statement or, beside keys whose number is not written plainly,
// as renames one by one.
TEST_P(SqliteStoreTest, ARenumberingMovesItsRangeAndReplacesWhatItLandsOn) {
    const struct {
        const char* name;
        std::function<void(SqliteStore&)> changes;
        // Every key of the prefixes "F" and "FL" after the changes, with the key whose first
        // value it holds ("new" for the one set during the changes).
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"down by one onto a removed key",
         [](auto& s) {
             s.remove("F1");
             s.renumber("F", 2, 4, -1);
         },
         {{"F1", "F2"},
          {"F2", "F3"},
          {"F3", "F4"},
          {"F10", "F10"},
          {"FL2", "FL2"},
          {"FL3", "FL3"}}},
        {"every number of the prefix",
         [](auto& s) {
             s.remove("F1");
             s.renumber("F", 2, 10, -1);
         },
         {{"F1", "F2"}, {"F2", "F3"}, {"F3", "F4"}, {"F9", "F10"}, {"FL2", "FL2"}, {"FL3", "FL3"}}},
        {"a range with holes, onto keys outside it",
         [](auto& s) { s.renumber("F", 4, 10, -2); },
         {{"F1", "F1"}, {"F2", "F4"}, {"F3", "F3"}, {"F8", "F10"}, {"FL2", "FL2"}, {"FL3", "FL3"}}},
        {"up, onto keys of the range itself",
         [](auto& s) { s.renumber("F", 3, 4, 1); },
         {{"F1", "F1"},
          {"F2", "F2"},
          {"F4", "F3"},
          {"F5", "F4"},
          {"F10", "F10"},
          {"FL2", "FL2"},
          {"FL3", "FL3"}}},
        {"a longer prefix alone",
         [](auto& s) { s.renumber("FL", 2, 3, -1); },
         {{"F1", "F1"},
          {"F2", "F2"},
          {"F3", "F3"},
          {"F4", "F4"},
          {"F10", "F10"},
          {"FL1", "FL2"},
          {"FL2", "FL3"}}},
        {"below 1 nothing moves",
         [](auto& s) { s.renumber("F", 1, 4, -1); },
         {{"F1", "F1"},
          {"F2", "F2"},
          {"F3", "F3"},
          {"F4", "F4"},
          {"F10", "F10"},
          {"FL2", "FL2"},
          {"FL3", "FL3"}}},
        {"keys set before and after it in the same flush",
         [](auto& s) {
             s.set("F5", std::string("new"));
             s.remove("F1");
             s.renumber("F", 2, 5, -1);
             s.set("F5", std::string("new"));
         },
         {{"F1", "F2"},
          {"F2", "F3"},
          {"F3", "F4"},
          {"F4", "new"},
          {"F5", "new"},
          {"F10", "F10"},
          {"FL2", "FL2"},
          {"FL3", "FL3"}}},
    };
    // Long texts, short ones and numbers all move.
    auto valueOf = [](const std::string& key) -> KeyValueStore::Value {
        if (key == "new") return std::string("new");
        if (key == "F3") return 3.0;
        if (key == "F4") return key;
        return photoText(300, key.back()) + key;
    };
    for (const bool oddKey : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (oddKey ? ", beside F03 and F3x" : ""));
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(file().string() + suffix);
            std::vector<std::string> others = {"G3"};
            if (oddKey) others.insert(others.end(), {"F03", "F3x"});
            std::map<std::string, KeyValueStore::Value> expected;
            for (const auto& [key, from] : c.expected)
                expected[key] = valueOf(from);
            for (const auto& key : others)
                expected[key] = valueOf(key);
            {
                auto store = open();
                for (const char* key : {"F1", "F2", "F3", "F4", "F10", "FL2", "FL3"})
                    store->set(key, valueOf(key));
                for (const auto& key : others)
                    store->set(key, valueOf(key));
                ASSERT_TRUE(store->flush());
                c.changes(*store);
                EXPECT_EQ(contents(*store), expected);
                ASSERT_TRUE(store->flush());
                EXPECT_EQ(contents(*store), expected);
            }
            EXPECT_EQ(contents(*open()), expected);
        }
    }
}

namespace {

// The one number a query of the file gives, read through a connection of its own.
int countIn(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
    const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// The simplest store of all, in memory, with the interface's own renames and renumberings:
// what every layout of the SQLite store must read as.
class MapStore : public KeyValueStore {
  public:
    bool has(const std::string& key) const override { return values.count(key) > 0; }
    std::optional<Value> get(const std::string& key) const override {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, Value value) override { values[key] = std::move(value); }
    void remove(const std::string& key) override { values.erase(key); }
    void clear() override { values.clear(); }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& [key, value] : values)
            out.push_back(key);
        return out;
    }
    bool flush() override { return true; }
    void revert() override {}

    std::map<std::string, Value> values;
};

// What a store shows of its keys: every value, and the lists of numbered keys and of keys by
// prefix that the favourites read.
struct Seen {
    std::map<std::string, KeyValueStore::Value> values;
    std::vector<std::pair<std::string, KeyValueStore::Type>> favourites, favourite1;
    std::vector<std::pair<int, KeyValueStore::Type>> photos, looks;
    bool operator==(const Seen&) const = default;
};

Seen seen(const KeyValueStore& store) {
    return {contents(store), store.typesWithPrefix("Favourite"),
            store.typesWithPrefix("Favourite1"), store.numbersWithPrefix("Favourite"),
            store.numbersWithPrefix("FavouriteLook")};
}

void PrintTo(const Seen& s, std::ostream* os) {
    for (const auto& [key, value] : s.values) {
        *os << key << "=";
        if (const auto* text = std::get_if<std::string>(&value))
            *os << text->substr(0, 12) << "(" << text->size() << ") ";
        else
            *os << std::get<double>(value) << " ";
    }
}

} // namespace

// A file of the layout before series, made here with the statements that version ran: the
// favourites and their looks each in a row under their own key, beside keys that only look
// numbered. A read-only opening reads it and leaves it so; a writable one moves the numbered
// keys into their series, at the opening or, when another connection holds the file then, at
// the first flush, before the changes made since. The store then renumbers, reopens and reads
// the same, by either kind of opening, also without being told the prefixes.
TEST_F(StoreFixture, AStoreOfTheSecondLayoutIsReadAsItIsAndMovedIntoSeriesWhenWritable) {
    numbered = {"Favourite", "FavouriteLook"};
    const std::string photos[] = {photoText(20 * 1024, 1), photoText(21 * 1024, 2),
                                  photoText(22 * 1024, 3)};
    const char* seriesTables = "SELECT count(*) FROM sqlite_master WHERE name = 'series'";
    const char* keyedRows = "SELECT count(*) FROM kv WHERE typeof(key) = 'text'";
    for (const bool busyAtOpening : {false, true}) {
        SCOPED_TRACE(busyAtOpening ? "held by another connection at the opening"
                                   : "moved at the opening");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file().string() + suffix);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        const std::string schema = "PRAGMA journal_mode=WAL;"
                                   "CREATE TABLE kv (key TEXT NOT NULL, type INTEGER NOT NULL,"
                                   " size INTEGER NOT NULL, value, blob INTEGER);" +
                                   std::string(kEarlierPhotoTables) +
                                   "INSERT INTO kv VALUES ('GameSound', 0, 0, 1.0, NULL);"
                                   "INSERT INTO kv VALUES ('FavouriteLook2', 1, 7, 'look 2', NULL);"
                                   "INSERT INTO kv VALUES ('FavouriteLook3', 1, 7, 'look 3', NULL);"
                                   "INSERT INTO kv VALUES ('Favourite3x', 1, 3, 'odd', NULL);"
                                   "INSERT INTO kv VALUES ('Favourite03', 1, 4, 'zero', NULL);"
                                   "INSERT INTO kv VALUES ('Favourite10', 0, 0, 0.0, NULL);";
        ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (int n = 1; n <= 3; ++n) {
            const std::string& text = photos[n - 1];
            const std::string sql = "INSERT INTO blobs (id, data) VALUES (" + std::to_string(n) +
                                    ", '" + text + "'); INSERT INTO kv VALUES ('Favourite" +
                                    std::to_string(n) + "', 1, " + std::to_string(text.size()) +
                                    ", NULL, " + std::to_string(n) + ");";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        MapStore model;
        model.values = {{"GameSound", 1.0},
                        {"FavouriteLook2", std::string("look 2")},
                        {"FavouriteLook3", std::string("look 3")},
                        {"Favourite3x", std::string("odd")},
                        {"Favourite03", std::string("zero")},
                        {"Favourite10", 0.0},
                        {"Favourite1", photos[0]},
                        {"Favourite2", photos[1]},
                        {"Favourite3", photos[2]}};
        SqliteStoreOptions readOnly;
        readOnly.readOnly = true;
        EXPECT_EQ(seen(*open(readOnly)), seen(model));
        EXPECT_EQ(countIn(file(), seriesTables), 0);

        SqliteStoreOptions writable;
        writable.busyTimeoutMs = 20;
        writable.maxBytes = 1024 * 1024;
        if (busyAtOpening) {
            ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        {
            auto store = open(writable);
            EXPECT_EQ(seen(*store), seen(model));
            // Only the keys that are not plain numbers keep theirs once moved.
            EXPECT_EQ(countIn(file(), keyedRows), busyAtOpening ? 9 : 3);
            if (busyAtOpening) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            // The first favourite deleted as the favourites do it, and a new one added, too
            // large at first: the file reads as before, whether it was moved meanwhile or not.
            const Seen before = seen(model);
            for (KeyValueStore* s :
                 {static_cast<KeyValueStore*>(store.get()), static_cast<KeyValueStore*>(&model)}) {
                s->remove("Favourite1");
                s->renumber("Favourite", 2, 10, -1);
                s->renumber("FavouriteLook", 2, 10, -1);
                s->set("Favourite3", photoText(2 * 1024 * 1024, 4));
            }
            ASSERT_EQ(store->commit(), KeyValueStore::FlushResult::NoRoom);
            EXPECT_EQ(seen(*open(readOnly)), before);
            store->set("Favourite3", photoText(23 * 1024, 4));
            model.set("Favourite3", photoText(23 * 1024, 4));
            ASSERT_TRUE(store->flush());
            EXPECT_EQ(seen(*store), seen(model));
            EXPECT_EQ(countIn(file(), keyedRows), 3);
            EXPECT_EQ(countIn(file(), "SELECT count(*) FROM series"), 2);
        }
        sqlite3_close(db);
        EXPECT_EQ(countIn(file(), "SELECT count(*) FROM blobs"), 3);
        EXPECT_EQ(seen(*open()), seen(model));
        EXPECT_EQ(seen(*open(readOnly)), seen(model));
        numbered.clear();
        EXPECT_EQ(seen(*open()), seen(model)) << "a store not told of the series reads them";
        numbered = {"Favourite", "FavouriteLook"};
    }
}

// Renumberings, renames, removals and sets in one flush, within a series, between a series
// and ordinary keys, and between two series, read as the plain store reads: before the flush,
// after it and after reopening, in either layout. The fixture mixes long texts, short ones
// and numbers, and keys that only look numbered.
TEST_P(SqliteStoreTest, EveryChangeNumbersTheKeysAsThePlainStoreDoes) {
    const struct {
        const char* name;
        std::function<void(KeyValueStore&)> changes;
    } cases[] = {
        {"a delete of the second, photos and looks moved down",
         [](KeyValueStore& s) {
             s.set("Favourite2", 0.0);
             s.remove("Favourite2");
             s.remove("FavouriteLook2");
             s.renumber("Favourite", 3, 1000, -1);
             s.renumber("FavouriteLook", 3, 1000, -1);
         }},
        {"up onto keys in and past the range, then a set in the gap",
         [](KeyValueStore& s) {
             s.renumber("Favourite", 2, 4, 2);
             s.set("Favourite3", std::string("new three"));
         }},
        {"up onto the key just past the range, down onto the one just before it",
         [](KeyValueStore& s) {
             s.renumber("Favourite", 1, 3, 1);
             s.renumber("FavouriteLook", 2, 3, -1);
         }},
        {"out of a series, into one, and from one series to the other",
         [](KeyValueStore& s) {
             s.rename("Favourite2", "Other");
             s.rename("GameSound", "Favourite9");
             s.rename("Favourite3", "FavouriteLook1");
             s.rename("DeviceIdentifier", "Favourite3");
         }},
        {"within a series onto a key, then remove and set past it",
         [](KeyValueStore& s) {
             s.rename("Favourite1", "Favourite4");
             s.remove("Favourite5");
             s.set("Favourite5", photoText(3000, 'n'));
             s.rename("Favourite5", "Favourite6");
         }},
        {"keys that only look numbered stay and take no number",
         [](KeyValueStore& s) {
             s.renumber("Favourite", 1, 5, 1);
             s.rename("Favourite3x", "Favourite7");
             s.rename("Favourite03", "Favourite03b");
             s.renumber("FavouriteLook", 7, 7, -6);
         }},
        {"the same number removed and set twice",
         [](KeyValueStore& s) {
             s.remove("Favourite1");
             s.set("Favourite1", 5.0);
             s.remove("Favourite1");
             s.set("Favourite1", photoText(4000, 'x'));
             s.set("Favourite2", std::string("short now"));
         }},
        {"a range with holes into a gap, then below 1 nothing moves",
         [](KeyValueStore& s) {
             s.remove("Favourite2");
             s.remove("Favourite3");
             s.renumber("Favourite", 4, 5, -2);
             s.renumber("Favourite", 1, 3, -1);
         }},
        {"an ordinary prefix and a series renumbered in one flush",
         [](KeyValueStore& s) {
             s.renumber("Other", 1, 2, 1);
             s.remove("Favourite1");
             s.renumber("Favourite", 2, 1000, -1);
         }},
        {"a prefix that ends in a digit",
         [](KeyValueStore& s) { s.renumber("Favourite1", 0, 9, 1); }},
        {"a clear, then keys set again",
         [](KeyValueStore& s) {
             s.clear();
             s.set("Favourite2", photoText(5000, 'c'));
             s.set("FavouriteLook1", std::string("look"));
             s.set("GameSound", 0.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file().string() + suffix);
        MapStore model;
        model.values = {{"GameSound", 1.0},
                        {"DeviceIdentifier", std::string("abc123")},
                        {"Favourite1", photoText(3000, '1')},
                        {"Favourite2", std::string("short 2")},
                        {"Favourite3", 3.0},
                        {"Favourite4", photoText(3000, '4')},
                        {"Favourite5", photoText(3000, '5')},
                        {"Favourite12", std::string("twelve")},
                        {"Favourite3x", std::string("odd")},
                        {"Favourite03", std::string("zero")},
                        {"FavouriteLook1", std::string("look 1")},
                        {"FavouriteLook2", std::string("look 2")},
                        {"FavouriteLook3", std::string("look 3")},
                        {"FavouriteLook7", std::string("look 7")},
                        {"Other1", photoText(3000, 'o')},
                        {"Other2", 2.0}};
        {
            auto store = open();
            for (const auto& [key, value] : model.values)
                store->set(key, value);
            ASSERT_TRUE(store->flush());
            c.changes(*store);
            c.changes(model);
            EXPECT_EQ(seen(*store), seen(model)) << "before the flush";
            ASSERT_TRUE(store->flush());
            EXPECT_EQ(seen(*store), seen(model)) << "after the flush";
        }
        // No row outlives its key: a row a series let go of would keep its photo for good.
        EXPECT_EQ(countIn(file(), "SELECT count(*) FROM kv"), int(model.values.size()));
        auto store = open();
        EXPECT_EQ(seen(*store), seen(model)) << "after reopening";
        // The numbering read back is the one the next change starts from.
        store->remove("Favourite1");
        store->renumber("Favourite", 2, 1000, -1);
        model.remove("Favourite1");
        model.renumber("Favourite", 2, 1000, -1);
        ASSERT_TRUE(store->flush());
        store.reset();
        EXPECT_EQ(seen(*open()), seen(model)) << "after a delete of the reopened store";
    }
}

// A flush refused half way (a photo past the store's size, after a new value already had its
// row) leaves the file as it was; the store then either tries again with the photo replaced,
// or takes everything back, and in both cases the numbering on storage is whole.
TEST_P(SqliteStoreTest, ARefusedRenumberingIsRetriedOrTakenBackWhole) {
    for (const bool takeBack : {false, true}) {
        SCOPED_TRACE(takeBack ? "taken back" : "tried again");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file().string() + suffix);
        SqliteStoreOptions small;
        small.maxBytes = 512 * 1024;
        MapStore model;
        model.values = {{"GameSound", 1.0},
                        {"Favourite1", photoText(50 * 1024, 1)},
                        {"Favourite2", photoText(50 * 1024, 2)},
                        {"Favourite3", photoText(50 * 1024, 3)}};
        auto store = open(small);
        for (const auto& [key, value] : model.values)
            store->set(key, value);
        ASSERT_TRUE(store->flush());
        const Seen stored = seen(model);

        auto changes = [](KeyValueStore& s) {
            s.set("Favourite4", photoText(300, 4));
            s.remove("Favourite1");
            s.renumber("Favourite", 2, 4, -1);
            s.set("Favourite4", photoText(1024 * 1024, 5));
            s.set("GameSound", 0.0);
        };
        changes(*store);
        changes(model);
        ASSERT_EQ(store->commit(), KeyValueStore::FlushResult::NoRoom);
        EXPECT_EQ(seen(*open()), stored) << "nothing of the refused flush is on storage";
        if (takeBack) {
            store->revert();
            EXPECT_EQ(seen(*store), stored);
            store->set("GameSoundFx", 1.0);
            model.values = {{"GameSoundFx", 1.0}};
            for (const auto& [key, value] : stored.values)
                model.values[key] = value;
        } else {
            EXPECT_EQ(seen(*store), seen(model)) << "the refused changes stay in memory";
            store->set("Favourite4", std::string("fits"));
            model.set("Favourite4", std::string("fits"));
        }
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(seen(*store), seen(model));
        store.reset();
        EXPECT_EQ(seen(*open()), seen(model));
    }
}
