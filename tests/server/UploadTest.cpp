// The upload endpoint and the published photos, driven over real loopback connections.

#include "ServerFixture.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

namespace servertest {
namespace {

// Uploads photos over HTTP and checks three things against each other: the status of the reply,
// what a later GET returns, and what storedPhoto and storedNames find in the store. SetUp starts a
// server for each test, post sends one upload, and photoPath gives the path where that photo is
// served. The tests are parameterised, so each runs once for every store supplied by the
// instantiation at the end.
class Upload : public BothStores {
  protected:
    void SetUp() override {
        BothStores::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before a server is started for a test that won't run.
        if (IsSkipped()) return;
        startServer();
    }

    // A new client is made for each call, so uploads share no connection. The result is empty when
    // no reply came, which is why tests check it before reading the status.
    httplib::Result post(const std::string& target, const std::string& body) {
        auto c = client();
        return c.Post(target, body, "application/octet-stream");
    }
    std::string photoPath(const std::string& id = kIdentifier,
                          const std::string& name = kPhotoName) {
        return "/ios/mimblet/uploads/" + id + "/" + name;
    }
};

TEST_P(Upload, PublishedPhotoIsServedBackWithTheSameBytes) {
    const std::string jpeg = fakeJpeg(40000, 1);
    auto r = post(uploadTarget(kKey, kIdentifier, kPhotoName), jpeg);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;

    auto got = client().Get(photoPath());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(got->body, jpeg);
    EXPECT_EQ(storedPhoto(kIdentifier, kPhotoName), jpeg);
}

// A published photo is never replaced: share pages that show it are out there already.
TEST_P(Upload, ReuploadOfAPublishedNameIsRefusedWith409AndKeepsTheFirstPhoto) {
    const std::string first = fakeJpeg(5000, 1);
    ASSERT_EQ(post(uploadTarget(kKey, kIdentifier, kPhotoName), first)->status, 200);
    // The second round sends the very bytes already published. It is refused as well, so a repeat
    // is not treated as a success.
    for (const std::string& again : {fakeJpeg(3000, 2), first}) {
        auto r = post(uploadTarget(kKey, kIdentifier, kPhotoName), again);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 409);
        ASSERT_FALSE(r->body.empty());
        // The first newline must be the last character. An empty body has to be ruled out
        // beforehand: size() - 1 would wrap round to npos, which is also what find returns, and
        // the check would pass.
        EXPECT_EQ(r->body.find('\n'), r->body.size() - 1) << "one line: " << r->body;
    }
    EXPECT_EQ(client().Get(photoPath())->body, first);

    // The game's next name for it, the date name with a counter, is published beside it.
    const std::string second = fakeJpeg(3000, 2);
    ASSERT_EQ(post(uploadTarget(kKey, kIdentifier, "201335974-2.jpg"), second)->status, 200);
    EXPECT_EQ(client().Get(photoPath(kIdentifier, "201335974-2.jpg"))->body, second);
    EXPECT_EQ(client().Get(photoPath())->body, first);

    // Vectors compare in order, so this fixes the order of the names as well as the set.
    EXPECT_EQ(storedNames(kIdentifier), (std::vector<std::string>{"201335974-2.jpg", kPhotoName}))
        << "no temporary file stays behind";
}

// Uploads racing for one name: exactly one is published, whole, and the others are told the
// name is taken. Readers meanwhile see no photo or the winner's, never a mix or a part.
TEST_P(Upload, RacingUploadsOfOneNamePublishExactlyOne) {
    // The photos run from 150000 to 157000 in requested size, each with its own seed, so a body
    // can be matched to its writer.
    constexpr int kWriters = 8;
    std::vector<std::string> photos;
    for (int i = 0; i < kWriters; ++i)
        photos.push_back(fakeJpeg(150000 + 1000 * i, 20 + i));
    std::atomic<bool> go{false}, done{false};
    std::atomic<int> bad{0}, reads{0};
    // Sized in advance, with one slot for each writer, so the writers need no lock. The list in
    // seen grows from several threads and does need one.
    std::vector<int> statuses(kWriters, 0);
    std::vector<std::string> seen;
    std::mutex seenMutex;

    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            auto c = client();
            while (!done) {
                auto r = c.Get(photoPath());
                ++reads;
                // Before publication 404 is right and afterwards 200. Anything else, or no reply,
                // counts as bad.
                if (!r || (r->status != 200 && r->status != 404)) {
                    ++bad;
                } else if (r->status == 200) {
                    std::lock_guard lock(seenMutex);
                    seen.push_back(r->body);
                }
            }
        });
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            auto c = client();
            // Writers wait here until all of them have been started, otherwise the first could
            // finish before the last exists and there would be no race.
            while (!go)
                std::this_thread::yield();
            auto r = c.Post(uploadTarget(kKey, kIdentifier, kPhotoName), photos[i],
                            "application/octet-stream");
            // No reply is recorded as -1, which is neither 200 nor 409 and so fails the check
            // below.
            statuses[i] = r ? r->status : -1;
        });
    go = true;
    for (auto& t : writers)
        t.join();
    // Set only after the writers have finished, so the readers cover the whole race. Joining the
    // readers before this would never return, as they loop until it is set.
    done = true;
    for (auto& t : readers)
        t.join();

    int winner = -1;
    for (int i = 0; i < kWriters; ++i) {
        if (statuses[i] == 200) {
            EXPECT_EQ(winner, -1) << "two uploads of one name were both published";
            winner = i;
        } else {
            EXPECT_EQ(statuses[i], 409) << "writer " << i;
        }
    }
    // Fatal, because winner is used as an index next.
    ASSERT_NE(winner, -1);
    // Compared inside EXPECT_TRUE so that a failure doesn't print two photos of some 150000 bytes.
    EXPECT_TRUE(storedPhoto(kIdentifier, kPhotoName) == photos[winner]);
    EXPECT_EQ(bad, 0);
    EXPECT_GT(reads, 0);
    for (const auto& body : seen)
        EXPECT_TRUE(body == photos[winner]) << "a reader saw " << body.size() << " bytes";
    EXPECT_EQ(storedNames(kIdentifier), std::vector<std::string>{kPhotoName});
}

TEST_P(Upload, PhotosOfDifferentDevicesAndNamesAreKeptApart) {
    const std::string otherId(64, 'f');
    const std::string p1 = fakeJpeg(1000, 1), p2 = fakeJpeg(1000, 2), p3 = fakeJpeg(1000, 3);
    ASSERT_EQ(post(uploadTarget(kKey, kIdentifier, "1.jpg"), p1)->status, 200);
    ASSERT_EQ(post(uploadTarget(kKey, kIdentifier, "20131231235959.jpg"), p2)->status, 200);
    // The same name under another device is no conflict, since a name is only taken within its own
    // identifier.
    ASSERT_EQ(post(uploadTarget(kKey, otherId, "1.jpg"), p3)->status, 200);
    EXPECT_EQ(client().Get(photoPath(kIdentifier, "1.jpg"))->body, p1);
    EXPECT_EQ(client().Get(photoPath(kIdentifier, "20131231235959.jpg"))->body, p2);
    EXPECT_EQ(client().Get(photoPath(otherId, "1.jpg"))->body, p3);
    EXPECT_EQ(client().Get(photoPath(otherId, "2.jpg"))->status, 404);
}

// The game sends the query exactly as the settings give it, unencoded, with the header
// name written "Content-type".
TEST_P(Upload, AcceptsTheGamesOwnRequestByteForByte) {
    const std::string jpeg = fakeJpeg(2000, 4);
    std::string request =
        "POST " + uploadTarget(kKey, kIdentifier, kPhotoName) +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-type: application/octet-stream\r\n"
        "Content-Length: " +
        std::to_string(jpeg.size()) + "\r\nConnection: close\r\n\r\n" + jpeg;
    RawResponse r = sendRaw(port(), request);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(storedPhoto(kIdentifier, kPhotoName), jpeg);
}

TEST_P(Upload, RefusalsGiveOneLineReasons) {
    struct Case {
        std::string target;
        std::string body;
        int status;
    };
    // The cases get one thing wrong each, except the last: its 307200 bytes are no photo either,
    // yet the answer is 413 and not 415, so size is judged before content.
    const Case cases[] = {
        {uploadTarget("WRONGKEY1", kIdentifier, kPhotoName), fakeJpeg(100, 1), 401},
        {uploadTarget(kKey, kIdentifier.substr(1), kPhotoName), fakeJpeg(100, 1), 400},
        {uploadTarget(kKey, kIdentifier, "1.png"), fakeJpeg(100, 1), 400},
        {uploadTarget(kKey, kIdentifier, kPhotoName, "public"), fakeJpeg(100, 1), 400},
        {uploadTarget(kKey, kIdentifier, kPhotoName), "GIF89a not a photo", 415},
        {uploadTarget(kKey, kIdentifier, kPhotoName), std::string(300 * 1024, 'x'), 413},
    };
    for (const auto& c : cases) {
        auto r = post(c.target, c.body);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, c.status) << c.target;
        ASSERT_FALSE(r->body.empty()) << c.target;
        EXPECT_EQ(r->body.find('\n'), r->body.size() - 1) << "one line: " << r->body;
    }
    // The refused uploads with a valid name must leave nothing behind either, temporary files
    // included.
    EXPECT_TRUE(storedNames(kIdentifier).empty());
}

TEST_P(Upload, LogHasOneLinePerRequestWithoutTheKey) {
    ASSERT_EQ(post(uploadTarget(kKey, kIdentifier, kPhotoName), fakeJpeg(500, 1))->status, 200);
    ASSERT_EQ(post(uploadTarget("WRONGKEY1", kIdentifier, kPhotoName), fakeJpeg(500, 1))->status,
              401);
    ASSERT_EQ(client().Get("/moregames/nothing.xml")->status, 404);
    // The server is stopped before the log is read, so no request is still adding a line.
    stopServer();
    ASSERT_EQ(logLines_.size(), 3u);
    EXPECT_EQ(logLines_[0].rfind("POST /ios/mimblet/upload.php 200 ", 0), 0u) << logLines_[0];
    EXPECT_EQ(logLines_[1].rfind("POST /ios/mimblet/upload.php 401 ", 0), 0u) << logLines_[1];
    EXPECT_EQ(logLines_[2].rfind("GET /moregames/nothing.xml 404 ", 0), 0u) << logLines_[2];
    for (const auto& line : logLines_) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        // A rejected key is kept out of the log too, as it may be a mistyped real one.
        EXPECT_EQ(line.find("WRONGKEY1"), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("ms")) << line;
    }
}

// TEST_P only describes the tests. They run once the suite is instantiated with its parameters,
// which happens here.
MIMBLET_ON_BOTH_STORES(Upload);

} // namespace
} // namespace servertest
