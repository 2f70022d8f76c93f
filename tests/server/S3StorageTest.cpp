// The S3 back end against a real object store: servers that share a bucket share their
// photos, share pages and feed; photo requests redirected to a public bucket; settings the
// store refuses stop the server at start-up.

#include "ChildProcess.h"
#include "ServerFixture.h"
#include "SharePage.h"

#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>

namespace servertest {
namespace {

using mimbletserver::StorageKind;

class S3Storage : public ServerFixture {
  protected:
    void SetUp() override {
        storage_ = StorageKind::S3;
        ServerFixture::SetUp();
    }
};

// A mimblet-server process; the port is read from its first line.
struct ServerChild {
    Child child;
    int port = 0;
    explicit ServerChild(const std::vector<std::string>& args) : child(args) {
        const std::string prefix = "listening on 127.0.0.1:";
        std::string line = child.firstLine();
        if (line.rfind(prefix, 0) == 0) port = std::stoi(line.substr(prefix.size()));
    }
};

// Two servers behind one public address, as a load balancer would put them, each with its
// own data folder holding the same feed.
TEST_F(S3Storage, TwoServersOnOneBucketServeTheSamePhotosSharePagesAndFeed) {
    const std::string publicUrl = "http://photos.mimblet.test";
    const mimbletserver::S3Settings s3 = store_->settingsFor(bucket_);
    const fs::path config = root_ / "server.toml";
    writeFile(config, "storage = \"s3\"\npublic-url = \"" + publicUrl + "\"\n[s3]\nendpoint = \"" +
                          s3.endpoint + "\"\nbucket = \"" + s3.bucket + "\"\nregion = \"" +
                          s3.region + "\"\naccess-key = \"" + s3.accessKey + "\"\nsecret-key = \"" +
                          s3.secretKey + "\"\n");
    std::vector<fs::path> dataDirs{root_ / "a", root_ / "b"};
    for (const auto& d : dataDirs) {
        fs::create_directories(d);
        fs::copy(data_ / "moregames", d / "moregames", fs::copy_options::recursive);
    }
    const TreeSnapshot localBefore = snapshot(root_);

    std::vector<std::unique_ptr<ServerChild>> servers;
    for (const auto& d : dataDirs) {
        servers.push_back(std::make_unique<ServerChild>(
            std::vector<std::string>{MIMBLET_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data",
                                     d.string(), "--api-key", kKey, "--config", config.string()}));
        ASSERT_GT(servers.back()->port, 0) << servers.back()->child.allStderr();
    }
    httplib::Client a("127.0.0.1", servers[0]->port), b("127.0.0.1", servers[1]->port);

    const std::string first = fakeJpeg(30000, 1), second = fakeJpeg(20000, 2);
    const std::string path = "/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName;
    auto up =
        a.Post(uploadTarget(kKey, kIdentifier, kPhotoName), first, "application/octet-stream");
    ASSERT_TRUE(up);
    ASSERT_EQ(up->status, 200) << up->body;

    auto photo = b.Get(path);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    EXPECT_EQ(photo->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_TRUE(photo->body == first);

    RawResponse page =
        sendRaw(servers[1]->port,
                rawRequest("GET",
                           "/sharer.php?s=100&p[title]=Mimblet&p[summary]=&p[url]=" + publicUrl +
                               "/&p[images][0]=" + publicUrl + path,
                           {}, {}));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("src=\"" + publicUrl + path + "\""), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find(mimbletserver::kNoPictureText), std::string::npos);

    // The name is taken for the other server too; the game's next name is free on both.
    auto again =
        b.Post(uploadTarget(kKey, kIdentifier, kPhotoName), second, "application/octet-stream");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    auto next = b.Post(uploadTarget(kKey, kIdentifier, "201335974-2.jpg"), second,
                       "application/octet-stream");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_TRUE(a.Get("/ios/mimblet/uploads/" + kIdentifier + "/201335974-2.jpg")->body == second);
    EXPECT_TRUE(a.Get(path)->body == first);

    auto feedA = a.Get("/moregames/componenta.xml"), feedB = b.Get("/moregames/componenta.xml");
    ASSERT_TRUE(feedA && feedB);
    EXPECT_EQ(feedA->status, 200);
    EXPECT_EQ(feedA->body, feedB->body);
    EXPECT_NE(feedA->body.find(publicUrl + "/moregames/icons/x.png"), std::string::npos);

    for (auto& s : servers) {
        ::kill(s->child.pid(), SIGTERM);
        int status = s->child.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string log = s->child.allStderr();
        EXPECT_EQ(log.find(s3.secretKey), std::string::npos) << log;
        EXPECT_EQ(log.find(s3.accessKey), std::string::npos) << log;
    }
    // Neither server kept anything of its own.
    EXPECT_EQ(snapshot(root_), localBefore);
}

// With a public address for the bucket, photos are fetched from the bucket itself, which
// must then let anyone read them; the share page's image policy lets the browser follow.
TEST_F(S3Storage, PhotoRequestsAreRedirectedToAPublicBucket) {
    s3PublicUrl_ = store_->endpoint() + "/" + bucket_;
    startServer();
    const std::string jpeg = fakeJpeg(9000, 5);
    ASSERT_EQ(
        client()
            .Post(uploadTarget(kKey, kIdentifier, kPhotoName), jpeg, "application/octet-stream")
            ->status,
        200);

    const std::string path = "/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName;
    auto r = client().Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302);
    const std::string location = r->get_header_value("Location");
    EXPECT_EQ(location, s3PublicUrl_ + "/uploads/" + kIdentifier + "/" + kPhotoName);
    ASSERT_EQ(location.rfind(store_->endpoint(), 0), 0u);
    ObjectStore::Reply anonymous =
        store_->request("GET", location.substr(store_->endpoint().size()), false);
    EXPECT_EQ(anonymous.status, 200);
    EXPECT_TRUE(anonymous.body == jpeg);

    EXPECT_EQ(client().Get("/ios/mimblet/uploads/" + kIdentifier + "/1.jpg")->status, 404);

    RawResponse page = sendRaw(
        port(), rawRequest("GET", "/sharer.php?p[title]=x&p[images][0]=" + base() + path, {}, {}));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.headers.find("img-src 'self' " + store_->endpoint() + ";"), std::string::npos)
        << page.headers;
}

// Settings the store turns away stop the server before it listens, with a message that
// names the bucket and never the secret.
TEST_F(S3Storage, SettingsTheStoreRefusesStopTheServerAtStartUp) {
    const mimbletserver::S3Settings good = store_->settingsFor(bucket_);
    struct Case {
        const char* what;
        mimbletserver::S3Settings s3;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({"wrong secret", good, "refuses the credentials"});
    cases.back().s3.secretKey = "not" + good.secretKey;
    cases.push_back({"unknown access key", good, "refuses the credentials"});
    cases.back().s3.accessKey = "NOSUCHACCESSKEY";
    cases.push_back({"no such bucket", good, "does not exist"});
    cases.back().s3.bucket = bucket_ + "-missing";
    cases.push_back({"nothing at the endpoint", good, "cannot reach"});
    cases.back().s3.endpoint = "http://127.0.0.1:1";
    for (const auto& c : cases) {
        mimbletserver::ServerOptions opt;
        opt.port = 0;
        opt.dataDir = data_;
        opt.apiKey = kKey;
        opt.storage = StorageKind::S3;
        opt.s3 = c.s3;
        try {
            mimbletserver::MimbletServer server(opt, [](const std::string&) {});
            ADD_FAILURE() << c.what << ": the server started";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.s3.bucket), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find(c.s3.secretKey), std::string::npos) << c.what;
        }
    }
    EXPECT_FALSE(fs::exists(data_ / "uploads"));
}

// A store that accepts every write, whatever its conditions, could replace a published
// photo; the server refuses to run on it. (No object store needed: a fake one.)
TEST(PhotoStoreChecks, StoreThatIgnoresConditionalWritesIsRefused) {
    httplib::Server fake;
    int writes = 0;
    fake.Put(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++writes;
        res.status = 200;
    });
    int port = fake.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { fake.listen_after_bind(); });

    mimbletserver::ServerOptions opt;
    opt.port = 0;
    opt.dataDir = fs::temp_directory_path() / "mimblet-unused-data";
    opt.apiKey = kKey;
    opt.storage = StorageKind::S3;
    opt.s3 = {"http://127.0.0.1:" + std::to_string(port), "photos", "us-east-1", "AK", "SK", ""};
    std::string message;
    try {
        mimbletserver::MimbletServer server(opt, [](const std::string&) {});
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    fake.stop();
    serving.join();
    EXPECT_NE(message.find("ignores If-None-Match"), std::string::npos) << message;
    EXPECT_EQ(writes, 2);
}

} // namespace
} // namespace servertest
