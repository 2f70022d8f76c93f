// The share preview page: escaping, and embedding only our own published photos.

#include "SharePage.h"
#include "ServerFixture.h"

#include <algorithm>
#include <optional>

namespace servertest {
namespace {

// A JPEG whose frame header (baseline C0, progressive C2) gives this size, after the usual
// JFIF and quantisation segments; the server reads only the markers.
std::string jpegOfSize(int width, int height, unsigned char frame = 0xC0) {
    // A JPEG stores its numbers high byte first: 1136 is 0x0470, so hi gives 04 and lo gives 70.
    auto hi = [](int v) { return static_cast<char>((v >> 8) & 0xFF); };
    auto lo = [](int v) { return static_cast<char>(v & 0xFF); };
    std::string j = "\xFF\xD8";
    // The explicit length is needed because the literal contains zero bytes, and a plain
    // conversion would stop at the first. The segment's own length, 0x0010, counts its two length
    // bytes but not the marker: 16 + 2 = 18.
    j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // 0x43 is 67: the two length bytes and the 65 that follow.
    j += std::string("\xFF\xDB\x00\x43", 4) + std::string(65, '\x01');
    // Height comes before width in a frame header. The length 0x0011 is 17: two length bytes, one
    // for precision, four for the size and the ten at the end.
    j += std::string("\xFF") + static_cast<char>(frame) + std::string("\x00\x11\x08", 3) +
         hi(height) + lo(height) + hi(width) + lo(width) +
         std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    j += std::string("\xFF\xDA\x00\x0C", 4) + std::string(10, '\x00') + "scan data";
    return j + "\xFF\xD9";
}

// The content of the page's card tag `key` ("og:image"), or nothing when it has none.
std::optional<std::string> card(const std::string& page, const std::string& key) {
    // Matching from the equals sign to the quote after the key keeps "og:image" from finding
    // "og:image:width".
    const std::string start = "=\"" + key + "\" content=\"";
    std::size_t at = page.find(start);
    if (at == std::string::npos) return std::nullopt;
    at += start.size();
    // The value is returned as it stands in the page, with its HTML escapes. An escaped quote
    // contains no quote character, so it doesn't end the value early.
    return page.substr(at, page.find('"', at) - at);
}

// Starts a server and publishes one photo before each test, so that photoAddress names a picture
// the page may embed. A failed upload in SetUp is fatal, and the test body is then not run.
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
    // The summary is left empty, which makes the page fall back to its default description. The
    // image goes in unencoded, as the last parameter.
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

// The card previews the photo in messaging apps: its address, its size when the frame header
// gives one, the title, and the page's own address, which reads back to the same page.
TEST_F(SharePage, CardPreviewsOurPhotoAndNamesThePagesOwnAddress) {
    const struct {
        std::string name, bytes;
        std::optional<std::string> width, height;
    } cases[] = {
        {"5.jpg", jpegOfSize(1136, 640), "1136", "640"},
        {"6.jpg", jpegOfSize(320, 480, 0xC2), "320", "480"},
        {kPhotoName, fakeJpeg(1000, 1), std::nullopt, std::nullopt}, // no frame header
    };
    auto c = client();
    for (const auto& k : cases) {
        // SetUp has already published kPhotoName, and a second upload of a taken name would be
        // refused.
        if (k.name != kPhotoName) {
            auto up = c.Post(uploadTarget(kKey, kIdentifier, k.name), k.bytes,
                             "application/octet-stream");
            ASSERT_EQ(up->status, 200);
        }
        const std::string address = base() + "/ios/mimblet/uploads/" + kIdentifier + "/" + k.name;
        RawResponse r = page(gameQuery(address));
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(card(r.body, "og:image"), address) << r.body;
        // Both sides are optional, so for the photo without a frame header this demands that the
        // tag is absent, not merely empty.
        EXPECT_EQ(card(r.body, "og:image:width"), k.width) << k.name;
        EXPECT_EQ(card(r.body, "og:image:height"), k.height) << k.name;
        EXPECT_EQ(card(r.body, "og:title"), "Mimblet");
        EXPECT_EQ(card(r.body, "og:image:alt"), "Mimblet");
        EXPECT_EQ(card(r.body, "og:description"), mimbletserver::kDefaultDescription);
        EXPECT_EQ(card(r.body, "twitter:card"), "summary_large_image");

        auto own = card(r.body, "og:url");
        ASSERT_TRUE(own);
        ASSERT_EQ(own->rfind(base() + "/sharer.php?", 0), 0u) << *own;
        std::string target = own->substr(base().size());
        // The address was escaped for its attribute, so "&amp;" is turned back into "&" as a
        // browser would do before following it.
        for (std::size_t at; (at = target.find("&amp;")) != std::string::npos;)
            target.replace(at, 5, "&");
        // A space would cut the request line short, and the other characters could break out of
        // the attribute.
        EXPECT_EQ(target.find_first_of("\"<> "), std::string::npos) << target;
        RawResponse again = sendRaw(port(), rawRequest("GET", target, {}, {}));
        // The whole body is compared, own address included, so following the address leads to the
        // same page again and not to a variant of it.
        EXPECT_EQ(again.body, r.body) << target;
    }
}

TEST_F(SharePage, MarkupInTheQueryIsEscaped) {
    // The title is percent-encoded and becomes markup only once decoded, while the summary and the
    // link arrive raw. Escaping must therefore happen after decoding.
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
    EXPECT_EQ(card(r.body, "og:title"), "&lt;script&gt;alert(1)&lt;/script&gt;");
    EXPECT_EQ(card(r.body, "og:image:alt"), "&lt;script&gt;alert(1)&lt;/script&gt;");
    EXPECT_EQ(card(r.body, "og:description"), "&lt;b&gt;&quot;hi&quot;&lt;/b&gt;");
    // Each tag keeps its two attributes whole: four quotes on its line, no more.
    std::size_t tags = 0;
    // The search resumes one past the last match, and tags goes up once for each tag found.
    for (std::size_t at = r.body.find("<meta property="); at != std::string::npos;
         at = r.body.find("<meta property=", at + 1), ++tags) {
        std::string line = r.body.substr(at, r.body.find('\n', at) - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 4) << line;
    }
    // Without a minimum, a page with no such tags would pass the loop unchecked.
    EXPECT_GE(tags, 6u);
}

TEST_F(SharePage, LinkIsOnlyMadeForWebAddresses) {
    RawResponse r = page("p[title]=T&p[url]=javascript:alert(1)");
    ASSERT_EQ(r.status, 200);
    // The address may appear as text but not as a link. This looks for href anywhere in the page,
    // so adding an unrelated link or stylesheet to it would fail here as well.
    EXPECT_EQ(r.body.find("href"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("javascript:alert(1)"), std::string::npos);
}

TEST_F(SharePage, ForeignOrMissingPicturesAreNotEmbedded) {
    const std::string ours = base() + "/ios/mimblet/uploads/";
    // The entries depart from a good address in different ways: host, port, scheme, folder, a name
    // or device with nothing published, a path that climbs out, and extra text after the name.
    // "%3Fx=1" decodes to "?x=1".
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
        // A refused picture is not an error: the page is still served, with the no-picture text in
        // its place.
        ASSERT_EQ(r.status, 200) << image;
        EXPECT_EQ(r.body.find("<img"), std::string::npos) << image << "\n" << r.body;
        EXPECT_NE(r.body.find(mimbletserver::kNoPictureText), std::string::npos) << image;
        // No card either: a link to the page never previews someone else's picture or words.
        EXPECT_EQ(r.body.find("og:"), std::string::npos) << image;
        EXPECT_EQ(r.body.find("twitter:"), std::string::npos) << image;
    }
}

} // namespace
} // namespace servertest
