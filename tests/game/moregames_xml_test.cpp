// The feed's XML reader and the icon scaler, on their own.
#include "moregames/GameTile.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MoreGamesXml, ReadsElementsAndAttributesInDocumentOrder) {
    const auto r =
        platform::parseXml("<?xml version=\"1.0\"?>\n<!-- the feed -->\n<Root a=\"1\">text"
                           "<Language Locale=\"en\"><Group Title=\"Fish &amp; Chips &#x263A;\"/>"
                           "<![CDATA[ignored]]><Group Title=\"B\"/></Language><Other/></Root>");
    ASSERT_TRUE(r.root) << r.error;
    EXPECT_EQ(r.root->name, "Root");
    ASSERT_NE(r.root->attribute("a"), nullptr);
    EXPECT_EQ(*r.root->attribute("a"), "1");
    EXPECT_EQ(r.root->attribute("b"), nullptr);
    ASSERT_EQ(r.root->children.size(), 2u);
    const auto& language = r.root->children[0];
    ASSERT_EQ(language.children.size(), 2u);
    EXPECT_EQ(*language.children[0].attribute("Title"), "Fish & Chips \u263A");
    EXPECT_EQ(*language.children[1].attribute("Title"), "B");
    EXPECT_EQ(r.root->children[1].name, "Other");
}

TEST(MoreGamesXml, RefusesWhatIsNotOneWellFormedDocument) {
    for (const char* text : {
             "",
             "just words",
             "{\"json\": true}",
             "<a><b></a>",
             "<a attr=\"unclosed></a>",
             "<a/><b/>",
             "<!DOCTYPE a [<!ENTITY e \"boom\">]><a t=\"&e;\"/>",
             "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
         }) {
        const auto r = platform::parseXml(text);
        EXPECT_FALSE(r.root) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
}

TEST(MoreGamesXml, ElementsBelowTheDepthAreLeftOutAndTooManyAreRefused) {
    const auto deep = platform::parseXml("<r><a><b><c><d/></c></b></a></r>", {2, 100});
    ASSERT_TRUE(deep.root);
    const auto& b = deep.root->children.at(0).children.at(0);
    EXPECT_EQ(b.name, "b");
    EXPECT_TRUE(b.children.empty());

    std::string many = "<r>";
    for (int i = 0; i < 11; ++i)
        many += "<x/>";
    EXPECT_TRUE(platform::parseXml(many + "</r>", {3, 12}).root);
    EXPECT_FALSE(platform::parseXml(many + "<x/></r>", {3, 12}).root);
}

// An icon is kept at the size it is shown: each pixel the average of the ones it covers,
// weighted by their alpha, so a transparent neighbour does not darken an edge.
TEST(MoreGamesIcon, FitIconAveragesDownToTheShownSize) {
    auto picture = std::make_shared<ui::Bitmap>(4, 4, ui::Bitmap::Kind::Transparent);
    picture->setPixel32(0, 0, 0xFFFF0000u);
    picture->setPixel32(1, 0, 0xFFFF0000u);
    picture->setPixel32(0, 1, 0xFFFF0000u);
    picture->setPixel32(1, 1, 0x00000000u); // transparent black
    picture->setPixel32(2, 0, 0xFF0000FFu);
    picture->setPixel32(3, 0, 0xFFFFFFFFu);
    picture->setPixel32(2, 1, 0xFF0000FFu);
    picture->setPixel32(3, 1, 0xFFFFFFFFu);
    const auto fitted = GameTile::fitIcon(picture, 2);
    ASSERT_EQ(fitted->width(), 2);
    ASSERT_EQ(fitted->height(), 2);
    // Top left: three red pixels and a clear one: red, three quarters opaque.
    EXPECT_EQ(fitted->getPixel32(0, 0), 0xBFFF0000u);
    // Top right: blue and white side by side.
    EXPECT_EQ(fitted->getPixel32(1, 0), 0xFF8080FFu);
    // The bottom half is clear.
    EXPECT_EQ(fitted->getPixel32(0, 1), 0u);

    // A picture of three by one pixels stretched to two: the middle pixel is shared.
    auto row = std::make_shared<ui::Bitmap>(3, 3, ui::Bitmap::Kind::Transparent, 0xFF000000u);
    for (int y = 0; y < 3; ++y)
        row->setPixel32(2, y, 0xFFFFFFFFu);
    const auto two = GameTile::fitIcon(row, 2);
    EXPECT_EQ(two->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(two->getPixel32(1, 0), 0xFFAAAAAAu);

    // Small pictures are left to the drawing's stretch.
    auto small = std::make_shared<ui::Bitmap>(64, 64);
    EXPECT_EQ(GameTile::fitIcon(small, 114), small);
    EXPECT_EQ(GameTile::fitIcon(nullptr, 114), nullptr);
}

} // namespace
