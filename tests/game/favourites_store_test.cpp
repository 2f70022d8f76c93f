// The favourites store on the real SQLite store in a temporary folder: the numbering the
// game sees, what survives a reopening, the limits, and what a delete leaves alone.

#include "TempFolder.h"
#include "classes/Favourites.h"
#include "platform/Crypto.h"
#include "platform/PictureCodec.h"
#include "platform/SqliteStore.h"
#include "ui/Bitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A recognisable stand-in for a photo's JPEG file: the tests that only move photos about
// need to tell them apart, not to decode them.
Bytes photoBytes(int tag, size_t size = 64) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(tag * 7 + int(i));
    bytes[0] = uint8_t(tag);
    bytes[1] = uint8_t(tag >> 8);
    return bytes;
}

// Every write that reaches the store, so a test can see which values a change rewrote.
class RecordingStore : public platform::KeyValueStore {
  public:
    explicit RecordingStore(platform::KeyValueStore& inner) : inner_(inner) {}
    bool has(const std::string& key) const override { return inner_.has(key); }
    std::optional<Type> typeOf(const std::string& key) const override { return inner_.typeOf(key); }
    std::optional<Value> get(const std::string& key) const override { return inner_.get(key); }
    void set(const std::string& key, Value value) override {
        if (auto* text = std::get_if<std::string>(&value)) writtenBytes += text->size();
        written.push_back(key);
        changed_ = true;
        inner_.set(key, std::move(value));
    }
    void remove(const std::string& key) override {
        removed.push_back(key);
        changed_ = true;
        inner_.remove(key);
    }
    void rename(const std::string& from, const std::string& to) override {
        renamed.push_back(from + ">" + to);
        changed_ = true;
        inner_.rename(from, to);
    }
    void clear() override {
        cleared = true;
        changed_ = true;
        inner_.clear();
    }
    std::vector<std::string> keys() const override { return inner_.keys(); }
    bool flush() override { return commit() == FlushResult::Stored; }
    FlushResult commit() override {
        // Only a flush with changes to write counts: an empty one writes nothing.
        if (changed_) ++flushes;
        if (refuse && changed_) return *refuse;
        changed_ = false;
        return inner_.commit();
    }
    void revert() override {
        changed_ = false;
        inner_.revert();
    }

    std::vector<std::string> written, removed, renamed;
    size_t writtenBytes = 0;
    int flushes = 0;
    bool cleared = false;
    // When set, every flush with something to write is refused for this cause.
    std::optional<FlushResult> refuse;

  private:
    platform::KeyValueStore& inner_;
    bool changed_ = false;
};

// How the store lays out the favourites: each key in a row of its own, or the photos and
// the looks as numbered series, as the game opens its store. The favourites behave the same.
struct Layout {
    const char* name;
    std::vector<std::string> numbered;
};

const Layout layouts[] = {{"KeysInRows", {}}, {"NumberedSeries", Favourites::numberedPrefixes()}};

std::string layoutName(const ::testing::TestParamInfo<Layout>& info) {
    return info.param.name;
}

class FavouritesTest : public TempFolderTest, public ::testing::WithParamInterface<Layout> {
  protected:
    std::unique_ptr<platform::SqliteStore> open(platform::SqliteStoreOptions options = {}) {
        options.numberedPrefixes = GetParam().numbered;
        return std::make_unique<platform::SqliteStore>(dir_.string(), "Mimblet", options);
    }

    // The photos in the order the game sees them, as the tags of photoBytes.
    static std::vector<int> tags(const Favourites& favourites) {
        std::vector<int> out;
        for (int n = 1; n <= favourites.count(); ++n) {
            auto bytes = favourites.read(n);
            out.push_back(bytes && bytes->size() > 1 ? (*bytes)[0] | ((*bytes)[1] << 8) : -1);
        }
        return out;
    }

    static void addTagged(Favourites& favourites, std::initializer_list<int> tagList) {
        for (int tag : tagList)
            ASSERT_EQ(favourites.addJpeg(photoBytes(tag)), Favourites::AddResult::Stored);
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, FavouritesTest, ::testing::ValuesIn(layouts), layoutName);

TEST_P(FavouritesTest, FirstAddKeepsTheJpegAtQuality80AsBase64UnderFavourite1) {
    ui::Bitmap photo(64, 48, ui::Bitmap::Kind::Opaque, 0xff336699);
    photo.fillRect({10, 10, 20, 20}, 0xffffcc00);
    platform::PictureCodec codec;
    {
        auto store = open();
        Favourites favourites(*store);
        EXPECT_EQ(favourites.count(), 0);
        EXPECT_TRUE(favourites.list().empty());
        EXPECT_EQ(favourites.add(photo, codec), Favourites::AddResult::Stored);
    }
    // Read from a fresh opening: what counts is what reached the file.
    auto store = open();
    Favourites favourites(*store);
    EXPECT_EQ(favourites.list(), std::vector<std::string>{"Favourite1"});
    const Bytes expected = codec.encodeJpeg(photo, 80);
    EXPECT_EQ(favourites.read(1), expected);
    EXPECT_EQ(favourites.readText(1), platform::base64Encode(expected));
    auto decoded = codec.decode(*favourites.read(1));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 64);
    EXPECT_EQ(decoded->height(), 48);
}

TEST_P(FavouritesTest, DeletesRenumberWithoutGapsAndSurviveAReopening) {
    struct Case {
        const char* name;
        std::vector<int> stored;
        int deleted;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"second of four", {1, 2, 3, 4}, 2, {1, 3, 4}},
        {"first of four", {1, 2, 3, 4}, 1, {2, 3, 4}},
        {"last of four", {1, 2, 3, 4}, 4, {1, 2, 3}},
        {"the only one", {9}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        {
            auto store = open();
            Favourites favourites(*store);
            for (int tag : c.stored)
                ASSERT_EQ(favourites.addJpeg(photoBytes(tag)), Favourites::AddResult::Stored);
            EXPECT_EQ(favourites.remove(c.deleted), Favourites::RemoveResult::Removed);
        }
        auto store = open();
        Favourites favourites(*store);
        EXPECT_EQ(tags(favourites), c.left);
        EXPECT_EQ(favourites.list().size(), c.left.size());
        EXPECT_FALSE(favourites.read(int(c.left.size()) + 1));
    }
}

TEST_P(FavouritesTest, AnAddAfterADeleteTakesTheNextNumber) {
    auto store = open();
    Favourites favourites(*store);
    addTagged(favourites, {1, 2, 3, 4});
    ASSERT_EQ(favourites.remove(2), Favourites::RemoveResult::Removed);
    addTagged(favourites, {5});
    EXPECT_EQ(tags(favourites), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(favourites.list().back(), "Favourite4");
}

TEST_P(FavouritesTest, DeletingTheOnlyFavouriteLeavesOnlyTheSettings) {
    auto store = open();
    store->set("GameSound", 0.0);
    ASSERT_TRUE(store->flush());
    Favourites favourites(*store);
    addTagged(favourites, {1});
    ASSERT_EQ(favourites.remove(1), Favourites::RemoveResult::Removed);
    EXPECT_EQ(favourites.count(), 0);
    // A delete writes both sound settings back, a missing one as on.
    auto reopened = open();
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"GameSound", "GameSoundFx"}));
    EXPECT_EQ(reopened->getNumber("GameSound"), 0.0);
    EXPECT_EQ(reopened->getNumber("GameSoundFx"), 1.0);
}

TEST_P(FavouritesTest, ADeleteKeepsTheSettingsAndRewritesNoOtherPhoto) {
    auto sqlite = open();
    sqlite->set("GameSound", 0.0);
    sqlite->set("GameSoundFx", 1.0);
    sqlite->set("DeviceIdentifier", std::string(64, 'a'));
    ASSERT_TRUE(sqlite->flush());
    RecordingStore store(*sqlite);
    Favourites favourites(store);
    for (int tag = 1; tag <= 6; ++tag)
        ASSERT_EQ(favourites.addJpeg(photoBytes(tag, 40000)), Favourites::AddResult::Stored);

    store.written.clear();
    store.removed.clear();
    store.writtenBytes = 0;
    store.flushes = 0;
    ASSERT_EQ(favourites.remove(1), Favourites::RemoveResult::Removed);
    // One flush; one photo gone; the five after it move down by renaming, their bytes left
    // where they are.
    EXPECT_EQ(store.flushes, 1);
    EXPECT_EQ(store.removed, std::vector<std::string>{"Favourite1"});
    EXPECT_EQ(store.renamed,
              (std::vector<std::string>{"Favourite2>Favourite1", "Favourite3>Favourite2",
                                        "Favourite4>Favourite3", "Favourite5>Favourite4",
                                        "Favourite6>Favourite5"}));
    EXPECT_LT(store.writtenBytes, 1000u);
    EXPECT_FALSE(store.cleared);
    EXPECT_EQ(tags(favourites), (std::vector<int>{2, 3, 4, 5, 6}));

    auto reopened = open();
    EXPECT_EQ(reopened->getNumber("GameSound"), 0.0);
    EXPECT_EQ(reopened->getNumber("GameSoundFx"), 1.0);
    EXPECT_EQ(reopened->getText("DeviceIdentifier"), std::string(64, 'a'));
}

TEST_P(FavouritesTest, WithAllThousandTakenAnAddChangesNothing) {
    auto store = open();
    Favourites favourites(*store);
    for (int tag = 1; tag <= Favourites::kMaxFavourites; ++tag)
        ASSERT_EQ(favourites.addJpeg(photoBytes(tag, 8)), Favourites::AddResult::Stored) << tag;
    ASSERT_EQ(favourites.count(), 1000);
    EXPECT_EQ(favourites.list().back(), "Favourite1000");

    std::map<std::string, std::string> before;
    for (const auto& key : store->keys())
        before[key] = store->getText(key).value_or("");
    ui::Bitmap photo(8, 8, ui::Bitmap::Kind::Opaque, 0xff000000);
    platform::PictureCodec codec;
    EXPECT_EQ(favourites.add(photo, codec), Favourites::AddResult::Full);
    EXPECT_EQ(favourites.addJpeg(photoBytes(5000, 8)), Favourites::AddResult::Full);

    auto reopened = open();
    std::map<std::string, std::string> after;
    for (const auto& key : reopened->keys())
        after[key] = reopened->getText(key).value_or("");
    EXPECT_EQ(after, before);
    // A delete makes room again, at the end.
    ASSERT_EQ(favourites.remove(1000), Favourites::RemoveResult::Removed);
    EXPECT_EQ(favourites.addJpeg(photoBytes(5000, 8)), Favourites::AddResult::Stored);
    EXPECT_EQ(tags(favourites).back(), 5000);
}

TEST_P(FavouritesTest, APhotoTheStorageRefusesIsNotKeptEvenByALaterFlush) {
    platform::SqliteStoreOptions small;
    small.maxBytes = 200 * 1024;
    auto store = open(small);
    store->set("GameSound", 1.0);
    ASSERT_TRUE(store->flush());
    Favourites favourites(*store);
    addTagged(favourites, {1});

    EXPECT_EQ(favourites.addJpeg(photoBytes(2, 400 * 1024)), Favourites::AddResult::NoRoom);
    EXPECT_EQ(tags(favourites), std::vector<int>{1});
    // The next change of a setting must not carry the refused photo in with it.
    store->set("GameSound", 0.0);
    ASSERT_TRUE(store->flush());
    auto reopened = open();
    Favourites again(*reopened);
    EXPECT_EQ(tags(again), std::vector<int>{1});
    EXPECT_EQ(reopened->getNumber("GameSound"), 0.0);
}

TEST_P(FavouritesTest, NumbersOutsideTheListReadNothingAndDeleteNothing) {
    auto store = open();
    Favourites favourites(*store);
    addTagged(favourites, {1, 2});
    for (int n : {-1, 0, 3, 1001}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(favourites.read(n));
        EXPECT_EQ(favourites.remove(n), Favourites::RemoveResult::NoSuchFavourite);
    }
    EXPECT_EQ(tags(favourites), (std::vector<int>{1, 2}));
}

// A key holding the number 0 is a favourite whose delete did not finish: it counts as
// deleted, and the next delete closes every such gap in order.
TEST_P(FavouritesTest, AFavouriteHoldingZeroCountsAsDeletedAndTheNextDeleteClosesTheGap) {
    auto store = open();
    Favourites favourites(*store);
    addTagged(favourites, {1, 2, 3, 4});
    store->set("Favourite2", 0.0);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(favourites.list(),
              (std::vector<std::string>{"Favourite1", "Favourite3", "Favourite4"}));
    ASSERT_EQ(favourites.remove(4), Favourites::RemoveResult::Removed);
    auto reopened = open();
    Favourites again(*reopened);
    EXPECT_EQ(again.list(), (std::vector<std::string>{"Favourite1", "Favourite2"}));
    EXPECT_EQ(tags(again), (std::vector<int>{1, 3}));
}

// Gaps left by an older game or a delete that did not finish: every favourite that exists
// is listed and readable, and the next add closes the gaps before it takes the last number.
TEST_P(FavouritesTest, GapsAreListedAsTheyAreAndTheNextAddClosesThem) {
    struct Case {
        const char* what;
        std::map<int, int> stored; // key number -> tag; a tag of 0 stores the number 0
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"a 0 between two photos", {{1, 1}, {2, 0}, {3, 3}}, {"Favourite1", "Favourite3"}},
        {"a missing key", {{1, 1}, {3, 3}, {4, 4}}, {"Favourite1", "Favourite3", "Favourite4"}},
        {"a 0 first", {{1, 0}, {2, 2}}, {"Favourite2"}},
        {"a 0 last", {{1, 1}, {2, 0}}, {"Favourite1"}},
        {"two gaps, so the photos move in runs of different steps",
         {{1, 1}, {2, 0}, {3, 3}, {5, 5}, {6, 6}},
         {"Favourite1", "Favourite3", "Favourite5", "Favourite6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::vector<int> oldest;
        {
            auto store = open();
            for (auto [n, tag] : c.stored) {
                if (tag == 0)
                    store->set(Favourites::keyOf(n), 0.0);
                else
                    store->set(Favourites::keyOf(n), platform::base64Encode(photoBytes(tag)));
                if (tag != 0) oldest.push_back(tag);
            }
            ASSERT_TRUE(store->flush());
            Favourites favourites(*store);
            EXPECT_EQ(favourites.list(), c.listed);
            for (size_t i = 0; i < c.listed.size(); ++i)
                EXPECT_EQ(favourites.read(favourites.numbers()[i]), photoBytes(oldest[i]));
            ASSERT_EQ(favourites.addJpeg(photoBytes(99)), Favourites::AddResult::Stored);
        }
        auto store = open();
        Favourites favourites(*store);
        oldest.push_back(99);
        EXPECT_EQ(favourites.list().size(), oldest.size());
        EXPECT_EQ(favourites.list().back(), Favourites::keyOf(int(oldest.size())));
        EXPECT_EQ(tags(favourites), oldest);
    }
}

// Keys that only look like favourites ("Favourite01", a number past 1000) are not counted,
// and a delete leaves them where they are.
TEST_P(FavouritesTest, KeysThatAreNotFavouriteNumbersAreNeitherListedNorMoved) {
    auto store = open();
    const std::string strays[] = {"Favourite01", "Favourite1001", "Favourite2x"};
    for (const auto& key : strays)
        store->set(key, std::string("not a photo of the game"));
    Favourites favourites(*store);
    addTagged(favourites, {1, 2, 3});
    EXPECT_EQ(favourites.list(),
              (std::vector<std::string>{"Favourite1", "Favourite2", "Favourite3"}));
    ASSERT_EQ(favourites.remove(1), Favourites::RemoveResult::Removed);
    auto reopened = open();
    Favourites again(*reopened);
    EXPECT_EQ(tags(again), (std::vector<int>{2, 3}));
    for (const auto& key : strays)
        EXPECT_EQ(reopened->getText(key), std::string("not a photo of the game")) << key;
}

// A refused add or delete is taken back whole, in memory as on storage, and says why; a
// later flush of another change does not store it after all.
TEST_P(FavouritesTest, ARefusedAddOrDeleteIsTakenBackAndNamesItsCause) {
    using FlushResult = platform::KeyValueStore::FlushResult;
    struct Case {
        const char* what;
        bool readOnly;                    // opened for reading only: the real refusal
        std::optional<FlushResult> cause; // otherwise this refusal, injected
        Favourites::AddResult added;
        Favourites::RemoveResult removed;
    };
    const Case cases[] = {
        {"a store opened for reading only", true, std::nullopt, Favourites::AddResult::CannotWrite,
         Favourites::RemoveResult::CannotWrite},
        {"a full disk", false, FlushResult::NoRoom, Favourites::AddResult::NoRoom,
         Favourites::RemoveResult::NoRoom},
        {"a folder that cannot be written", false, FlushResult::CannotWrite,
         Favourites::AddResult::CannotWrite, Favourites::RemoveResult::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        {
            auto store = open();
            store->set("GameSound", 1.0);
            Favourites favourites(*store);
            addTagged(favourites, {1, 2, 3});
        }
        platform::SqliteStoreOptions options;
        options.readOnly = c.readOnly;
        auto sqlite = open(options);
        RecordingStore store(*sqlite);
        store.refuse = c.cause;
        Favourites favourites(store);

        EXPECT_EQ(favourites.remove(2), c.removed);
        EXPECT_EQ(favourites.addJpeg(photoBytes(4)), c.added);
        EXPECT_EQ(tags(favourites), (std::vector<int>{1, 2, 3})) << "in memory";

        store.refuse.reset();
        store.set("GameSoundFx", 0.0);
        store.flush();
        sqlite.reset();
        auto reopened = open();
        Favourites again(*reopened);
        EXPECT_EQ(tags(again), (std::vector<int>{1, 2, 3})) << "on storage";
    }
}

} // namespace

namespace {

class FavouriteLooks : public TempFolderTest, public ::testing::WithParamInterface<Layout> {
  protected:
    std::unique_ptr<platform::SqliteStore> open() {
        platform::SqliteStoreOptions options;
        options.numberedPrefixes = GetParam().numbered;
        return std::make_unique<platform::SqliteStore>(dir_.string(), "Mimblet", options);
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, FavouriteLooks, ::testing::ValuesIn(layouts), layoutName);

using MaybeLook = std::optional<std::string>;

// The look kept with each photo goes wherever the photo goes: a delete renumbers both in its
// one flush, a photo stored without a look (as before looks were kept) stays without one, and
// nothing is left behind beyond the last photo.
TEST_P(FavouriteLooks, ADeleteRenumbersTheLooksWithTheirPhotos) {
    struct Case {
        const char* name;
        std::vector<MaybeLook> stored;
        int deleted;
        std::vector<MaybeLook> left;
    };
    const Case cases[] = {
        {"first of three", {"a", "b", "c"}, 1, {"b", "c"}},
        {"middle of three", {"a", "b", "c"}, 2, {"a", "c"}},
        {"last of three", {"a", "b", "c"}, 3, {"a", "b"}},
        {"one without a look moves down", {"a", std::nullopt, "c"}, 1, {std::nullopt, "c"}},
        {"the one without a look goes", {"a", std::nullopt, "c"}, 2, {"a", "c"}},
        {"none has a look", {std::nullopt, std::nullopt}, 1, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        {
            auto store = open();
            Favourites favourites(*store);
            int tag = 1;
            for (const MaybeLook& look : c.stored)
                ASSERT_EQ(favourites.addJpeg(photoBytes(tag++), look),
                          Favourites::AddResult::Stored);
            ASSERT_EQ(favourites.remove(c.deleted), Favourites::RemoveResult::Removed);
        }
        auto store = open();
        Favourites favourites(*store);
        ASSERT_EQ(favourites.count(), int(c.left.size()));
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(favourites.readLook(int(i) + 1), c.left[i]) << "favourite " << i + 1;
        for (const auto& key : store->keys())
            EXPECT_FALSE(key == Favourites::lookKeyOf(int(c.stored.size()))) << "left behind";
    }
}

// A store from before looks were kept reads as before, and a look left without its photo is
// never given to the next photo stored under that number.
TEST_P(FavouriteLooks, AnOldStoreAndAStrayLookGiveNoLook) {
    {
        auto store = open();
        store->set("Favourite1", platform::base64Encode(photoBytes(1)));
        store->set("Favourite2", platform::base64Encode(photoBytes(2)));
        store->set(Favourites::lookKeyOf(3), std::string("{\"hat\":\"imgHat2\"}"));
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    Favourites favourites(*store);
    EXPECT_EQ(favourites.count(), 2);
    EXPECT_FALSE(favourites.readLook(1));
    EXPECT_FALSE(favourites.readLook(3)) << "no photo, no look";
    ASSERT_EQ(favourites.addJpeg(photoBytes(3)), Favourites::AddResult::Stored);
    EXPECT_FALSE(favourites.readLook(3));
    ASSERT_EQ(favourites.addJpeg(photoBytes(4), std::string("{}")), Favourites::AddResult::Stored);
    EXPECT_EQ(favourites.readLook(4), std::string("{}"));
}

} // namespace
