// The item catalogue as the game reads it from the built manifest: region lookup by family
// and index, the eleven collections and their indexing rule.

#include "AssetFolder.h"
#include "TempFolder.h"
#include "classes/ImageObjects.h"
#include "classes/Images.h"
#include "platform/BackgroundWork.h"
#include "platform/PictureCodec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

#include <fstream>
#include <map>
#include <thread>

namespace {

class Catalogue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::PictureCodec codec;
        ASSERT_TRUE(Images::load(codec, builtAssetDir()));
    }
    static void TearDownTestSuite() { Images::unload(); }
};

// Every pixel of the item's picture equals the pixel of its region in the sheet.
void expectCopyOfRegion(const CatalogueItem& item, const std::string& region) {
    const Region* r = Images::region(region);
    ASSERT_NE(r, nullptr) << region;
    ASSERT_TRUE(item.image) << item.name;
    ASSERT_EQ(item.image->width(), r->rect.w);
    ASSERT_EQ(item.image->height(), r->rect.h);
    EXPECT_FALSE(item.image->opaque());
    auto sheet = Images::sheet(r->sheet);
    for (int y = 0; y < r->rect.h; ++y)
        for (int x = 0; x < r->rect.w; ++x)
            if (item.image->getPixel32(x, y) != sheet->getPixel32(r->rect.x + x, r->rect.y + y)) {
                ADD_FAILURE() << item.name << " differs from " << region << " at " << x << "," << y;
                return;
            }
}

} // namespace

TEST_F(Catalogue, RegionsAreFoundByFamilyAndIndexAndCopiedExactly) {
    EXPECT_EQ(Images::regionName("ear", 6), "ear6");
    EXPECT_EQ(Images::region("ear", 6), Images::region("ear6"));
    EXPECT_EQ(Images::region("ear", 18), nullptr);
    EXPECT_EQ(Images::region("nothing"), nullptr);
    // The bubble family alone counts from 1.
    EXPECT_EQ(Images::familySize("bubble"), 0);
    EXPECT_NE(Images::region("bubble", 4), nullptr);

    struct Family {
        const char* prefix;
        int count;
    };
    for (auto f : {Family{"ear", 18}, Family{"mouth", 9}, Family{"mouthline", 9}, Family{"eye", 18},
                   Family{"chest", 6}, Family{"tail", 23}, Family{"hat", 29}, Family{"tattoo", 20},
                   Family{"collar", 54}, Family{"sunglass", 15}, Family{"shoe", 27},
                   Family{"icon_background", 10}})
        EXPECT_EQ(Images::familySize(f.prefix), f.count) << f.prefix;

    // A button face: a fresh bitmap of the region's size, clear until it is filled.
    auto face = Images::emptyFor("btnStart");
    ASSERT_EQ(face->width(), 190);
    ASSERT_EQ(face->height(), 60);
    EXPECT_EQ(face->getPixel32(95, 30), 0u);
    Images::copyInto("btnStart", *face);
    expectCopyOfRegion({"btnStart", face, std::nullopt, {}}, "btnStart");

    // Single pictures, the backgrounds by prefix and index.
    EXPECT_GT(Images::picture(Images::regionName("background", 9))->width(), 0);
    EXPECT_GT(Images::picture("Body")->height(), 0);
    EXPECT_EQ(Images::picture("noSuchPicture")->width(), 0);
}

TEST_F(Catalogue, EveryCollectionFollowsTheIndexingRule) {
    struct Case {
        Collection (*builder)();
        const char* family;
        const char* name;
        bool emptyFirst;
        size_t size;
    };
    const Case cases[] = {
        {ImageObjects::getEarsCollection, "ear", "imgEar", false, 18},
        {ImageObjects::getMouthsCollection, "mouth", "imgMouth", false, 9},
        {ImageObjects::getMouthLinesCollection, "mouthline", "imgMouthLine", false, 9},
        {ImageObjects::getEyesCollection, "eye", "imgEye", false, 18},
        {ImageObjects::getChestsCollection, "chest", "imgChest", true, 7},
        {ImageObjects::getTailsCollection, "tail", "imgTail", false, 23},
        {ImageObjects::getHatsCollection, "hat", "imgHat", true, 30},
        {ImageObjects::getTattoosCollection, "tattoo", "imgTattoo", true, 21},
        {ImageObjects::getCollarsCollection, "collar", "imgCollar", true, 55},
        {ImageObjects::getSunglassesCollection, "sunglass", "imgSunglass", true, 16},
        {ImageObjects::getShoesCollection, "shoe", "imgShoe", true, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Collection items = c.builder();
        ASSERT_EQ(items.size(), c.size);
        size_t first = c.emptyFirst ? 1 : 0;
        if (c.emptyFirst) {
            EXPECT_EQ(items[0].name, "Empty");
            EXPECT_EQ(items[0].image, nullptr);
            EXPECT_FALSE(items[0].rectangle);
            EXPECT_EQ(items[0].position, (ui::Point{0, 0}));
        }
        for (size_t k = first; k < items.size(); ++k) {
            int region = int(k - first);
            std::string regionName = Images::regionName(c.family, region);
            const Region* r = Images::region(regionName);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(items[k].name, c.name + std::to_string(region));
            EXPECT_EQ(items[k].rectangle, r->rect);
            ASSERT_TRUE(r->anchor) << regionName << " has no anchor in the manifest";
            EXPECT_EQ(items[k].position, *r->anchor) << regionName;
        }
        expectCopyOfRegion(items[first], Images::regionName(c.family, 0));
        expectCopyOfRegion(items.back(), Images::regionName(c.family, int(c.size - first - 1)));
    }
}

TEST_F(Catalogue, EachCallBuildsItsOwnPictures) {
    Collection a = ImageObjects::getHatsCollection();
    Collection b = ImageObjects::getHatsCollection();
    EXPECT_NE(a[1].image.get(), b[1].image.get());
    EXPECT_NE(a[1].image->id(), b[1].image->id());
}

class MissingAssets : public TempFolderTest {};

TEST_F(MissingAssets, ABrokenManifestLeavesEmptyPicturesNotACrash) {
    platform::PictureCodec codec;
    for (const char* manifest :
         {"", "{not json", R"({"sheets": {"ears": {"file": "sheets/none.png"}},
                                                      "pictures": {}, "regions": {}})"}) {
        SCOPED_TRACE(manifest);
        if (*manifest) std::ofstream(dir_ / "atlas.json") << manifest;
        EXPECT_FALSE(Images::load(codec, dir_.string() + "/"));
        EXPECT_EQ(Images::sheet("ears")->width(), 0);
        EXPECT_EQ(Images::copy("ear0")->width(), 0);
        EXPECT_TRUE(ImageObjects::getHatsCollection().size() == 1);
    }
    Images::unload();
}

// A codec that notes each file it is asked to load, and the thread that asked.
class NotingCodec : public platform::PictureCodec {
  public:
    ui::BitmapPtr load(const std::string& path) override {
        const std::string name = std::filesystem::path(path).stem().string();
        loads.push_back(name);
        if (std::this_thread::get_id() != ui) offThread = true;
        return PictureCodec::load(path);
    }
    std::vector<std::string> loads;
    std::thread::id ui = std::this_thread::get_id();
    bool offThread = false;
};

// Without threads the decodes go through the background work's slices: the sheets at once,
// the pictures one by one on the main loop in load order, or earlier when asked for.
TEST_F(MissingAssets, WithoutThreadsPicturesDecodeInSlicesOrWhenAskedFor) {
    NotingCodec codec;
    const std::map<std::string, int> widths = {{"sheet", 4}, {"one", 5}, {"two", 6}, {"three", 7}};
    for (const auto& [name, width] : widths)
        ASSERT_TRUE(codec.savePng(ui::Bitmap(width, 3, ui::Bitmap::Kind::Opaque, 0xff102030),
                                  (dir_ / (name + ".png")).string()));
    std::ofstream(dir_ / "atlas.json") << R"({"sheets": {"sheet": {"file": "sheet.png"}},
        "pictures": {"one": {"file": "one.png"}, "two": {"file": "two.png"},
                     "three": {"file": "three.png"}},
        "regions": {"r0": {"sheet": "sheet", "x": 0, "y": 0, "w": 2, "h": 2}}})";

    platform::BackgroundWork work(platform::BackgroundWork::Mode::MainLoopSlices, 0.0);
    ASSERT_TRUE(Images::load(codec, dir_.string() + "/", Images::Wait::Sheets, {"two"}, 1, &work));
    // The sheet is there when load returns; the pictures wait for the main loop.
    EXPECT_EQ(codec.loads, (std::vector<std::string>{"sheet"}));
    EXPECT_EQ(Images::sheet("sheet")->width(), 4);
    EXPECT_EQ(Images::copy("r0")->width(), 2);
    // Asked for before its turn, a picture is decoded then, and only it.
    EXPECT_EQ(Images::picture("three")->width(), 7);
    EXPECT_EQ(codec.loads, (std::vector<std::string>{"sheet", "three"}));
    // A zero slice runs one job a poll: the sheet's (already done), then the pictures, the
    // first screens' first, none decoded twice.
    while (work.pending() > 0)
        work.poll();
    EXPECT_EQ(codec.loads, (std::vector<std::string>{"sheet", "three", "two", "one"}));
    EXPECT_FALSE(codec.offThread);
    for (const auto& [name, width] : widths) {
        if (name == "sheet") continue;
        EXPECT_EQ(Images::picture(name)->width(), width) << name;
    }

    // Slices still queued when the pictures are unloaded decode nothing.
    codec.loads.clear();
    ASSERT_TRUE(Images::load(codec, dir_.string() + "/", Images::Wait::Sheets, {}, 1, &work));
    Images::unload();
    while (work.pending() > 0)
        work.poll();
    EXPECT_EQ(codec.loads, (std::vector<std::string>{"sheet"}));
}

// The same noting from any thread, for decodes on worker threads.
class LockedNotingCodec : public platform::PictureCodec {
  public:
    ui::BitmapPtr load(const std::string& path) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loads_.push_back(
                {std::filesystem::path(path).stem().string(), std::this_thread::get_id() == ui_});
        }
        return PictureCodec::load(path);
    }
    struct Load {
        std::string name;
        bool onAskingThread;
        bool operator==(const Load&) const = default;
    };
    std::vector<Load> loads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return loads_;
    }

  private:
    std::mutex mutex_;
    std::vector<Load> loads_;
    std::thread::id ui_ = std::this_thread::get_id();
};

// Pictures held back are not among the decodes the start runs on its threads: one asked for
// early is decoded by the thread that asks, the rest once they are let go, each once; and
// pictures never let go are not decoded when the set is unloaded.
TEST_F(MissingAssets, HeldBackPicturesDecodeWhenAskedForOrLetGo) {
    const std::map<std::string, int> widths = {{"sheet", 4}, {"one", 5}, {"two", 6}, {"three", 7}};
    for (const auto& [name, width] : widths)
        ASSERT_TRUE(platform::PictureCodec().savePng(
            ui::Bitmap(width, 3, ui::Bitmap::Kind::Opaque, 0xff102030),
            (dir_ / (name + ".png")).string()));
    std::ofstream(dir_ / "atlas.json") << R"({"sheets": {"sheet": {"file": "sheet.png"}},
        "pictures": {"one": {"file": "one.png"}, "two": {"file": "two.png"},
                     "three": {"file": "three.png"}},
        "regions": {}})";
    auto count = [](const std::vector<LockedNotingCodec::Load>& loads, const std::string& name) {
        return std::count_if(loads.begin(), loads.end(),
                             [&](const auto& l) { return l.name == name; });
    };

    {
        LockedNotingCodec codec;
        ASSERT_TRUE(Images::load(codec, dir_.string() + "/", Images::Wait::Sheets, {}, 1, nullptr,
                                 {"two", "three"}));
        EXPECT_EQ(Images::picture("one")->width(), 5);
        EXPECT_EQ(Images::picture("three")->width(), 7);
        EXPECT_EQ(count(codec.loads(), "three"), 1);
        EXPECT_TRUE((LockedNotingCodec::Load{"three", true}) == codec.loads().back());
        Images::decodeHeldBack();
        EXPECT_EQ(Images::picture("two")->width(), 6);
        Images::unload();
        for (const auto& [name, width] : widths)
            EXPECT_EQ(count(codec.loads(), name), 1) << name;
    }
    {
        LockedNotingCodec codec;
        ASSERT_TRUE(Images::load(codec, dir_.string() + "/", Images::Wait::Sheets, {}, 1, nullptr,
                                 {"two", "three"}));
        EXPECT_EQ(Images::picture("one")->width(), 5);
        Images::unload();
        EXPECT_EQ(count(codec.loads(), "two") + count(codec.loads(), "three"), 0);
    }
}

// A package may hold fewer sets than the art tool draws: the densest one whose files are there
// is loaded, never one the manifest names but the package lacks.
TEST_F(MissingAssets, ASetWhoseFilesAreMissingIsNotChosen) {
    platform::PictureCodec codec;
    ASSERT_TRUE(codec.savePng(ui::Bitmap(4, 3, ui::Bitmap::Kind::Opaque, 0xff102030),
                              (dir_ / "sheet.png").string()));
    ASSERT_TRUE(codec.savePng(ui::Bitmap(8, 6, ui::Bitmap::Kind::Opaque, 0xff102030),
                              (dir_ / "sheet@2x.png").string()));
    std::ofstream(dir_ / "atlas.json") << R"({"sheets": {"sheet": {"file": "sheet.png",
        "scaled": {"2": "sheet@2x.png", "3": "sheet@3x.png"}}}, "pictures": {},
        "regions": {"r0": {"sheet": "sheet", "x": 0, "y": 0, "w": 2, "h": 2}}})";
    const struct {
        float screen;
        int loaded, sheetWidth;
    } cases[] = {{1, 1, 4}, {2, 2, 8}, {3, 2, 8}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Images::load(codec, dir_.string() + "/", Images::Wait::All, {}, c.screen))
            << c.screen;
        EXPECT_EQ(Images::density(), c.loaded) << c.screen;
        EXPECT_EQ(Images::sheet("sheet")->width(), c.sheetWidth) << c.screen;
    }
    Images::unload();
}
