#include "AssetFolder.h"
#include "GameContext.h"
#include "LightServices.h"
#include "PictureHeaders.h"
#include "RefusingStore.h"
#include "TempFolder.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "classes/PhotoMetadata.h"
#include "gallery/popupGallery.h"
#include "parts/popupDeleteFavourite.h"
#include "parts/popupDeleteRefused.h"
#include "platform/BackgroundWork.h"
#include "platform/Crypto.h"
#include "platform/DesktopSystem.h"
#include "platform/HttpClient.h"
#include "platform/PictureCodec.h"
#include "platform/RecordingAudio.h"
#include "platform/SqliteStore.h"
#include "ui/BitmapRenderer.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Uploads are held until the test answers them.
class HeldHttp : public platform::HttpClient {
  public:
    struct Request {
        std::string url;
        std::vector<uint8_t> body;
        Callback done;
    };
    RequestId get(const std::string& url, Callback done, platform::HttpOptions) override {
        requests.push_back({url, {}, std::move(done)});
        return requests.size();
    }
    RequestId post(const std::string& url, std::vector<uint8_t> body, Headers, Callback done,
                   platform::HttpOptions) override {
        requests.push_back({url, std::move(body), std::move(done)});
        return requests.size();
    }
    void cancel(RequestId) override {}
    void poll() override {}
    void wait(int) override {}
    size_t pending() const override { return 0; }

    std::vector<Request> requests;
};

// The colour of favourite k's photo in the fixtures, so a test can tell which photo a
// picture of the strip shows.
uint32_t colourOf(int k) {
    static const uint32_t colours[] = {0xffd02020u, 0xff20a020u, 0xff2040d0u, 0xffe0c020u,
                                       0xff9020c0u, 0xff20c0c0u, 0xff808080u, 0xffe07010u};
    return colours[(k - 1) % 8];
}

// Whether a decoded pixel is the fixture colour, give or take what JPEG does to it.
bool looksLike(uint32_t pixel, uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xff) - int((colour >> shift) & 0xff)) > 24)
            return false;
    return true;
}

// The gallery alone on an 800 x 480 stage, over the real SQLite store in the test's folder,
// the real JPEG codec and background worker, a system that records what it is asked, and
// the clock in the test's hands.
class GalleryTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "assets" / "sounds");
        std::ofstream(dir_ / "assets" / "sounds" / "SND_SELECT.ogg") << "";
        light_.openIn(dir_);
        light_.httpInFront = &http_;
        ui::TextStyles::setEngine(&text_);
    }

    void TearDown() override {
        stage_.root().removeAllChildren();
        Images::unload();
        Globals::FX_PLAYING = true;
        TempFolderTest::TearDown();
    }

    // Builds the gallery as the home screen does, then lays it out, starts loading what the
    // store holds and shows it, as the Gallery button does.
    void build() {
        // The built art, for buttons of their real size; the sounds of the test's folder.
        std::filesystem::copy(builtAssetDir() + "atlas.json", dir_ / "assets");
        std::filesystem::create_directory_symlink(builtAssetDir() + "sheets",
                                                  dir_ / "assets" / "sheets");
        std::filesystem::create_directory_symlink(builtAssetDir() + "pictures",
                                                  dir_ / "assets" / "pictures");
        options_.width = 800;
        options_.height = 480;
        options_.assetDir = (dir_ / "assets").string() + "/";
        // These tests look at the sharing behind the parental gate.
        options_.settings.parentalGate = platform::ParentalGate::Off;
        Globals::setUp(context(storeInFront_));
        g = addGallery(storeInFront_);
        g->init();
        g->setVisible(true);
        audio_.takeStartedEffects();
    }

    // A context on the given store, else on store_; each is kept for the test, as the
    // galleries made on it hold it.
    GameContext& context(platform::KeyValueStore* store = nullptr) {
        light_.storeInFront = store;
        contexts_.push_back(std::make_unique<GameContext>(
            GameContext{options_, light_.services(), scheduler_, stage_}));
        return *contexts_.back();
    }
    popupGallery* addGallery(platform::KeyValueStore* store = nullptr) {
        return stage_.root().add<popupGallery>(context(store), 800.f, 480.f);
    }

    Favourites favourites() { return Favourites(*store_); }

    std::vector<uint8_t> photo(int k, int w = 80, int h = 48) {
        ui::Bitmap bitmap(w, h, ui::Bitmap::Kind::Opaque, colourOf(k));
        return codec_.encodeJpeg(bitmap, 80);
    }

    // Stores favourites 1..count; those listed in `broken` hold bytes that are no picture.
    void store(int count, std::vector<int> broken = {}) {
        Favourites f = favourites();
        const int first = f.count() + 1;
        for (int k = first; k < first + count; ++k) {
            const bool bad = std::find(broken.begin(), broken.end(), k) != broken.end();
            const std::string garbage = "not a picture at all";
            const auto stored =
                bad ? f.addJpeg(std::span(reinterpret_cast<const uint8_t*>(garbage.data()),
                                          garbage.size()))
                    : f.addJpeg(photo(k));
            ASSERT_EQ(stored, Favourites::AddResult::Stored);
        }
    }

    // Lets the worker finish everything it was given, delivering each result on this
    // thread, then lets the clock's zero-delay events run.
    void settle() {
        for (int rounds = 0; rounds < 10000 && background_.pending() > 0; ++rounds) {
            background_.waitForResult(1000);
            background_.poll();
        }
        scheduler_.advance(0);
    }

    // Runs a snap of the scroller to its end.
    void snap() {
        for (int i = 0; i < 10000 && g->scroller->snapping(); ++i)
            scheduler_.advance(1);
        settle();
    }

    void tap(ui::View* view) {
        ASSERT_TRUE(view);
        const ui::Rect r = view->globalBounds();
        const ui::Point p{r.x + r.w / 2, r.y + r.h / 2};
        stage_.pointerDown(p);
        stage_.pointerUp(p);
    }

    std::vector<std::string> stripIds() const {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < g->favImgHolder->numChildren(); ++i)
            ids.push_back(g->favImgHolder->childAt(i)->id());
        return ids;
    }

    ui::Image* picture(int k) const {
        return dynamic_cast<ui::Image*>(g->favImgHolder->findById(Favourites::keyOf(k)));
    }

    // Shares the picture shown both ways, so that it has a remembered name for each.
    void shareBothWays() {
        tap(g->btnMail);
        scheduler_.advance(1000);
        tap(g->btnFacebook);
        scheduler_.advance(1000);
        ASSERT_NE(g->fileEmail(), "");
        ASSERT_NE(g->fileFacebook(), "");
    }

    static std::vector<std::string> keys(int count) {
        std::vector<std::string> out;
        for (int k = 1; k <= count; ++k)
            out.push_back(Favourites::keyOf(k));
        return out;
    }

    LightServices light_;
    BlockText& text_ = light_.text;
    ui::Scheduler scheduler_;
    ui::Stage stage_{800, 480};
    platform::RecordingAudio& audio_ = light_.audio;
    platform::PictureCodec& codec_ = light_.codec;
    platform::BackgroundWork& background_ = light_.background;
    HeldHttp http_;
    std::unique_ptr<platform::SqliteStore>& store_ = light_.store;
    // The store the gallery is given in place of store_, when set before build().
    platform::KeyValueStore* storeInFront_ = nullptr;
    std::unique_ptr<platform::RecordingSystem>& system_ = light_.system;
    GameOptions options_;
    std::vector<std::unique_ptr<GameContext>> contexts_;
    popupGallery* g = nullptr;
};

TEST_F(GalleryTest, LayoutNumbersFromTheGallerySize) {
    struct Case {
        float w, h;
        int closeX, closeY, rowY, middleY, previousX, nextX, counterY;
    };
    // 800 / 25.80645161290323 is just under 31 and 480 / 43.63636363636364 just under 11:
    // the cut takes them down to 30 and 10.
    const std::vector<Case> cases = {
        {800, 480, 721, 5, 421, 215, -1, 738, 2},
        {1024, 768, 927, 19, 688, 359, 8, 953, 9},
        {1280, 800, 1163, 20, 718, 375, 18, 1199, 10},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        g->setSize(c.w, c.h);
        g->init();
        EXPECT_EQ(g->btnCloseX, c.closeX);
        EXPECT_EQ(g->btnCloseY, c.closeY);
        EXPECT_EQ(g->HGroupY, c.rowY);
        EXPECT_EQ(g->HGroupCY, c.middleY);
        EXPECT_EQ(g->HGroupCL, c.previousX);
        EXPECT_EQ(g->HGroupCR, c.nextX);
        EXPECT_EQ(g->HGroupTxtY, c.counterY);
        // The next arrow stands at its number unless the screen's edge would cut it.
        EXPECT_EQ(g->btnNext->x(), std::min(float(c.nextX), c.w - g->btnNext->width()));
        EXPECT_EQ(g->btnPrevious->x(), std::max(float(c.previousX), 0.f));
        const ui::Image& close = *g->btnClose;
        EXPECT_EQ(close.x() + close.pictureRect().x, float(c.closeX));
        EXPECT_EQ(close.y() + close.pictureRect().y, float(c.closeY));
        EXPECT_EQ(g->buttonRow->y(), float(c.rowY));
        EXPECT_EQ(g->scroller->width(), c.w - 100);
    }
}

TEST_F(GalleryTest, ThePhotoAndTheCounterStayInsideTheFrameAboveTheButtons) {
    // The frame round the photo ends above the button row at every size and opening, the
    // photo fills the frame's height there, and the counter lies inside the frame.
    store(1);
    build();
    settle();
    for (auto [w, h, padding] :
         {std::tuple{800.f, 480.f, 62.f}, {1024.f, 768.f, 96.f}, {1280.f, 800.f, 96.f}}) {
        SCOPED_TRACE(w);
        g->setSize(w, h);
        g->open(padding);
        const ui::Rect frame = g->findById("frameOutline")->globalBounds();
        const ui::Rect photo = g->scroller->globalBounds();
        const ui::Rect row = g->buttonRow->globalBounds();
        const ui::Rect counter = g->txtCounter->globalBounds();
        EXPECT_LE(frame.y + frame.h, row.y) << "the frame reaches the button row";
        EXPECT_GE(frame.y + frame.h, row.y - 20) << "room is left unused above the row";
        EXPECT_EQ(picture(1)->height(), photo.h);
        EXPECT_EQ(picture(1)->width(), photo.w);
        EXPECT_GE(counter.y, photo.y);
        EXPECT_LE(counter.y + counter.h, photo.y + photo.h);
        EXPECT_GE(counter.x, photo.x);
        EXPECT_LE(counter.x + counter.w, photo.x + photo.w);
        EXPECT_NEAR(counter.x + counter.w / 2, w / 2, 1);
        // The photo keeps its proportions inside the frame.
        const ui::Rect shown = picture(1)->pictureRect();
        const auto& bitmap = picture(1)->bitmap();
        EXPECT_NEAR(shown.w / shown.h, float(bitmap->width()) / float(bitmap->height()), 0.02f);
        EXPECT_LE(shown.w, photo.w);
        EXPECT_LE(shown.h, photo.h);
    }
}

TEST_F(GalleryTest, OpeningPlacesTheButtonRowByTheHomeScreensBottomPadding) {
    build();
    const std::vector<std::pair<float, int>> cases = {{96, 421 - 35}, {62, 421 - 1}, {50, 421}};
    for (auto [padding, rowY] : cases) {
        SCOPED_TRACE(padding);
        g->setVisible(false);
        g->open(padding);
        EXPECT_TRUE(g->visible());
        EXPECT_EQ(g->HGroupY, rowY);
        EXPECT_EQ(g->buttonRow->y(), float(rowY));
    }
}

TEST_F(GalleryTest, AnEmptyStoreCountsNothingWhateverIsPressed) {
    build();
    g->open(62);
    settle();
    EXPECT_EQ(g->txtCounter->text(), "0 / 0");
    // It says how to fill it, and the buttons with nothing to act on look so.
    EXPECT_TRUE(g->emptyNote->effectivelyVisible());
    EXPECT_FALSE(g->txtCounter->effectivelyVisible());
    for (ui::View* button :
         {(ui::View*)g->btnNext, (ui::View*)g->btnPrevious, (ui::View*)g->btnFacebook,
          (ui::View*)g->btnMail, (ui::View*)g->btnDelete})
        EXPECT_LT(button->alpha(), 0.5f) << button->id();
    EXPECT_EQ(g->btnClose->alpha(), 1.f);
    for (ui::View* button : {(ui::View*)g->btnNext, (ui::View*)g->btnPrevious,
                             (ui::View*)g->btnNext, (ui::View*)g->btnDelete}) {
        tap(button);
        snap();
        EXPECT_EQ(g->CURRENT_IMAGE, 0);
        EXPECT_EQ(g->txtCounter->text(), "0 / 0");
    }
    EXPECT_FALSE(g->deleteFavourite->visible());
    EXPECT_EQ(g->scroller->position(), 0); // an empty strip has nowhere else to be
    EXPECT_TRUE(audio_.takeStartedEffects().empty()) << "a faded button stays silent";
    EXPECT_FALSE(g->LoaderBar->visible());

    // The first photo wakes them and takes the note away.
    store(1);
    g->open(62);
    settle();
    EXPECT_FALSE(g->emptyNote->effectivelyVisible());
    EXPECT_TRUE(g->txtCounter->effectivelyVisible());
    for (ui::View* button :
         {(ui::View*)g->btnNext, (ui::View*)g->btnPrevious, (ui::View*)g->btnFacebook,
          (ui::View*)g->btnMail, (ui::View*)g->btnDelete})
        EXPECT_EQ(button->alpha(), 1.f) << button->id();
    tap(g->btnDelete);
    EXPECT_TRUE(g->deleteFavourite->visible());
    EXPECT_EQ(audio_.takeStartedEffects(), std::vector<std::string>{"SND_SELECT"});
}

TEST_F(GalleryTest, LoadsEveryFavouriteInOrderAsAPictureOfItsOwn) {
    store(3);
    build();
    EXPECT_EQ(g->txtCounter->text(), "0 / 0"); // nothing has come back from the worker yet
    EXPECT_TRUE(g->loading());
    settle();
    EXPECT_FALSE(g->loading());
    EXPECT_EQ(g->imgArr, keys(3));
    EXPECT_EQ(g->imgCnt, 3);
    EXPECT_EQ(stripIds(), keys(3));
    EXPECT_EQ(g->CURRENT_IMAGE, 1);
    EXPECT_EQ(g->txtCounter->text(), "1 / 3");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(picture(k)->width(), 700);
        EXPECT_EQ(picture(k)->height(), g->scroller->height());
        EXPECT_TRUE(picture(k)->smoothing());
    }
}

TEST_F(GalleryTest, OneFavouriteEverySnapEndsOnIt) {
    store(1);
    build();
    settle();
    for (ui::View* button : {(ui::View*)g->btnNext, (ui::View*)g->btnPrevious}) {
        tap(button);
        snap();
        EXPECT_EQ(g->scroller->position(), 0);
        EXPECT_EQ(g->txtCounter->text(), "1 / 1");
    }
}

TEST_F(GalleryTest, TwoFavouritesNextPreviousAndTheClampAtTheEnd) {
    struct Step {
        const char* button;
        int position;
        const char* counter;
    };
    const std::vector<Step> steps = {
        {"btnNext", 700, "2 / 2"},
        {"btnNext", 700, "2 / 2"}, // to 720, then back to the last picture
        {"btnPrevious", 0, "1 / 2"},
        {"btnPrevious", 0, "1 / 2"}, // to -20, cut back to the first
    };
    store(2);
    build();
    settle();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        tap(g->findById(step.button));
        snap();
        EXPECT_EQ(g->scroller->position(), step.position);
        EXPECT_EQ(g->txtCounter->text(), step.counter);
    }
}

// Two quick pulls to the right carry the strip more than a picture past its start; the snap
// still ends on the first photo, and delete removes the photo on screen.
TEST_F(GalleryTest, TwoQuickPullsPastTheStartEndOnTheFirstPhoto) {
    store(2);
    build();
    settle();
    for (int pull = 0; pull < 2; ++pull) {
        stage_.pointerDown({100, 240});
        stage_.pointerMove({650, 240});
        stage_.pointerUp({650, 240});
        scheduler_.advance(2); // the second pull catches the snap under way
    }
    ASSERT_LT(g->scroller->position(), -700);
    snap();
    EXPECT_EQ(g->scroller->position(), 0);
    EXPECT_EQ(g->txtCounter->text(), "1 / 2");
    tap(g->btnDelete);
    tap(g->deleteFavourite->btnYes);
    settle();
    ASSERT_EQ(favourites().count(), 1);
    EXPECT_EQ(favourites().read(1), photo(2));
}

TEST_F(GalleryTest, APressAndReleaseOnTheStripWithoutMovementGoesOn) {
    store(3);
    build();
    settle();
    tap(g->scroller);
    snap();
    EXPECT_EQ(g->scroller->position(), 700);
    EXPECT_EQ(g->CURRENT_IMAGE, 2);
}

TEST_F(GalleryTest, EverySnapEndEmptiesTheRememberedNames) {
    store(2);
    build();
    settle();
    for (const char* button : {"btnNext", "btnNext", "btnPrevious", "btnPrevious"}) {
        SCOPED_TRACE(button);
        shareBothWays();
        tap(g->findById(button));
        snap();
        EXPECT_EQ(g->fileFacebook(), "");
        EXPECT_EQ(g->fileEmail(), "");
    }
}

TEST_F(GalleryTest, ReopeningAppendsNewFavouritesAndKeepsTheLoadedOnes) {
    store(2);
    build();
    settle();
    ui::Image* first = picture(1);
    ui::Image* second = picture(2);
    store(2);
    g->open(62);
    settle();
    EXPECT_EQ(stripIds(), keys(4));
    EXPECT_EQ(picture(1), first);
    EXPECT_EQ(picture(2), second);
    EXPECT_EQ(g->txtCounter->text(), "1 / 4");
}

TEST_F(GalleryTest, AnOpeningWhileLoadingLoadsEachFavouriteOnce) {
    store(5);
    build();
    g->open(62);
    g->init();
    settle();
    EXPECT_EQ(g->imgArr, keys(5));
    EXPECT_EQ(stripIds(), keys(5));
}

TEST_F(GalleryTest, ResettingTheNumberToTheFirstReturnsTheStripToItsStart) {
    store(3);
    build();
    settle();
    tap(g->btnNext);
    snap();
    tap(g->btnNext);
    snap();
    ASSERT_EQ(g->CURRENT_IMAGE, 3);
    shareBothWays();
    store(1);
    g->open(62); // the load sets the number back to 1
    settle();
    EXPECT_EQ(g->CURRENT_IMAGE, 1);
    EXPECT_EQ(g->scroller->position(), 0);
    EXPECT_EQ(g->txtCounter->text(), "1 / 4");
    // The names were those of the third photo, which is no longer the one shown.
    EXPECT_EQ(g->fileFacebook(), "");
    EXPECT_EQ(g->fileEmail(), "");
}

TEST_F(GalleryTest, DeleteAsksFirstAndNoLeavesEverything) {
    store(3);
    build();
    settle();
    tap(g->btnNext);
    snap();
    shareBothWays();
    const std::string shared = g->fileEmail();
    tap(g->btnDelete);
    ASSERT_TRUE(g->deleteFavourite->visible());
    EXPECT_EQ(g->deleteFavourite->imageID, 2);
    EXPECT_EQ(g->deleteFavourite->lblQuestion->text(), popupDeleteFavourite::kQuestion);
    tap(g->deleteFavourite->btnNo);
    settle();
    EXPECT_FALSE(g->deleteFavourite->visible());
    EXPECT_EQ(favourites().count(), 3);
    EXPECT_EQ(favourites().read(2), photo(2));
    EXPECT_EQ(g->imgArr, keys(3));
    EXPECT_EQ(g->txtCounter->text(), "2 / 3");
    EXPECT_EQ(g->scroller->position(), 700);
    EXPECT_EQ(g->fileEmail(), shared);
}

TEST_F(GalleryTest, DeletingTheSecondOfFourRenumbersAndReloads) {
    store(4);
    build();
    settle();
    tap(g->btnNext);
    snap();
    shareBothWays();
    tap(g->btnDelete);
    tap(g->deleteFavourite->btnYes);
    EXPECT_FALSE(g->deleteFavourite->visible());
    EXPECT_EQ(g->fileFacebook(), "");
    EXPECT_EQ(g->fileEmail(), "");
    settle();
    Favourites f = favourites();
    ASSERT_EQ(f.count(), 3);
    EXPECT_EQ(f.read(1), photo(1));
    EXPECT_EQ(f.read(2), photo(3));
    EXPECT_EQ(f.read(3), photo(4));
    EXPECT_EQ(g->imgArr, keys(3));
    EXPECT_EQ(stripIds(), keys(3));
    EXPECT_EQ(g->txtCounter->text(), "1 / 3");
    EXPECT_EQ(g->scroller->position(), 0);
}

// A delete keeps the pictures of the favourites it did not touch: the same picture elements,
// with the same decoded pixels, under their new numbers; nothing is read or decoded again
// for them.
TEST_F(GalleryTest, ADeleteKeepsThePicturesThatDidNotChange) {
    store(4);
    build();
    settle();
    tap(g->btnNext);
    snap();
    ui::Image* first = picture(1);
    ui::Image* third = picture(3);
    ASSERT_TRUE(first && third);
    const ui::BitmapPtr firstPixels = first->bitmap(), thirdPixels = third->bitmap();
    ASSERT_EQ(thirdPixels->width(), 80);
    tap(g->btnDelete);
    tap(g->deleteFavourite->btnYes);
    settle();
    EXPECT_EQ(stripIds(), keys(3));
    EXPECT_EQ(picture(1), first);
    EXPECT_EQ(picture(1)->bitmap(), firstPixels);
    EXPECT_EQ(picture(2), third);
    EXPECT_EQ(picture(2)->bitmap(), thirdPixels);
    EXPECT_EQ(picture(2)->sourceName(), "Favourite2");
    EXPECT_EQ(g->imgArr, keys(3));
    EXPECT_EQ(g->txtCounter->text(), "1 / 3");
    // The old fourth arrives under its new number when it comes into view.
    tap(g->btnNext);
    snap();
    tap(g->btnNext);
    snap();
    EXPECT_EQ(g->CURRENT_IMAGE, 3);
    ASSERT_TRUE(picture(3) && picture(3)->bitmap()->width() == 80);
    EXPECT_TRUE(looksLike(picture(3)->bitmap()->getPixel32(40, 24), colourOf(4)));
    EXPECT_EQ(g->keyShown(), 3);
}

// Made with the home screen at start-up, the gallery reads nothing from the store until the
// player opens it.
TEST_F(GalleryTest, TheGalleryLoadsNothingUntilItIsOpened) {
    store(3);
    build();
    settle();
    auto* another = addGallery();
    settle();
    EXPECT_EQ(another->imgCnt, 0);
    EXPECT_FALSE(another->loading());
    EXPECT_EQ(another->favImgHolder->numChildren(), 0u);
    another->open(62);
    settle();
    EXPECT_EQ(another->imgArr, keys(3));
    EXPECT_EQ(another->txtCounter->text(), "1 / 3");
}

// Every favourite gets its place in the strip from the start of its stored text; only the
// photos around the one shown are read whole.
TEST_F(GalleryTest, TheStripLearnsEachPictureFromTheStartOfItsText) {
    class CountingStore : public RefusingStore {
      public:
        using RefusingStore::RefusingStore;
        std::optional<Value> get(const std::string& key) const override {
            auto value = RefusingStore::get(key);
            if (value && std::holds_alternative<std::string>(*value) && key != "DeviceIdentifier")
                textBytes += std::get<std::string>(*value).size();
            return value;
        }
        mutable size_t textBytes = 0;
    };
    // Photos of the usual size with detail in them, so each text is far longer than its start.
    Favourites f = favourites();
    size_t textSize = 0;
    for (int k = 1; k <= 10; ++k) {
        ui::Bitmap bitmap(800, 480, ui::Bitmap::Kind::Opaque);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                bitmap.setPixel32(x, y,
                                  0xff000000u | uint32_t((x * 7 + y * 13 + k) * 2654435761u >> 8));
        const auto jpeg = codec_.encodeJpeg(bitmap, 80);
        textSize = std::max(textSize, platform::base64Encode(jpeg).size());
        ASSERT_EQ(f.addJpeg(jpeg), Favourites::AddResult::Stored);
    }
    ASSERT_GT(textSize, 20 * GalleryPhoto::kHeaderText);
    CountingStore counting(*store_);
    storeInFront_ = &counting;
    build();
    settle();
    EXPECT_EQ(g->imgCnt, 10);
    ASSERT_EQ(picture(1)->bitmap()->width(), 800);
    // The two photos decoded (the one shown and its neighbour), not ten.
    EXPECT_LE(counting.textBytes, 2 * textSize);
    EXPECT_GE(counting.textBytes, textSize);
}

TEST_F(GalleryTest, DeletingTheOnlyFavouriteLeavesNothingToCount) {
    store(1);
    build();
    settle();
    tap(g->btnDelete);
    tap(g->deleteFavourite->btnYes);
    settle();
    EXPECT_EQ(favourites().count(), 0);
    EXPECT_EQ(g->txtCounter->text(), "0 / 0");
    EXPECT_EQ(g->CURRENT_IMAGE, 0);
    EXPECT_TRUE(stripIds().empty());
    tap(g->btnDelete);
    EXPECT_FALSE(g->deleteFavourite->visible());
}

TEST_F(GalleryTest, LoadsOfTheStripBeforeADeleteNeverReachTheNewStrip) {
    store(4);
    build(); // the four loads are under way
    ASSERT_TRUE(g->loading());
    g->deleteFavourite->imageID = 1;
    g->deleteFavourite->btnYes_Click();
    settle();
    EXPECT_EQ(g->imgArr, keys(3));
    EXPECT_EQ(stripIds(), keys(3));
    EXPECT_EQ(g->txtCounter->text(), "1 / 3");
    // And each picture shows the photo that now has its number.
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(picture(k)->bitmap());
        EXPECT_EQ(picture(k)->bitmap()->width(), 80) << k;
    }
    EXPECT_TRUE(looksLike(picture(1)->bitmap()->getPixel32(40, 24), colourOf(2)));
}

TEST_F(GalleryTest, AFavouriteThatIsNoPictureKeepsItsPlaceAndTheRestStillLoad) {
    store(3, {2});
    build();
    settle();
    EXPECT_EQ(stripIds(), keys(3));
    EXPECT_EQ(g->txtCounter->text(), "1 / 3");
    EXPECT_EQ(picture(2)->sourceName(), "unreadable");
    auto* note = dynamic_cast<ui::Label*>(picture(2)->findById("txtUnreadable"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), popupGallery::kCannotShow);
    // It can still be reached and deleted, and the one after it takes its number.
    tap(g->btnNext);
    snap();
    tap(g->btnDelete);
    tap(g->deleteFavourite->btnYes);
    settle();
    EXPECT_EQ(favourites().count(), 2);
    EXPECT_EQ(favourites().read(2), photo(3));
    EXPECT_EQ(stripIds(), keys(2));
    EXPECT_EQ(picture(2)->sourceName(), "Favourite2");
}

// A favourite of a few dozen bytes whose header claims a picture of gigabytes must not be
// trusted: it shows as unreadable, the photos after it still show, and it can be deleted.
TEST_F(GalleryTest, AFavouriteWhoseHeaderClaimsAHugePictureShowsAsUnreadableAndCanBeDeleted) {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int side;
    } huge[] = {
        {"png 2147483647 x 2147483647", bytes(pngHeaderOnly(2147483647u, 2147483647u)), 2147483647},
        {"png 65500 x 65500", bytes(pngHeaderOnly(65500, 65500)), 65500},
        {"jpeg 65500 x 65500", bytes(jpegHeaderOnly(65500, 65500)), 65500},
    };
    Favourites f = favourites();
    ASSERT_EQ(f.addJpeg(photo(1)), Favourites::AddResult::Stored);
    for (const auto& c : huge) {
        // The fixture is what it claims to be: a header the codec reads, with that size.
        const auto header = platform::PictureCodec::readHeader(c.file);
        ASSERT_NE(header.format, platform::PictureCodec::Format::Unknown) << c.name;
        ASSERT_EQ(header.width, c.side) << c.name;
        ASSERT_EQ(header.height, c.side) << c.name;
        ASSERT_EQ(f.addJpeg(c.file), Favourites::AddResult::Stored) << c.name;
    }
    ASSERT_EQ(f.addJpeg(photo(5)), Favourites::AddResult::Stored);
    build();
    settle();
    ASSERT_EQ(stripIds(), keys(5));
    EXPECT_EQ(g->txtCounter->text(), "1 / 5");
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(picture(k)->sourceName(), "unreadable") << huge[k - 2].name;
    EXPECT_EQ(g->photoBytes(), std::size_t(80 * 48 * 4)) << "only the first photo holds pixels";

    // Each in turn is the second picture, and deleting it leaves the others as they were.
    for (std::size_t i = 0; i < std::size(huge); ++i) {
        SCOPED_TRACE(huge[i].name);
        tap(g->btnNext);
        snap();
        ASSERT_EQ(g->CURRENT_IMAGE, 2);
        EXPECT_EQ(picture(2)->sourceName(), "unreadable");
        EXPECT_TRUE(picture(2)->findById("txtUnreadable"));
        tap(g->btnDelete);
        ASSERT_TRUE(g->deleteFavourite->visible());
        tap(g->deleteFavourite->btnYes);
        settle();
        Favourites after = favourites();
        ASSERT_EQ(after.count(), 4 - int(i));
        EXPECT_EQ(after.read(1), photo(1));
        EXPECT_EQ(after.read(after.count()), photo(5));
        EXPECT_EQ(stripIds(), keys(4 - int(i)));
    }
    tap(g->btnNext);
    snap();
    EXPECT_EQ(g->txtCounter->text(), "2 / 2");
    ASSERT_EQ(picture(2)->sourceName(), "Favourite2");
    EXPECT_TRUE(looksLike(picture(2)->bitmap()->getPixel32(40, 24), colourOf(5)));
}

TEST_F(GalleryTest, APhotoCutShortIsFoundOutWhenItComesIntoView) {
    // Its header is whole, so it gets its place like any photo; its pixels are not there.
    auto cut = photo(2, 400, 240);
    cut.resize(cut.size() / 2);
    Favourites f = favourites();
    ASSERT_EQ(f.addJpeg(photo(1)), Favourites::AddResult::Stored);
    ASSERT_EQ(f.addJpeg(cut), Favourites::AddResult::Stored);
    build();
    settle();
    EXPECT_EQ(stripIds(), keys(2));
    EXPECT_EQ(picture(2)->sourceName(), "unreadable");
    EXPECT_EQ(picture(1)->sourceName(), "Favourite1");
}

TEST_F(GalleryTest, OnlyThePicturesAroundTheOneShownHoldPixels) {
    const int count = 12;
    store(count);
    build();
    settle();
    for (int shown = 1; shown <= count; ++shown) {
        SCOPED_TRACE(shown);
        ASSERT_EQ(g->CURRENT_IMAGE, shown);
        EXPECT_LE(g->picturesInMemory(), 3);
        for (int k = 1; k <= count; ++k) {
            const auto& bitmap = picture(k)->bitmap();
            const bool near = std::abs(k - shown) <= GalleryStrip::kPixelMargin;
            EXPECT_EQ(bitmap->width() == 80, near) << "picture " << k;
            if (near) {
                EXPECT_TRUE(looksLike(bitmap->getPixel32(40, 24), colourOf(k))) << k;
            }
        }
        tap(g->btnNext);
        snap();
    }
}

TEST_F(GalleryTest, FacebookAndMailWithNothingToShareOnlyShowTheBusyIndicator) {
    // Reached by their actions: on the screen the two are faded and take no press.
    build();
    settle();
    const std::function<void()> clicks[] = {[this] { g->btnFacebook_Click(); },
                                            [this] { g->btnMail_Click(); }};
    for (const auto& click : clicks) {
        click();
        EXPECT_TRUE(g->LoaderBar->visible());
        scheduler_.advance(999);
        EXPECT_TRUE(g->LoaderBar->visible());
        scheduler_.advance(1);
        EXPECT_FALSE(g->LoaderBar->visible());
    }
    EXPECT_TRUE(http_.requests.empty());
    EXPECT_TRUE(system_->takeShared().empty());
    EXPECT_TRUE(system_->takeOpened().empty());
}

TEST_F(GalleryTest, SharingSendsTheStoredFileOfThePictureShownUnchanged) {
    store(3);
    build();
    settle();
    tap(g->btnNext);
    snap();
    tap(g->btnMail);
    scheduler_.advance(1000);
    auto shared = system_->takeShared();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].title, "Mimblet");
    std::ifstream in(shared[0].path, std::ios::binary);
    std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, photo(2));

    tap(g->btnFacebook);
    scheduler_.advance(1000);
    ASSERT_EQ(http_.requests.size(), 1u);
    EXPECT_EQ(http_.requests[0].body, photo(2));
    EXPECT_TRUE(g->LoaderBar->visible());
    http_.requests[0].done({true, 200, "", ""});
    EXPECT_FALSE(g->LoaderBar->visible());
    EXPECT_EQ(system_->takeOpened().size(), 1u);
}

TEST_F(GalleryTest, TheWordsAFavouriteWasKeptWithLabelItsPictureAndGoToTheShareSheet) {
    ASSERT_EQ(favourites().addJpeg(PhotoMetadata::describe(photo(1), "A teal cat in space.")),
              Favourites::AddResult::Stored);
    store(1);
    build();
    settle();
    // The words of the photo in view, as the page gives them to the canvas.
    EXPECT_EQ(g->shownLabel(), "A teal cat in space.");
    tap(g->btnMail);
    scheduler_.advance(1000);
    tap(g->btnNext);
    snap();
    EXPECT_EQ(g->shownLabel(), "");
    tap(g->btnMail);
    scheduler_.advance(1000);
    tap(g->btnPrevious);
    snap();
    EXPECT_EQ(g->shownLabel(), "A teal cat in space.");
    g->setVisible(false);
    EXPECT_EQ(g->shownLabel(), "") << "a hidden gallery shows nothing";
    auto shared = system_->takeShared();
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].text, "A teal cat in space.");
    EXPECT_EQ(shared[1].text, "") << "a favourite kept without words gives none";
    // The pictures of the strip are read out as what they show.
    ASSERT_EQ(g->favImgHolder->numChildren(), 2u);
    EXPECT_EQ(g->favImgHolder->childAt(0)->accessibleLabel(), "A teal cat in space.");
    EXPECT_EQ(g->favImgHolder->childAt(1)->accessibleLabel(), "");
}

TEST_F(GalleryTest, CloseOnlyHidesTheGallery) {
    store(2);
    build();
    g->open(62);
    settle();
    tap(g->btnNext);
    snap();
    tap(g->btnClose);
    EXPECT_FALSE(g->visible());
    EXPECT_EQ(g->CURRENT_IMAGE, 2);
    EXPECT_EQ(g->imgArr, keys(2));
}

// A store with a gap, as a delete that did not finish leaves it: the gallery shows the
// favourites that exist, shares and deletes the one in view, and the delete closes the gap.
TEST_F(GalleryTest, AGapInTheStoreHidesNoFavouriteAndDeletesTheOneShown) {
    struct Case {
        const char* what;
        bool zeroMarker; // Favourite2 holds 0; otherwise it is missing
    };
    build();
    for (const Case c : {Case{"a 0 marker", true}, Case{"a missing key", false}}) {
        SCOPED_TRACE(c.what);
        stage_.root().removeAllChildren();
        settle();
        store_->clear();
        store_->set("Favourite1", platform::base64Encode(photo(1)));
        if (c.zeroMarker) store_->set("Favourite2", 0.0);
        store_->set("Favourite3", platform::base64Encode(photo(3)));
        store_->set("Favourite4", platform::base64Encode(photo(4)));
        ASSERT_TRUE(store_->flush());
        g = addGallery();
        g->init();
        g->setVisible(true);
        settle();

        EXPECT_EQ(stripIds(), (std::vector<std::string>{"Favourite1", "Favourite3", "Favourite4"}));
        EXPECT_EQ(g->txtCounter->text(), "1 / 3");
        tap(g->btnNext);
        snap();
        EXPECT_EQ(g->txtCounter->text(), "2 / 3");
        ASSERT_TRUE(picture(3) && picture(3)->bitmap());
        EXPECT_EQ(picture(3)->sourceName(), "Favourite3");
        EXPECT_TRUE(looksLike(picture(3)->bitmap()->getPixel32(40, 24), colourOf(3)));

        tap(g->btnMail);
        scheduler_.advance(1000);
        auto shared = system_->takeShared();
        ASSERT_EQ(shared.size(), 1u);
        std::ifstream in(shared[0].path, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}), photo(3));

        tap(g->btnDelete);
        EXPECT_EQ(g->deleteFavourite->imageID, 3);
        tap(g->deleteFavourite->btnYes);
        settle();
        platform::SqliteStore onDisk(dir_.string(), "Mimblet");
        Favourites f(onDisk);
        EXPECT_EQ(f.list(), keys(2));
        EXPECT_EQ(f.read(1), photo(1));
        EXPECT_EQ(f.read(2), photo(4));
        EXPECT_EQ(stripIds(), keys(2));
        EXPECT_EQ(g->txtCounter->text(), "1 / 2");
    }
}

// A delete that storage refuses leaves the photo where it is, in the strip as in the store,
// and the gallery says why instead of showing it gone until the next start.
TEST_F(GalleryTest, ARefusedDeleteKeepsThePhotoAndSaysWhy) {
    using FlushResult = platform::KeyValueStore::FlushResult;
    struct Case {
        const char* what;
        bool readOnly;                    // the store opened for reading only: a real refusal
        std::optional<FlushResult> cause; // otherwise this one, injected
        popupDeleteRefused::Outcome told;
    };
    build();
    const Case cases[] = {
        {"a store that cannot be written", true, std::nullopt,
         popupDeleteRefused::Outcome::CannotWrite},
        {"a full disk", false, FlushResult::NoRoom, popupDeleteRefused::Outcome::NoRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage_.root().removeAllChildren();
        settle();
        store_ = std::make_unique<platform::SqliteStore>(dir_.string(), "Mimblet");
        store_->clear();
        ASSERT_TRUE(store_->flush());
        store(3);
        platform::SqliteStoreOptions options;
        options.readOnly = c.readOnly;
        store_ = std::make_unique<platform::SqliteStore>(dir_.string(), "Mimblet", options);
        RefusingStore refusing(*store_);
        refusing.refuse = c.cause;
        g = addGallery(&refusing);
        g->init();
        g->setVisible(true);
        settle();

        tap(g->btnNext);
        snap();
        tap(g->btnDelete);
        tap(g->deleteFavourite->btnYes);
        settle();
        EXPECT_FALSE(g->deleteFavourite->visible());
        ASSERT_TRUE(g->deleteRefused->visible());
        EXPECT_EQ(g->deleteRefused->lblMessage->text(), popupDeleteRefused::message(c.told));
        EXPECT_EQ(stripIds(), keys(3));
        EXPECT_EQ(g->txtCounter->text(), "2 / 3");
        EXPECT_EQ(Favourites(refusing).count(), 3) << "in memory";
        tap(g->deleteRefused->btnDone);
        EXPECT_FALSE(g->deleteRefused->visible());

        stage_.root().removeAllChildren();
        store_.reset();
        platform::SqliteStore onDisk(dir_.string(), "Mimblet");
        EXPECT_EQ(Favourites(onDisk).count(), 3) << "on storage";
        EXPECT_EQ(Favourites(onDisk).read(2), photo(2));
    }
}

} // namespace

namespace {

// Favourites stored at any size keep working: a photo taken at density 2 has twice the
// pixels of one taken at 1, a 4:3 game stores another shape; each is fitted to its element
// with its proportions kept, and shows its own pixels in the middle.
TEST_F(GalleryTest, PhotosOfAnyStoredSizeFitTheirElement) {
    const std::pair<int, int> sizes[] = {{800, 480}, {1600, 960}, {1024, 768}, {2048, 1536}};
    Favourites f = favourites();
    for (int k = 1; k <= 4; ++k)
        ASSERT_EQ(f.addJpeg(photo(k, sizes[k - 1].first, sizes[k - 1].second)),
                  Favourites::AddResult::Stored);
    build();
    settle();
    ASSERT_EQ(g->imgCnt, 4);
    const float elementW = picture(1)->width(), elementH = picture(1)->height();
    for (int k = 1; k <= 4; ++k) {
        ui::Image* view = picture(k);
        ASSERT_EQ(view->bitmap()->width(), sizes[k - 1].first) << k;
        EXPECT_FLOAT_EQ(view->width(), elementW) << k;
        EXPECT_FLOAT_EQ(view->height(), elementH) << k;
        const ui::Rect shownAt = view->pictureRect();
        // Touches the element on one side, and keeps the stored shape.
        EXPECT_TRUE(std::abs(shownAt.w - elementW) < 1 || std::abs(shownAt.h - elementH) < 1) << k;
        EXPECT_NEAR(shownAt.w / shownAt.h, float(sizes[k - 1].first) / float(sizes[k - 1].second),
                    0.02)
            << k;
        ui::BitmapRenderer renderer(std::make_shared<ui::Bitmap>(800, 480));
        auto shown = stage_.snapshot(renderer, *view, int(elementW), int(elementH),
                                     ui::Bitmap::Kind::Opaque);
        const int cx = int(shownAt.x + shownAt.w / 2), cy = int(shownAt.y + shownAt.h / 2);
        for (const auto& [x, y] :
             {std::pair{int(shownAt.x) + 2, int(shownAt.y) + 2},
              {cx, cy},
              {int(shownAt.x + shownAt.w) - 3, int(shownAt.y + shownAt.h) - 3}})
            EXPECT_TRUE(looksLike(shown->getPixel32(x, y), colourOf(k)))
                << k << " at " << x << "," << y;
        tap(g->btnNext);
        snap();
    }
}

} // namespace
