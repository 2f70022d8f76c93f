// The share preview page: escaping, and embedding only our own published photos.

#include "SharePage.h"
#include "ServerFixture.h"

namespace servertest {
namespace {

class SharePage : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        startServer();
        auto c = client();
        auto r = c.Post(uploadTarget(kKey, kIdentifier, kPhotoName), fakeJpeg(1000, 1),
                        "application/octet-stream");
        ASSERT_EQ(r->status, 200);
    }
    std::string photoAddress() const {
        return base() + "/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName;
    }
    // The page for a query written the way the game writes it: brackets and whole addresses
    // unencoded.
    RawResponse page(const std::string& query) {
        return sendRaw(port(), rawRequest("GET", "/sharer.php?" + query, {}, {}));
    }
    std::string gameQuery(const std::string& image) const {
        return "s=100&p[title]=Mimblet&p[summary]=&p[url]=" + base() + "/&p[images][0]=" + image;
    }
};

TEST_F(SharePage, ShowsOurPublishedPhotoForTheGamesOwnAddress) {
    RawResponse r = page(gameQuery(photoAddress()));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.headers.find("text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(r.body.find("<img class=\"photo\" src=\"" + photoAddress() + "\""), std::string::npos)
        << r.body;
    EXPECT_NE(r.body.find("<h1 class=\"title\">Mimblet</h1>"), std::string::npos);
    EXPECT_NE(r.body.find("<a href=\"" + base() + "/\""), std::string::npos);
    EXPECT_EQ(r.body.find(mimbletserver::kNoPictureText), std::string::npos);
}

TEST_F(SharePage, MarkupInTheQueryIsEscaped) {
    RawResponse r =
        page("s=100&p[title]=%3Cscript%3Ealert(1)%3C/script%3E&p[summary]=<b>\"hi\"</b>&p[url]="
             "http://x/\"onmouseover=\"alert(1)&p[images][0]=" +
             photoAddress());
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("<script>"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("<b>"), std::string::npos);
    EXPECT_EQ(r.body.find("\"onmouseover"), std::string::npos);
    EXPECT_NE(r.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(r.body.find("&lt;b&gt;&quot;hi&quot;&lt;/b&gt;"), std::string::npos);
}

TEST_F(SharePage, LinkIsOnlyMadeForWebAddresses) {
    RawResponse r = page("p[title]=T&p[url]=javascript:alert(1)");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("href"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("javascript:alert(1)"), std::string::npos);
}

TEST_F(SharePage, ForeignOrMissingPicturesAreNotEmbedded) {
    const std::string ours = base() + "/ios/mimblet/uploads/";
    const std::string others[] = {
        "http://evil.example/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName,
        "http://127.0.0.1:1/ios/mimblet/uploads/" + kIdentifier + "/" + kPhotoName,
        "https://127.0.0.1:" + std::to_string(port()) + "/ios/mimblet/uploads/" + kIdentifier +
            "/" + kPhotoName,
        base() + "/ios/mimblet/uploadsX/" + kIdentifier + "/" + kPhotoName,
        ours + kIdentifier + "/1.jpg",
        ours + std::string(64, 'f') + "/" + kPhotoName,
        ours + kIdentifier + "/../../../outside/secret.txt",
        ours + kIdentifier + "/" + kPhotoName + "%3Fx=1",
        ours + kIdentifier + "/" + kPhotoName + "\"><script>",
        "javascript:alert(1)",
        "",
    };
    for (const auto& image : others) {
        RawResponse r = page("s=100&p[title]=Mimblet&p[images][0]=" + image);
        ASSERT_EQ(r.status, 200) << image;
        EXPECT_EQ(r.body.find("<img"), std::string::npos) << image << "\n" << r.body;
        EXPECT_NE(r.body.find(mimbletserver::kNoPictureText), std::string::npos) << image;
    }
}

} // namespace
} // namespace servertest
