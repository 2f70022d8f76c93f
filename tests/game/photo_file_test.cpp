// The photo's JPEG file made while an action's second passes: on a worker thread, or a band
// per slice of the main loop. Whatever the timing, what is kept and sent is the file the
// codec makes of that photo, encoded once.

#include "finish_fixture.h"

#include "classes/Favourites.h"
#include "classes/PhotoMetadata.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace {

using Mode = platform::BackgroundWork::Mode;

// The game's codec, counting what it is asked to encode; it can be told to fail.
class CountingCodec : public platform::ImageCodec {
  public:
    explicit CountingCodec(platform::ImageCodec& inner) : inner_(inner) {}

    ui::BitmapPtr decode(std::span<const uint8_t> bytes, platform::DecodeLimits limits) override {
        return inner_.decode(bytes, limits);
    }
    ui::BitmapPtr load(const std::string& path) override { return inner_.load(path); }
    bool savePng(const ui::Bitmap& bitmap, const std::string& path) override {
        return inner_.savePng(bitmap, path);
    }
    std::vector<uint8_t> encodeJpeg(const ui::Bitmap& bitmap, int quality) override {
        ++wholes;
        if (fails()) return {};
        return inner_.encodeJpeg(bitmap, quality);
    }
    int jpegBandRows(int width, int height) const override {
        return inner_.jpegBandRows(width, height);
    }
    std::vector<uint8_t> encodeJpegBand(const ui::Bitmap& bitmap, int top, int rows,
                                        int quality) override {
        ++bands;
        if (fails()) return {};
        return inner_.encodeJpegBand(bitmap, top, rows, quality);
    }
    std::optional<std::vector<uint8_t>>
    joinJpegBands(std::span<const std::vector<uint8_t>> parts) override {
        return inner_.joinJpegBands(parts);
    }

    std::atomic<int> wholes{0};
    std::atomic<int> bands{0};
    // The next encodes (of either kind) that fail.
    std::atomic<int> failures{0};

  private:
    bool fails() {
        int left = failures.load();
        while (left > 0 && !failures.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }
    platform::ImageCodec& inner_;
};

class PhotoFileTest : public FinishFixture, public testing::WithParamInterface<Mode> {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        light_.codecInFront = &counting_;
        // A slice of no time runs one job a poll, so each poll shows what one job does.
        if (GetParam() == Mode::MainLoopSlices) light_.backgroundInFront = &slices_;
        build();
        toFinishScreen();
    }

    platform::BackgroundWork& work() {
        return GetParam() == Mode::MainLoopSlices ? slices_ : background_;
    }
    // The encodes one photo takes: one on a worker, a band a job in slices.
    int piecesOf(const ui::Bitmap& photo) {
        if (GetParam() == Mode::WorkerThread) return 1;
        const int rows = codec_.jpegBandRows(photo.width(), photo.height());
        return rows > 0 ? (photo.height() + rows - 1) / rows : 1;
    }
    int encodes() { return counting_.wholes + counting_.bands; }
    // The background's work while the second passes: every job run and delivered.
    void letTheWorkRun() {
        for (int i = 0; i < 1000 && work().pending() > 0; ++i) {
            work().waitForResult(100);
            work().poll();
        }
        ASSERT_EQ(work().pending(), 0u);
    }
    // The file the codec makes of the current photo, with the words of what it shows.
    std::vector<uint8_t> expectedFile() {
        return PhotoMetadata::describe(codec_.encodeJpeg(*Globals::BMPDATAPHOTO.get(), 80),
                                       panel_->photoDescription);
    }
    int favourites() { return Favourites(*store_).count(); }
    std::optional<std::vector<uint8_t>> stored(int n) { return Favourites(*store_).read(n); }
    std::vector<uint8_t> sharedFile() {
        const auto shared = system_->takeShared();
        if (shared.size() != 1) return {};
        std::ifstream in(shared[0].path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CountingCodec counting_{codec_};
    platform::BackgroundWork slices_{Mode::MainLoopSlices, 0};
};

TEST_P(PhotoFileTest, TheFileIsMadeDuringTheSecondAndKeptAndSentWithoutEncodingAgain) {
    // The scenes' decodes go first, so that the next job is the photo's.
    letTheWorkRun();
    play("tap btnPnlPhoto\ntap btnFavorite\n");
    const int pieces = piecesOf(*Globals::BMPDATAPHOTO.get());
    if (GetParam() == Mode::MainLoopSlices) {
        // Nothing is encoded on the press itself, then one band a slice.
        EXPECT_EQ(encodes(), 0);
        work().poll();
        EXPECT_EQ(counting_.bands, 1);
    }
    letTheWorkRun();
    EXPECT_EQ(favourites(), 0) << "the second is not over";
    EXPECT_EQ(encodes(), pieces) << "the whole photo encoded before the second ends";
    EXPECT_EQ(counting_.bands, GetParam() == Mode::MainLoopSlices ? pieces : 0);

    play("advance 1000\n");
    EXPECT_EQ(stored(1), expectedFile());
    play("tap btnDone\ntap btnMail\nadvance 1000\n");
    EXPECT_EQ(sharedFile(), expectedFile());
    EXPECT_EQ(encodes(), pieces) << "neither the save nor the mail encoded again";
}

TEST_P(PhotoFileTest, AnEncodeUnfinishedWhenTheSecondEndsIsFinishedThenOnce) {
    // The clock jumps over the second with the work still queued or under way.
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1000\n");
    EXPECT_EQ(stored(1), expectedFile());
    const int pieces = piecesOf(*Globals::BMPDATAPHOTO.get());
    EXPECT_EQ(encodes(), pieces);
    letTheWorkRun();
    EXPECT_EQ(encodes(), pieces) << "the jobs left over encode nothing";
    EXPECT_EQ(favourites(), 1);
}

TEST_P(PhotoFileTest, ANewPhotoTakenDuringTheSecondIsTheOneStored) {
    play("tap btnPnlPhoto\ntap btnFavorite\n");
    letTheWorkRun();
    const std::vector<uint8_t> first = expectedFile();
    cat_->putItem(Globals::HATS, 3);
    page3_->takePhoto();
    play("advance 1000\n");
    const std::vector<uint8_t> second = expectedFile();
    ASSERT_NE(first, second) << "the two photos differ";
    EXPECT_EQ(stored(1), second);
}

TEST_P(PhotoFileTest, AFailedBackgroundEncodeIsMadeAgainAndStored) {
    counting_.failures = 1;
    play("tap btnPnlPhoto\ntap btnFavorite\n");
    letTheWorkRun();
    play("advance 1000\n");
    EXPECT_EQ(stored(1), expectedFile());
    EXPECT_EQ(panel_->imageSavedMess->lblMessage->text(),
              popupImageSaved::message(popupImageSaved::Outcome::Saved));
}

TEST_P(PhotoFileTest, WorkLeftBehindByAGoneGameTouchesNothing) {
    play("tap btnPnlPhoto\ntap btnMail\n");
    game_.reset();
    const int before = encodes();
    letTheWorkRun();
    // A worker may have had the photo in hand already; jobs still queued do nothing.
    if (GetParam() == Mode::MainLoopSlices) {
        EXPECT_EQ(encodes(), before);
    }
}

std::string modeName(const testing::TestParamInfo<Mode>& mode) {
    return mode.param == Mode::WorkerThread ? "WorkerThread" : "MainLoopSlices";
}

INSTANTIATE_TEST_SUITE_P(BothModes, PhotoFileTest,
                         testing::Values(Mode::WorkerThread, Mode::MainLoopSlices), modeName);

} // namespace
