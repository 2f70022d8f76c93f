// The more-games feed and its icons, from the fixture's folder and from the sample data
// folder that the build prepares for local play.

#include "ServerFixture.h"

#include <pugixml.hpp>

#include <set>

namespace servertest {
namespace {

class Feed : public ServerFixture {};

TEST_F(Feed, FeedIsServedWithThisServersAddressFilledIn) {
    startServer();
    auto r = client().Get("/moregames/componenta.xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/xml; charset=utf-8");
    EXPECT_EQ(r->body.find("{{BASE}}"), std::string::npos);
    EXPECT_NE(r->body.find("Icon=\"" + base() + "/moregames/icons/x.png\""), std::string::npos)
        << r->body;
    EXPECT_NE(r->body.find("Link=\"" + base() + "/moregames/x.html\""), std::string::npos);
}

// Bound to every interface, the server cannot know the address a phone on the network used,
// so it takes it from the Host header, but only when that is a plain host and port.
TEST_F(Feed, ServerOnEveryInterfaceUsesTheClientsHostForAddresses) {
    startServer(256 * 1024, {}, "0.0.0.0");
    const struct {
        std::string host;
        std::string iconBase;
    } cases[] = {
        {"phone-lan.local:" + std::to_string(port()),
         "http://phone-lan.local:" + std::to_string(port())},
        {"192.168.1.20:8765", "http://192.168.1.20:8765"},
        {"evil\"/><Game Icon=\"x", base()},
        {"", base()},
    };
    for (const auto& c : cases) {
        RawResponse r =
            sendRaw(port(), rawRequest("GET", "/moregames/componenta.xml", {}, {}, c.host));
        ASSERT_EQ(r.status, 200) << c.host;
        EXPECT_NE(r.body.find("Icon=\"" + c.iconBase + "/moregames/icons/x.png\""),
                  std::string::npos)
            << c.host << "\n"
            << r.body;
        EXPECT_EQ(r.body.find("evil"), std::string::npos) << r.body;
    }
}

TEST_F(Feed, IconIsServedUnchanged) {
    startServer();
    auto r = client().Get("/moregames/icons/x.png");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(r->body, readFile(data_ / "moregames" / "icons" / "x.png"));
}

TEST_F(Feed, MissingFilesAndUnknownKindsAreNotFound) {
    writeFile(data_ / "moregames" / "notes.sh", "echo hi");
    startServer();
    for (const char* path :
         {"/moregames/missing.xml", "/moregames/icons/missing.png", "/moregames/notes.sh"})
        EXPECT_EQ(client().Get(path)->status, 404) << path;
}

// The sample feed lists a few games in two languages, several groups with several games each,
// and the game itself (which the page must skip); every icon it names is drawn and served.
TEST_F(Feed, SampleFeedIsCompleteAndEveryIconIsServed) {
    const fs::path sample = MIMBLET_SAMPLE_MOREGAMES_DIR;
    ASSERT_TRUE(fs::exists(sample / "componenta.xml")) << sample;
    startServer(256 * 1024, sample);
    auto r = client().Get("/moregames/componenta.xml");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(r->body.c_str()));
    std::set<std::string> locales, icons;
    bool ownGame = false;
    int englishGroupsWithSeveral = 0;
    for (auto lang : doc.document_element().children("Language")) {
        locales.insert(lang.attribute("Locale").value());
        for (auto group : lang.children("Group")) {
            EXPECT_FALSE(std::string(group.attribute("Title").value()).empty());
            int games = 0;
            for (auto game : group.children("Game")) {
                ++games;
                ownGame = ownGame || std::string(game.attribute("id").value()) == "mimblet";
                std::string icon = game.attribute("Icon").value();
                std::string link = game.attribute("Link").value();
                EXPECT_EQ(icon.rfind(base() + "/moregames/icons/", 0), 0u) << icon;
                EXPECT_TRUE(icon.ends_with(".png")) << icon;
                EXPECT_EQ(link.rfind(base() + "/", 0), 0u) << link;
                EXPECT_FALSE(std::string(game.attribute("Title").value()).empty());
                icons.insert(icon.substr(base().size()));
            }
            if (std::string(lang.attribute("Locale").value()) == "en" && games >= 2)
                ++englishGroupsWithSeveral;
        }
    }
    EXPECT_TRUE(locales.count("en"));
    EXPECT_GE(locales.size(), 2u);
    EXPECT_TRUE(ownGame);
    EXPECT_GE(englishGroupsWithSeveral, 3);

#if MIMBLET_SAMPLE_ICONS
    for (const auto& icon : icons) {
        auto got = client().Get(icon);
        ASSERT_TRUE(got) << icon;
        EXPECT_EQ(got->status, 200) << icon;
        EXPECT_EQ(got->body.substr(0, 8), "\x89PNG\r\n\x1a\n") << icon;
    }
#endif
}

} // namespace
} // namespace servertest
