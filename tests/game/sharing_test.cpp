// Upload and share, and the share sheet, against an HTTP client whose answers the test gives
// by hand, and the recording system of headless runs.

#include "GameContext.h"
#include "LightServices.h"
#include "TempFolder.h"
#include "classes/Globals.h"
#include "classes/PhotoSharing.h"
#include "driver/ScriptClockSystem.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

sys_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Keeps every request; the test answers each when it likes, as often as it likes.
class ManualUploader : public platform::HttpClient {
  public:
    struct Post {
        RequestId id;
        std::string url;
        std::vector<uint8_t> body;
        Headers headers;
        Callback done;
    };

    RequestId get(const std::string& url, Callback, platform::HttpOptions) override {
        ADD_FAILURE() << "sharing sends no GET, got " << url;
        return 0;
    }
    RequestId post(const std::string& url, std::vector<uint8_t> body, Headers headers,
                   Callback done, platform::HttpOptions) override {
        posts.push_back({nextId, url, std::move(body), std::move(headers), std::move(done)});
        return nextId++;
    }
    void cancel(RequestId id) override { cancelled.push_back(id); }
    void poll() override {}
    void wait(int) override {}
    size_t pending() const override { return 0; }

    void answer(size_t index, int status, std::string error = {}) {
        platform::HttpResponse r;
        r.status = status;
        r.ok = error.empty() && status >= 200 && status <= 299;
        r.error = r.ok ? "" : (error.empty() ? "HTTP status " + std::to_string(status) : error);
        r.body = "OK";
        posts.at(index).done(r);
    }

    std::vector<Post> posts;
    std::vector<RequestId> cancelled;
    RequestId nextId = 1;
};

// A system whose share sheet and browser both fail.
class BrokenSystem : public ScriptClockSystem {
  public:
    using ScriptClockSystem::ScriptClockSystem;
    void openUrl(const std::string&) override { throw std::runtime_error("no browser"); }
    void shareFile(const std::string&, const std::string&, const std::string&) override {
        throw std::runtime_error("no sheet");
    }
};

const std::string kId = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class SharingTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        GameOptions options;
        options.settings.apiKey = "MB7K2Q9XA";
        options.settings.uploadUrl = "http://up.test:81/ios/mimblet/upload.php";
        options.settings.uploadsFolder = "http://up.test:81/ios/mimblet/uploads/";
        options.settings.sharePageUrl = "http://share.test/sharer.php";
        options.settings.siteUrl = "http://site.test/";
        // Beside the test's folder, which the tests look into.
        light_.openIn(servicesDir());
        GameContext context{options, light_.services(), scheduler_, stage_};
        Globals::setUp(context);
        Globals::IDENTIFIER = kId;
        system_ = makeSystem<ScriptClockSystem>();
    }

    void TearDown() override {
        sharing_.reset();
        light_.store.reset();
        fs::remove_all(servicesDir());
        TempFolderTest::TearDown();
    }

    fs::path servicesDir() const { return dir_.string() + "-services"; }

    template <typename S> std::unique_ptr<S> makeSystem() {
        return std::make_unique<S>(
            platform::SystemOptions{"en", "mimblet", dir_.string() + "/", at(2013, 3, 5, 9, 7, 4)},
            [this] { return clockMs_; });
    }

    PhotoSharing& sharing() {
        if (!sharing_) {
            sharing_ = std::make_unique<PhotoSharing>(
                PhotoSharing::Owner{uploader_,
                                    [this] {
                                        ++encodes_;
                                        return picture_;
                                    },
                                    [this] { ++hides_; }, [this] { return empty_; }},
                *system_);
        }
        return *sharing_;
    }

    std::string sharePage(const std::string& name) const {
        return "http://share.test/sharer.php?s=100&p[title]=Mimblet&p[summary]=&p[url]=http://"
               "site.test/"
               "&p[images][0]=http://up.test:81/ios/mimblet/uploads/" +
               kId + "/" + name;
    }

    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    LightServices light_;
    ui::Scheduler scheduler_;
    ui::Stage stage_{800, 480};
    double clockMs_ = 0;
    std::unique_ptr<ScriptClockSystem> system_;
    ManualUploader uploader_;
    std::vector<uint8_t> picture_{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0x7F, 0xFF, 0xD9};
    bool empty_ = false;
    int encodes_ = 0, hides_ = 0;
    std::unique_ptr<PhotoSharing> sharing_;
};

TEST(SharingFileName, DigitsWithoutLeadingZerosOrSeparators) {
    struct Case {
        sys_seconds when;
        const char* name;
    } cases[] = {
        {at(2013, 3, 5, 9, 7, 4), "201335974.jpg"},
        {at(2013, 12, 31, 23, 59, 59), "20131231235959.jpg"},
        {at(2024, 1, 1, 0, 0, 0), "202411000.jpg"},
        {at(2024, 2, 29, 12, 30, 5), "202422912305.jpg"},
        // Different moments can give the same name: 1 Nov 1:01:01 and 11 Jan 1:01:01 (month 1,
        // day 11 against month 11, day 1).
        {at(2020, 11, 1, 1, 1, 1), "2020111111.jpg"},
        {at(2020, 1, 11, 1, 1, 1), "2020111111.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoSharing::dateFileName(c.when), c.name);
}

TEST_F(SharingTest, UploadRequestAndSharePageAreWrittenExactlyAndOnlyOnce) {
    clockMs_ = 0;
    sharing().uploadAndShare();
    ASSERT_EQ(uploader_.posts.size(), 1u);
    const auto& post = uploader_.posts[0];
    EXPECT_EQ(post.url, "http://up.test:81/ios/mimblet/upload.php?apikey=MB7K2Q9XA&identifier=" +
                            kId + "&filename=201335974.jpg&destination=uploads");
    EXPECT_EQ(post.headers,
              (platform::HttpClient::Headers{{"Content-type", "application/octet-stream"}}));
    EXPECT_EQ(post.body, picture_);
    EXPECT_EQ(sharing().fileFacebook(), "201335974.jpg");
    EXPECT_TRUE(system_->takeOpened().empty()) << "the share page waits for the upload";
    EXPECT_EQ(hides_, 0);

    uploader_.answer(0, 200);
    EXPECT_EQ(system_->takeOpened(), std::vector<std::string>{sharePage("201335974.jpg")});
    EXPECT_EQ(hides_, 1);

    // The second press, a minute later, opens the same page without a new upload or encode.
    clockMs_ = 60'000;
    sharing().uploadAndShare();
    EXPECT_EQ(uploader_.posts.size(), 1u);
    EXPECT_EQ(encodes_, 1);
    EXPECT_EQ(system_->takeOpened(), std::vector<std::string>{sharePage("201335974.jpg")});
    EXPECT_EQ(hides_, 2);
}

TEST_F(SharingTest, AnyAnswerButSuccessForgetsTheNameAndTheNextPressUploadsAgain) {
    struct Case {
        int status;
        const char* error;
    } cases[] = {{403, ""},
                 {500, ""},
                 {404, ""},
                 {301, ""},
                 {0, "Couldn't connect to server"},
                 {0, "reply too large"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.error);
        sharing().newPicture();
        uploader_.posts.clear();
        hides_ = 0;
        sharing().uploadAndShare();
        ASSERT_EQ(uploader_.posts.size(), 1u);
        uploader_.answer(0, c.status, c.error);
        EXPECT_TRUE(system_->takeOpened().empty());
        EXPECT_EQ(sharing().fileFacebook(), "");
        EXPECT_EQ(hides_, 1);

        clockMs_ += 2000;
        sharing().uploadAndShare();
        ASSERT_EQ(uploader_.posts.size(), 2u) << "the next press uploads anew";
        EXPECT_NE(sharing().fileFacebook(), "");
        uploader_.answer(1, 200);
        EXPECT_EQ(system_->takeOpened(),
                  std::vector<std::string>{sharePage(sharing().fileFacebook())});
    }
}

TEST_F(SharingTest, EachUploadIsAnsweredOnceAndOnlyForItself) {
    // A second answer to the same upload is ignored.
    sharing().uploadAndShare();
    uploader_.answer(0, 200);
    uploader_.answer(0, 500);
    EXPECT_EQ(system_->takeOpened().size(), 1u);
    EXPECT_EQ(sharing().fileFacebook(), "201335974.jpg");
    EXPECT_EQ(hides_, 1);

    // A new picture while an upload is under way: its owner empties the name and the next
    // press uploads the new picture. The old upload failing late leaves the new name alone,
    // and its success opens the page of its own name, not the new one.
    sharing().newPicture();
    sharing().uploadAndShare(); // post 1, name 201335974-2.jpg
    sharing().newPicture();
    clockMs_ = 3000;
    sharing().uploadAndShare(); // post 2, name 201335977.jpg
    ASSERT_EQ(uploader_.posts.size(), 3u);
    uploader_.answer(1, 500);
    EXPECT_EQ(sharing().fileFacebook(), "201335977.jpg");
    EXPECT_TRUE(system_->takeOpened().empty());
    uploader_.answer(2, 200);
    EXPECT_EQ(system_->takeOpened(), std::vector<std::string>{sharePage("201335977.jpg")});

    sharing().newPicture();
    sharing().uploadAndShare(); // post 3, name 201335977-2.jpg
    sharing().newPicture();
    clockMs_ = 5000;
    sharing().uploadAndShare(); // post 4, name 201335979.jpg
    uploader_.answer(3, 200);
    EXPECT_EQ(system_->takeOpened(), std::vector<std::string>{sharePage("201335977-2.jpg")});
    EXPECT_EQ(sharing().fileFacebook(), "201335979.jpg");
    EXPECT_EQ(sharing().uploadsUnderWay(), 1u);
}

// Date names coincide within one second, and across times whose digits run together (11 Jan
// 1:01:01 and 1 Nov 1:01:01 both give 2020111111). A second picture under a name this run has
// published would replace the first one on the server, under share pages already out there.
TEST_F(SharingTest, NewPictureUnderAPublishedDateNameGetsTheNextNumber) {
    struct Case {
        const char* what;
        sys_seconds start;
        double laterMs; // when the second picture is pressed
        const char* first;
        const char* second;
    } cases[] = {
        {"within one second", at(2013, 3, 5, 9, 7, 4), 900, "201335974.jpg", "201335974-2.jpg"},
        {"months apart", at(2020, 1, 11, 1, 1, 1), 295.0 * 86'400'000, "2020111111.jpg",
         "2020111111-2.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sharing_.reset(); // a new one, with no names, on the system below
        uploader_.posts.clear();
        clockMs_ = 0;
        system_ = std::make_unique<ScriptClockSystem>(
            platform::SystemOptions{"en", "mimblet", dir_.string() + "/", c.start},
            [this] { return clockMs_; });

        sharing().uploadAndShare();
        uploader_.answer(0, 200);
        ASSERT_EQ(sharing().fileFacebook(), c.first);
        system_->takeOpened();

        sharing().newPicture(); // a new picture
        picture_[5] ^= 0x55;
        clockMs_ = c.laterMs;
        sharing().uploadAndShare();
        ASSERT_EQ(uploader_.posts.size(), 2u);
        EXPECT_NE(uploader_.posts[1].url.find(std::string("&filename=") + c.second + "&"),
                  std::string::npos)
            << uploader_.posts[1].url;
        EXPECT_EQ(uploader_.posts[1].body, picture_);
        uploader_.answer(1, 200);
        EXPECT_EQ(system_->takeOpened(), std::vector<std::string>{sharePage(c.second)});
    }
}

// The server answers 409 when another picture is published under the name already, perhaps
// by an earlier run or by the other screen. The same press goes on under the next name.
TEST_F(SharingTest, NameTheServerCallsTakenIsSentAgainUnderTheNextName) {
    sharing().uploadAndShare();
    sharing().uploadAndShare(); // a second press waits for the same answer
    uploader_.answer(0, 409);
    ASSERT_EQ(uploader_.posts.size(), 2u);
    EXPECT_EQ(uploader_.posts[1].url,
              "http://up.test:81/ios/mimblet/upload.php?apikey=MB7K2Q9XA&identifier=" + kId +
                  "&filename=201335974-2.jpg&destination=uploads");
    EXPECT_EQ(uploader_.posts[1].body, picture_);
    EXPECT_EQ(encodes_, 1) << "the picture is sent again as it was";
    EXPECT_EQ(sharing().fileFacebook(), "201335974-2.jpg");
    EXPECT_TRUE(system_->takeOpened().empty());
    EXPECT_EQ(hides_, 0) << "the busy indicator stays up while the press goes on";

    uploader_.answer(1, 200);
    const std::string page = sharePage("201335974-2.jpg");
    EXPECT_EQ(system_->takeOpened(), (std::vector<std::string>{page, page}));
    EXPECT_EQ(hides_, 1);

    // The next picture in the same second passes over both names, taken and published.
    sharing().newPicture();
    sharing().uploadAndShare();
    EXPECT_EQ(sharing().fileFacebook(), "201335974-3.jpg");

    // A 409 for a picture the owner has left behind sends nothing more.
    sharing().newPicture();
    uploader_.answer(2, 409);
    EXPECT_EQ(uploader_.posts.size(), 3u);
    EXPECT_EQ(sharing().fileFacebook(), "");
    EXPECT_EQ(hides_, 2);
}

TEST_F(SharingTest, ServerThatCallsEveryNameTakenEndsThePressAndTheNextPressGoesOn) {
    sharing().uploadAndShare();
    for (size_t i = 0; i < size_t(PhotoSharing::kUploadAttempts); ++i) {
        ASSERT_EQ(uploader_.posts.size(), i + 1);
        uploader_.answer(i, 409);
    }
    EXPECT_EQ(uploader_.posts.size(), size_t(PhotoSharing::kUploadAttempts));
    EXPECT_EQ(sharing().fileFacebook(), "");
    EXPECT_EQ(hides_, 1);
    EXPECT_TRUE(system_->takeOpened().empty());

    // The names refused stay refused: the next press starts after them, not over again.
    sharing().uploadAndShare();
    const std::string next =
        "201335974-" + std::to_string(PhotoSharing::kUploadAttempts + 1) + ".jpg";
    EXPECT_EQ(sharing().fileFacebook(), next);
    EXPECT_NE(uploader_.posts.back().url.find("&filename=" + next + "&"), std::string::npos);

    // A name whose upload failed for another reason was never published and is free again.
    uploader_.answer(uploader_.posts.size() - 1, 500);
    sharing().uploadAndShare();
    EXPECT_EQ(sharing().fileFacebook(), next);
}

TEST_F(SharingTest, PressesDuringAnUploadWaitForItsAnswer) {
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        sharing().newPicture();
        uploader_.posts.clear();
        hides_ = 0;
        sharing().uploadAndShare();
        sharing().uploadAndShare();
        sharing().uploadAndShare();
        ASSERT_EQ(uploader_.posts.size(), 1u);
        EXPECT_TRUE(system_->takeOpened().empty());
        EXPECT_EQ(hides_, 0) << "the busy indicator stays up until the answer";
        uploader_.answer(0, status);
        EXPECT_EQ(system_->takeOpened().size(), status == 200 ? 3u : 0u);
        EXPECT_EQ(hides_, 1);
    }
}

TEST_F(SharingTest, GoingAwayCallsOffUploadsUnderWay) {
    sharing().uploadAndShare();
    sharing().newPicture();
    sharing().uploadAndShare();
    sharing_.reset();
    EXPECT_EQ(uploader_.cancelled, (std::vector<platform::HttpClient::RequestId>{1, 2}));
}

TEST_F(SharingTest, NothingToShareOnlyHidesTheBusyIndicator) {
    empty_ = true;
    sharing().uploadAndShare();
    sharing().shareSheet();
    EXPECT_TRUE(uploader_.posts.empty());
    EXPECT_EQ(encodes_, 0);
    EXPECT_EQ(sharing().fileFacebook(), "");
    EXPECT_EQ(sharing().fileEmail(), "");
    EXPECT_TRUE(system_->takeShared().empty());
    EXPECT_EQ(hides_, 2);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SharingTest, PictureThatCannotBeEncodedIsNeitherSentNorWritten) {
    picture_.clear();
    sharing().uploadAndShare();
    EXPECT_TRUE(uploader_.posts.empty());
    EXPECT_EQ(sharing().fileFacebook(), "");
    sharing().shareSheet();
    EXPECT_TRUE(system_->takeShared().empty());
    EXPECT_EQ(hides_, 2);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SharingTest, ShareSheetWritesTheFileOnceAndHandsItOnEachTime) {
    sharing().shareSheet();
    clockMs_ = 61'000;
    picture_ = {0xFF, 0xD8, 0x00};
    sharing().shareSheet();
    const std::string path = dir_.string() + "/201335974.jpg";
    const platform::RecordingSystem::SharedFile shared{path, "Mimblet"};
    EXPECT_EQ(system_->takeShared(),
              (std::vector<platform::RecordingSystem::SharedFile>{shared, shared}));
    EXPECT_EQ(encodes_, 1);
    EXPECT_EQ(hides_, 2);
    EXPECT_EQ(readFile(path), std::string("\xFF\xD8\xFF\xE0\x00\x01\x7F\xFF\xD9", 9));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1)
        << "no temporary file stays behind";
}

TEST_F(SharingTest, ShareSheetReplacesAHalfWrittenTemporaryAndKeepsAnExistingFile) {
    // A crash while writing leaves only the temporary; the final name never holds half a picture.
    std::ofstream(dir_ / ".201335974.jpg.part") << "\xFF\xD8 half";
    sharing().shareSheet();
    EXPECT_EQ(readFile(dir_ / "201335974.jpg"), std::string(picture_.begin(), picture_.end()));
    EXPECT_FALSE(fs::exists(dir_ / ".201335974.jpg.part"));

    // The file already under the remembered name is handed on unchanged, not written again.
    std::ofstream(dir_ / "201335974.jpg") << "kept as it is";
    sharing().shareSheet();
    EXPECT_EQ(readFile(dir_ / "201335974.jpg"), "kept as it is");
    EXPECT_EQ(system_->takeShared().back().path, dir_.string() + "/201335974.jpg");
}

// Files are never deleted, so a file under the date name is another picture's: from an
// earlier run, from the other screen, or from a time whose digits run together.
TEST_F(SharingTest, ShareSheetNeverHandsOnAnotherPicturesFile) {
    std::ofstream(dir_ / "201335974.jpg") << "an earlier picture";
    sharing().shareSheet();
    EXPECT_EQ(sharing().fileEmail(), "201335974-2.jpg");
    EXPECT_EQ(readFile(dir_ / "201335974-2.jpg"), std::string(picture_.begin(), picture_.end()));
    EXPECT_EQ(readFile(dir_ / "201335974.jpg"), "an earlier picture");

    // The same picture again keeps its one file; a new one in the same second takes the next.
    sharing().shareSheet();
    sharing().newPicture();
    picture_ = {0xFF, 0xD8, 0xFF, 0x01, 0xFF, 0xD9};
    sharing().shareSheet();
    EXPECT_EQ(readFile(dir_ / "201335974-3.jpg"), std::string(picture_.begin(), picture_.end()));
    const auto shared = system_->takeShared();
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0].path, dir_.string() + "/201335974-2.jpg");
    EXPECT_EQ(shared[1].path, dir_.string() + "/201335974-2.jpg");
    EXPECT_EQ(shared[2].path, dir_.string() + "/201335974-3.jpg");

    // One screen could not write its file; the other screen then writes its own picture in
    // the same second. The first screen's next press must not hand that file on as its own.
    ManualUploader otherUploader;
    const std::vector<uint8_t> otherPicture{0xFF, 0xD8, 0xFF, 0x02, 0xFF, 0xD9};
    PhotoSharing other(PhotoSharing::Owner{otherUploader, [&] { return otherPicture; }, [] {}},
                       *system_);
    sharing().newPicture();
    const fs::path moved = dir_.string() + "-moved";
    fs::rename(dir_, moved);
    sharing().shareSheet(); // the folder is gone: nothing written
    fs::rename(moved, dir_);
    other.shareSheet();
    sharing().shareSheet();
    EXPECT_NE(sharing().fileEmail(), other.fileEmail());
    EXPECT_EQ(readFile(dir_ / other.fileEmail()),
              std::string(otherPicture.begin(), otherPicture.end()));
    EXPECT_EQ(readFile(dir_ / sharing().fileEmail()),
              std::string(picture_.begin(), picture_.end()));
    EXPECT_EQ(system_->takeShared().back().path, (dir_ / sharing().fileEmail()).string());
}

TEST_F(SharingTest, ShareSheetThatCannotWriteHandsNothingOnAndTriesAgainNextTime) {
    fs::remove_all(dir_); // the private folder is gone
    sharing().shareSheet();
    EXPECT_TRUE(system_->takeShared().empty());
    EXPECT_EQ(hides_, 1);
    EXPECT_EQ(sharing().fileEmail(), "") << "a name without its file is not kept";

    fs::create_directories(dir_);
    sharing().shareSheet();
    EXPECT_EQ(system_->takeShared().size(), 1u);
    EXPECT_TRUE(fs::exists(dir_ / "201335974.jpg"));
}

TEST_F(SharingTest, FailingBrowserAndShareSheetStillHideTheBusyIndicator) {
    system_ = makeSystem<BrokenSystem>();
    sharing().uploadAndShare();
    uploader_.answer(0, 200);
    sharing().uploadAndShare();
    sharing().shareSheet();
    sharing().shareSheet();
    EXPECT_EQ(hides_, 4);
    EXPECT_EQ(sharing().fileFacebook(), "201335974.jpg");
    EXPECT_EQ(uploader_.posts.size(), 1u);
}

} // namespace
