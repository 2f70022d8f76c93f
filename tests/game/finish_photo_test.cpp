// The finish screen's photo and the photo panel: what the photo holds, the panel's layout
// numbers, the delayed save to favourites with its notice, and the remembered names.

#include "finish_fixture.h"

#include "classes/Favourites.h"
#include "classes/PhotoMetadata.h"
#include "parts/popupImageSaved.h"
#include "platform/SdlWindow.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PhotoTest : public FinishFixture {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        build();
        toFinishScreen();
    }

    int favourites() { return Favourites(*store_).count(); }
    popupImageSaved& notice() { return *panel_->imageSavedMess; }
    bool same(const ui::Bitmap& a, const ui::Bitmap& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        return std::equal(a.data(), a.data() + size_t(a.width()) * size_t(a.height()) * 4,
                          b.data());
    }
};

// Every upload is published at once, so the panel remembers the names its photo went under.
class PublishingHttp : public platform::HttpClient {
  public:
    RequestId get(const std::string&, Callback, platform::HttpOptions) override { return 0; }
    RequestId post(const std::string&, std::vector<uint8_t>, Headers, Callback done,
                   platform::HttpOptions) override {
        done({true, 200, "OK", ""});
        return ++posts;
    }
    void cancel(RequestId) override {}
    void poll() override {}
    void wait(int) override {}
    size_t pending() const override { return 0; }

    RequestId posts = 0;
};

class PanelSharingTest : public PhotoTest {
  protected:
    void SetUp() override {
        http_ = &publishing_;
        PhotoTest::SetUp();
    }
    PublishingHttp publishing_;
};

TEST_F(PhotoTest, ThePhotoHoldsTheCatFigureAndNothingOfTheButtonsOrPopUps) {
    // The bubble shows, and the start-over question is open when the photo is taken.
    play("tap btnPnlText\nfocus txtField\ntype Cheese\nblur\ntap btnDone\ntap btnStartOver\n");
    ASSERT_TRUE(startOver_->visible());
    effects();
    // The question covers the screen, so the button is pressed from the code.
    page3_->btnPnlPhoto_Click();
    EXPECT_EQ(effects(), std::vector<std::string>{"SND_CAMERA"});

    const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->opaque());
    EXPECT_EQ(photo->width(), 800);
    EXPECT_EQ(photo->height(), 480);
    EXPECT_EQ(Globals::SNAPPHOTO.get(), photo);
    // The cat figure alone, drawn the same way, gives the same picture...
    auto catAlone = game_->stage().snapshot(renderer_, *cat_, 800, 480, ui::Bitmap::Kind::Opaque);
    EXPECT_TRUE(same(*photo, *catAlone));
    // ...which differs from the screen where the buttons are.
    play("tap btnClose\n");
    auto screen = game_->screenshot();
    const ui::Rect b = page3_->btnPnlPhoto->globalBounds();
    const int bx = int(b.x + b.w / 2), by = int(b.y + b.h / 2);
    EXPECT_NE(screen->getPixel32(bx, by), photo->getPixel32(bx, by));
    // The pop-ups stay closed, the column is back, the typed text still shows on the cat.
    EXPECT_FALSE(startOver_->visible());
    EXPECT_FALSE(editor_->visible());
    EXPECT_TRUE(page3_->pageButtons->visible());
    EXPECT_TRUE(cat_->displayText->visible());
}

TEST_F(PhotoTest, TheTextLeftInTheFieldStaysAfterAPhoto) {
    play("tap btnPnlText\nfocus txtField\ntype not yet\nblur\n");
    page3_->btnPnlPhoto_Click();
    EXPECT_FALSE(editor_->visible());
    EXPECT_EQ(editor_->txtField->text(), "not yet");
    EXPECT_FALSE(cat_->displayText->visible());
}

TEST_F(PhotoTest, FavouritePressedTwiceStoresOnceAndShowsTheNoticeTwice) {
    play("tap btnPnlPhoto\nadvance 100\ntap btnFavorite\n");
    EXPECT_TRUE(panel_->LoaderBar->visible());
    play("advance 999\n");
    EXPECT_EQ(favourites(), 0) << "the save waits a full second";
    play("advance 1\n");
    EXPECT_EQ(favourites(), 1);
    EXPECT_FALSE(panel_->LoaderBar->visible());
    EXPECT_TRUE(notice().visible());
    EXPECT_EQ(notice().lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
    EXPECT_FALSE(panel_->fileFav.empty());

    play("tap btnDone\ntap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(favourites(), 1);
    EXPECT_TRUE(notice().visible());
    EXPECT_EQ(notice().lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
    // The stored photo is the one taken, at quality 80, with what it shows in words.
    ASSERT_FALSE(panel_->photoDescription.empty());
    EXPECT_EQ(Favourites(*store_).read(1),
              PhotoMetadata::describe(codec_.encodeJpeg(*Globals::BMPDATAPHOTO.get(), 80),
                                      panel_->photoDescription));
}

TEST_F(PanelSharingTest, ASecondPhotoEmptiesTheRememberedNamesAndIsStoredAgain) {
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\ntap btnDone\n");
    ASSERT_EQ(favourites(), 1);
    play("tap btnMail\nadvance 1000\ntap btnFacebook\nadvance 1000\n");
    ASSERT_NE(panel_->fileEmail(), "");
    ASSERT_NE(panel_->fileFacebook(), "");
    const ui::BitmapPtr first = Globals::BMPDATAPHOTO;
    play("tap btnClose\ntap bgImage\ntap btnPnlPhoto\n");
    EXPECT_NE(Globals::BMPDATAPHOTO.get(), first);
    // The panel shows the new photo, at the size of its place.
    const ui::BitmapPtr shown = panel_->photoShot->bitmap();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), int(panel_->photoShot->width()));
    EXPECT_EQ(shown->height(), int(panel_->photoShot->height()));
    const ui::Bitmap& photo = *Globals::SNAPPHOTO.get();
    for (auto [fx, fy] : {std::pair{0.5, 0.5}, std::pair{0.25, 0.75}, std::pair{0.0, 0.0}}) {
        const uint32_t a =
            shown->getPixel32(int(fx * (shown->width() - 1)), int(fy * (shown->height() - 1)));
        const uint32_t b =
            photo.getPixel32(int(fx * (photo.width() - 1)), int(fy * (photo.height() - 1)));
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((a >> shift) & 0xff), int((b >> shift) & 0xff), 40) << fx << "," << fy;
    }
    EXPECT_EQ(panel_->fileEmail(), "");
    EXPECT_EQ(panel_->fileFacebook(), "");
    EXPECT_EQ(panel_->fileFav, "");
    play("tap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(favourites(), 2);
}

TEST_F(PhotoTest, APendingSaveRunsAfterThePanelIsClosed) {
    play("tap btnPnlPhoto\ntap btnFavorite\n");
    panel_->btnClose_Click();
    play("advance 1000\n");
    EXPECT_EQ(favourites(), 1);
}

// Leaving the game in the second between the press and the save must not lose the photo:
// the save is done before the game goes.
TEST_F(PhotoTest, LeavingTheGameWhileASaveWaitsStoresThePhotoFirst) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Home", [&] { play("key home\n"); }},
        {"Menu", [&] { play("key menu\n"); }},
        {"Search", [&] { play("key search\n"); }},
        {"the window closed", [&] { EXPECT_FALSE(game_->handle(platform::InputEvent{})); }},
    };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (saved > 0) {
            // A new run of the game on the same store.
            driver_.reset();
            game_.reset();
            system_ = std::make_unique<platform::RecordingSystem>(
                platform::SystemOptions{"en", "mimblet", dir_.string() + "/", std::nullopt});
            build();
            toFinishScreen();
        }
        play("tap btnPnlPhoto\ntap btnFavorite\nadvance 400\n");
        ASSERT_EQ(favourites(), saved) << "the save still waits";
        c.leave();
        ++saved;
        // What the next start finds.
        platform::SqliteStore onDisk(dir_.string() + "/", "Mimblet");
        EXPECT_EQ(Favourites(onDisk).count(), saved);
    }
}

// What the two ways of sharing do is tested end to end against the companion server; here,
// without any network, only the press, the delay and the busy indicator around it.
TEST_F(PhotoTest, FacebookAndMailWaitASecondBehindTheBusyIndicator) {
    play("tap btnPnlPhoto\n");
    effects();
    for (const char* button : {"btnFacebook", "btnMail"}) {
        SCOPED_TRACE(button);
        play(std::string("tap ") + button + "\nadvance 999\n");
        EXPECT_EQ(effects(), std::vector<std::string>{"SND_SELECT"});
        EXPECT_TRUE(panel_->LoaderBar->visible());
        play("advance 1\n");
        EXPECT_FALSE(panel_->LoaderBar->visible());
    }
    EXPECT_EQ(favourites(), 0);
}

TEST_F(PhotoTest, APhotoThatCannotBeKeptSaysWhyAndIsTriedAgain) {
    Favourites store(*store_);
    for (int n = 0; n < Favourites::kMaxFavourites; ++n)
        ASSERT_EQ(store.addJpeg(std::vector<uint8_t>(4, uint8_t(n))),
                  Favourites::AddResult::Stored);
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    EXPECT_TRUE(notice().visible());
    EXPECT_EQ(notice().lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Full));
    EXPECT_EQ(panel_->fileFav, "");
    // Once there is room, the same photo is kept on the next press.
    ASSERT_EQ(store.remove(1), Favourites::RemoveResult::Removed);
    play("tap btnDone\ntap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(notice().lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
    EXPECT_EQ(store.count(), 1000);
    EXPECT_FALSE(panel_->fileFav.empty());
}

class NoRoomPhotoTest : public FinishFixture {};

TEST_F(NoRoomPhotoTest, AStoreThatRefusesThePhotoGetsTheNoRoomNotice) {
    platform::SqliteStoreOptions small;
    small.maxBytes = 48 * 1024;
    store_ = std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet", small);
    build();
    toFinishScreen();
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::NoRoom));
    EXPECT_EQ(Favourites(*store_).count(), 0);
    EXPECT_EQ(panel_->fileFav, "");
}

// A folder the game may not write is not a full device: the notice names the real cause.
TEST_F(NoRoomPhotoTest, AStoreThatCannotBeWrittenSaysSoAndNotThatTheDeviceIsFull) {
    {
        platform::SqliteStore writable(dir_.string() + "/", "Mimblet");
        writable.set("GameSound", 1.0);
        writable.set("GameSoundFx", 1.0);
        writable.set("DeviceIdentifier", std::string(64, 'c'));
        ASSERT_TRUE(writable.flush());
    }
    platform::SqliteStoreOptions readOnly;
    readOnly.readOnly = true;
    store_ = std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet", readOnly);
    build();
    toFinishScreen();
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::CannotWrite));
    EXPECT_EQ(Favourites(*store_).count(), 0);
    EXPECT_EQ(panel_->fileFav, "");
}

// In the browser a favourite is kept for good only once the store's file has been copied to
// IndexedDB: the notice waits for that copy, and a copy that was refused is a refusal.
class CopiedStorePhotoTest : public FinishFixture {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        platform::SqliteStoreOptions copied;
        copied.makeDurable = [this](platform::KeyValueStore::CommitDone done) {
            copies_.push_back(std::move(done));
        };
        store_ = std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet", copied);
        build();
        toFinishScreen();
        copies_.clear();
    }
    // Ends every copy still under way with the given answer.
    void endCopies(platform::KeyValueStore::FlushResult answer) {
        auto ending = std::move(copies_);
        copies_.clear();
        for (auto& done : ending)
            done(answer);
    }
    int onDisk() {
        platform::SqliteStore reopened(dir_.string() + "/", "Mimblet");
        return Favourites(reopened).count();
    }
    std::vector<platform::KeyValueStore::CommitDone> copies_;
};

TEST_F(CopiedStorePhotoTest, TheSavedNoticeWaitsForTheCopy) {
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    ASSERT_EQ(copies_.size(), 1u);
    EXPECT_TRUE(panel_->LoaderBar->visible());
    EXPECT_FALSE(panel_->imageSavedMess->visible());
    // A second press while the copy runs keeps the photo once.
    play("tap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(copies_.size(), 1u);
    endCopies(platform::KeyValueStore::FlushResult::Stored);
    EXPECT_FALSE(panel_->LoaderBar->visible());
    EXPECT_TRUE(panel_->imageSavedMess->visible());
    EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
    EXPECT_FALSE(panel_->fileFav.empty());
    EXPECT_EQ(onDisk(), 1);
}

TEST_F(CopiedStorePhotoTest, ARefusedCopyIsARefusedSaveAndThePhotoIsNotKept) {
    using FlushResult = platform::KeyValueStore::FlushResult;
    // A favourite from before, which a refusal must leave alone.
    ASSERT_EQ(Favourites(*store_).addJpeg(std::vector<uint8_t>{1, 2, 3}),
              Favourites::AddResult::Stored);
    endCopies(FlushResult::Stored);
    const struct {
        FlushResult answer;
        popupImageSaved::Outcome notice;
    } cases[] = {{FlushResult::NoRoom, popupImageSaved::Outcome::NoRoom},
                 {FlushResult::CannotWrite, popupImageSaved::Outcome::CannotWrite}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
        ASSERT_EQ(copies_.size(), 1u);
        endCopies(c.answer);
        EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(), popupImageSaved::message(c.notice));
        EXPECT_EQ(panel_->fileFav, "");
        EXPECT_EQ(Favourites(*store_).count(), 1);
        EXPECT_EQ(onDisk(), 1) << "the photo is taken out of the file again";
        EXPECT_EQ(Favourites(*store_).read(1), (std::vector<uint8_t>{1, 2, 3}));
        // Taking it back is written and copied like any change.
        endCopies(FlushResult::Stored);
        play("tap btnDone\ntap btnClose\n");
    }
    // The next try, with a copy that works, keeps the photo.
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    endCopies(FlushResult::Stored);
    EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
    EXPECT_EQ(onDisk(), 2);
}

// The layout numbers, from the divisors as written: for a panel of the screen's size, and
// the button row after the finish screen's adjustment by the column's bottom padding.
TEST(PhotoPanelLayout, NumbersFromTheWrittenDivisorsCutTowardZero) {
    struct Case {
        double w, h;
        int closeX, closeY, base, with76, with42;
    };
    const Case cases[] = {
        {800, 480, 721, 5, 421, 386, 420},
        {1024, 768, 927, 19, 688, 653, 687},
        {1280, 800, 1163, 20, 718, 683, 717},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + " x " + std::to_string(int(c.h)));
        EXPECT_EQ(popupPhotoPanel::btnCloseXFor(c.w), c.closeX);
        EXPECT_EQ(popupPhotoPanel::btnCloseYFor(c.h), c.closeY);
        EXPECT_EQ(popupPhotoPanel::hGroupYFor(c.h), c.base);
        EXPECT_EQ(popupPhotoPanel::hGroupYAdjusted(c.h, 76), c.with76);
        EXPECT_EQ(popupPhotoPanel::hGroupYAdjusted(c.h, 42), c.with42);
        EXPECT_EQ(popupPhotoPanel::hGroupYAdjusted(c.h, 50), c.base);
    }
}

class PhotoPanelSizes
    : public FinishFixture,
      public testing::WithParamInterface<std::tuple<int, int, int, int, int, float>> {};

TEST_P(PhotoPanelSizes, TheOpenedPanelPlacesItsButtonsByTheColumnsPadding) {
    auto [w, h, closeX, closeY, rowY, padding] = GetParam();
    build(w, h);
    toFinishScreen();
    EXPECT_EQ(page3_->pageButtons->paddingBottom(), padding);
    play("tap btnPnlPhoto\n");
    EXPECT_TRUE(panel_->visible());
    EXPECT_EQ(panel_->btnCloseX, closeX);
    EXPECT_EQ(panel_->btnCloseY, closeY);
    EXPECT_EQ(panel_->HGroupY, rowY);
    // The close picture lies at the layout numbers; its touch area round it is larger.
    const ui::Image& close = *panel_->btnClose;
    EXPECT_FLOAT_EQ(close.x() + close.pictureRect().x * close.scaleX(), float(closeX));
    EXPECT_FLOAT_EQ(close.y() + close.pictureRect().y * close.scaleY(), float(closeY));
    EXPECT_EQ(panel_->HGroup->y(), float(rowY));
    // The row and the close button stay on the screen.
    const ui::Rect row = panel_->HGroup->globalBounds();
    EXPECT_LE(row.y + row.h, float(h));
    EXPECT_LE(panel_->btnClose->globalBounds().x + panel_->btnClose->globalBounds().w, float(w));
}

INSTANTIATE_TEST_SUITE_P(Screens, PhotoPanelSizes,
                         testing::Values(std::make_tuple(800, 480, 721, 5, 420, 42.f),
                                         std::make_tuple(1024, 768, 927, 19, 653, 76.f),
                                         std::make_tuple(1280, 800, 1163, 20, 683, 76.f)));

TEST(PhotoPanelNames, TheDateFileNameHasNoLeadingZerosOrSeparators) {
    using namespace std::chrono;
    const auto t = sys_days{2013y / March / 5} + 14h + 7min + 9s;
    EXPECT_EQ(popupPhotoPanel::dateFileName(t), "2013351479.jpg");
    const auto late = sys_days{2024y / December / 31} + 23h + 59min + 59s;
    EXPECT_EQ(popupPhotoPanel::dateFileName(late), "20241231235959.jpg");
}

} // namespace

namespace {

// The photo as the game takes it on the screen's renderer, SDL's, which keeps the last
// photo's picture and makes it again without drawing while nothing it shows has changed.
// A change after a photo, by any of the ways the player changes the cat, shows in the next
// photo, exactly as a photo drawn anew shows it.
struct AfterPhotoCase {
    const char* name;
    std::function<void(Cat&)> change;
};

void PrintTo(const AfterPhotoCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenRendererPhotoTest : public FinishFixture,
                                public ::testing::WithParamInterface<AfterPhotoCase> {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        light_.rendererInFront = &window_.renderer();
        build();
        toFinishScreen();
        cat_->putItem(Globals::HATS, 3);
        play("tap btnPnlText\nfocus txtField\ntype Cheese\nblur\ntap btnDone\n");
    }

    ui::BitmapPtr photo() {
        page3_->takePhoto();
        return Globals::BMPDATAPHOTO;
    }
    static bool same(const ui::Bitmap& a, const ui::Bitmap& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + size_t(a.width()) * size_t(a.height()) * 4,
                          b.data());
    }

    platform::SdlWindow window_{{800, 480, true, "test"}};
    platform::SdlRenderer& sdl_ = window_.sdlRenderer();
};

TEST_P(ScreenRendererPhotoTest, AChangeAfterAPhotoShowsInTheNextOne) {
    const ui::BitmapPtr first = photo();
    ASSERT_EQ(first->width(), 800);
    const uint64_t drawn = sdl_.cacheStats().redrawn;
    const ui::BitmapPtr again = photo();
    EXPECT_TRUE(same(*again, *first));
    EXPECT_EQ(sdl_.cacheStats().redrawn, drawn) << "an unchanged cat is not drawn again";

    GetParam().change(*cat_);
    const ui::BitmapPtr changed = photo();
    EXPECT_FALSE(same(*changed, *first)) << "the change must show in the photo";
    EXPECT_EQ(sdl_.cacheStats().redrawn, drawn + 1);
    sdl_.setOffscreenReuse(platform::SdlRenderer::OffscreenReuse::DrawEveryTime);
    EXPECT_TRUE(same(*changed, *photo())) << "as a photo drawn anew";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScreenRendererPhotoTest,
    ::testing::Values(
        AfterPhotoCase{"hat", [](Cat& c) { c.putItem(Globals::HATS, 5); }},
        AfterPhotoCase{"eyes", [](Cat& c) { c.putItem(Globals::EYES, 2); }},
        AfterPhotoCase{
            "fur",
            [](Cat&) { Globals::COLOR_FILTERS = ui::ColorMatrix::adjustColor(40, 10, -120, 50); }},
        AfterPhotoCase{"background", [](Cat& c) { c.putBackground(4); }},
        AfterPhotoCase{"bubble moved",
                       [](Cat& c) {
                           c.displayText->setPosition(c.displayText->x() + 30, c.displayText->y());
                       }},
        AfterPhotoCase{"bubble text", [](Cat& c) { c.txt->setText("Cheese!"); }},
        AfterPhotoCase{"bubble hidden", [](Cat& c) { c.displayText->setVisible(false); }}),
    [](const ::testing::TestParamInfo<AfterPhotoCase>& c) {
        std::string n = c.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

} // namespace
