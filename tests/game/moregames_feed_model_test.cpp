// The feed read into what the page shows, from the XML alone: which language is chosen,
// which groups and games it holds, and what is left out. No page, no network.
#include "moregames/GamesFeed.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A group as "Title: game game ...", the games by their titles.
std::vector<std::string> summary(const GamesFeed& feed) {
    // Each group gives one line, in the feed's order, so comparing two summaries checks titles,
    // order and grouping at once.
    std::vector<std::string> out;
    for (const auto& group : feed.groups) {
        // The colon is added before any game, so a group without games still leaves a line:
        // "Ours:" with none, "Puzzles: a b" with two.
        std::string line = group.title + ":";
        for (const auto& game : group.games)
            line += " " + game.title;
        out.push_back(line);
    }
    return out;
}

// Reads a feed as the game with the id "mimblet" would on a device set to the given language. Text
// that does not parse is reported as a failure and gives a feed without groups, so the null root
// is never dereferenced and the caller's own checks still run.
GamesFeed readText(const std::string& xml, const std::string& device) {
    const auto parsed = platform::parseXml(xml);
    EXPECT_TRUE(parsed.root) << parsed.error;
    return parsed.root ? GamesFeed::read(*parsed.root, device, "mimblet") : GamesFeed{};
}

// One feed text with the device's language going in, and the language and groups expected out. The
// groups are written in the form that summary() gives.
struct FeedCase {
    const char* name;
    std::string device;
    std::string xml;
    std::string language;
    std::vector<std::string> groups;
};

// Failures name the case, not its bytes.
void PrintTo(const FeedCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected language is "en" even where the feed has no English block, as the fallback is named
// whether or not it is found. The running game is known by its exact id alone: of the ids "a",
// "mimblet", none and "Mimblet" only the second is dropped, though the third game's title is
// "mimblet".
const std::vector<FeedCase> kFeedCases = {
    {"TheDeviceLanguageWhenTheFeedHasIt",
     "fr",
     R"(<F><Language Locale="en"><Group Title="Puzzles"><Game id="a" Title="a"/></Group></Language>
        <Language Locale="fr"><Group Title="Jeux"><Game id="b" Title="b"/></Group></Language></F>)",
     "fr",
     {"Jeux: b"}},
    {"EnglishWhenTheDeviceLanguageIsMissing",
     "de",
     R"(<F><Language Locale="fr"><Group Title="Jeux"><Game Title="b"/></Group></Language>
        <Language Locale="en"><Group Title="Puzzles"><Game Title="a"/></Group></Language></F>)",
     "en",
     {"Puzzles: a"}},
    {"ALocaleInOtherLetterCaseIsAnotherLanguage",
     "fr",
     R"(<F><Language Locale="FR"><Group Title="Jeux"><Game Title="b"/></Group></Language>
        <Language Locale="en"><Group Title="Puzzles"><Game Title="a"/></Group></Language></F>)",
     "en",
     {"Puzzles: a"}},
    {"NoEnglishEitherGivesNoGroups",
     "de",
     R"(<F><Language Locale="fr"><Group Title="Jeux"><Game Title="b"/></Group></Language></F>)",
     "en",
     {}},
    {"TheRunningGameIsLeftOutAndAGameWithoutAnIdIsKept",
     "en",
     R"(<F><Language Locale="en"><Group Title="Puzzles">
        <Game id="a" Title="a"/><Game id="mimblet" Title="ours"/><Game Title="mimblet"/><Game id="Mimblet" Title="c"/>
        </Group></Language></F>)",
     "en",
     {"Puzzles: a mimblet c"}},
    // The group keeps its place, so the page's background and title numbering stay the
    // feed's, though it makes no page.
    {"AGroupOfOnlyTheRunningGameStaysAsAnEmptyGroup",
     "en",
     R"(<F><Language Locale="en"><Group Title="Ours"><Game id="mimblet" Title="x"/></Group>
        <Group Title="Pets"><Game Title="p"/></Group></Language></F>)",
     "en",
     {"Ours:", "Pets: p"}},
    {"OnlyTheFirstBlockOfARepeatedLanguageIsRead",
     "en",
     R"(<F><Language Locale="en"><Group Title="Puzzles"><Game Title="a"/></Group></Language>
        <Language Locale="en"><Group Title="Cars"><Game Title="d"/></Group></Language></F>)",
     "en",
     {"Puzzles: a"}},
    {"OtherElementsAreIgnoredWhereverTheyStand",
     "en",
     R"(<F><Group Title="Stray"><Game Title="s"/></Group>
        <Language Locale="en"><Note/><Group Title="Puzzles"><Game Title="a"/><Icon/><Game Title="b"/></Group>
        <Game Title="loose"/></Language></F>)",
     "en",
     {"Puzzles: a b"}},
    {"GroupsAndGamesKeepDocumentOrder",
     "en",
     R"(<F><Language Locale="en"><Group Title="Z"><Game Title="z2"/><Game Title="z1"/></Group>
        <Group Title="A"><Game Title="a1"/></Group></Language></F>)",
     "en",
     {"Z: z2 z1", "A: a1"}},
};

class MoreGamesFeedModel : public ::testing::TestWithParam<FeedCase> {};

// The language is checked apart from the groups, since an empty list of groups does not tell which
// language was settled on.
TEST_P(MoreGamesFeedModel, ChoosesTheLanguageAndItsGroupsAndGames) {
    const FeedCase& c = GetParam();
    const GamesFeed feed = readText(c.xml, c.device);
    EXPECT_EQ(feed.language, c.language);
    EXPECT_EQ(summary(feed), c.groups);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Feeds, MoreGamesFeedModel, ::testing::ValuesIn(kFeedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The parser has already turned &amp; into &, so the addresses are compared in their decoded form.
// An attribute the feed does not know, such as Extra, does no harm.
TEST(MoreGamesFeedModelGames, AGameCarriesItsAddressesAsTheyStandAndMissingOnesEmpty) {
    const GamesFeed feed = readText(
        R"(<F><Language Locale="en"><Group Title="Puzzles">
           <Game id="a" Title="A &amp; B" Icon="http://x.example/i.png?s=1&amp;t=2" Link="https://x.example/a" Extra="1"/>
           <Game id="b"/></Group><Group/></Language></F>)",
        "en");
    // The bare <Group/> counts as a group too, hence two. The sizes are asserted first because the
    // lines below index into both lists.
    ASSERT_EQ(feed.groups.size(), 2u);
    ASSERT_EQ(feed.groups[0].games.size(), 2u);
    const GamesFeed::Game& a = feed.groups[0].games[0];
    EXPECT_EQ(a.title, "A & B");
    EXPECT_EQ(a.icon, "http://x.example/i.png?s=1&t=2");
    EXPECT_EQ(a.link, "https://x.example/a");
    const GamesFeed::Game& b = feed.groups[0].games[1];
    EXPECT_EQ(b.title, "");
    EXPECT_EQ(b.icon, "");
    EXPECT_EQ(b.link, "");
    EXPECT_EQ(feed.groups[1].title, "");
}

// Titles are cut on a character boundary, never inside a letter of several bytes.
TEST(MoreGamesFeedModelGames, TitlesAreCutToTheCapOnACharacterBoundary) {
    // Letters of one, two and three bytes in UTF-8. The cap counts characters, so the longest
    // title kept takes kTitleChars, twice or three times as many bytes.
    for (const std::string letter : {"W", "\xc3\xa9", "\xe2\x98\xba"}) {
        std::string capped, longer;
        for (std::size_t i = 0; i < GamesFeed::kTitleChars; ++i)
            capped += letter;
        longer = capped + letter + letter;
        const GamesFeed feed =
            readText("<F><Language Locale=\"en\"><Group Title=\"" + longer + "\"><Game Title=\"" +
                         longer + "\"/><Game Title=\"" + capped + "\"/></Group></Language></F>",
                     "en");
        ASSERT_EQ(feed.groups.size(), 1u);
        // Compared inside EXPECT_TRUE, so a failure prints the byte count and not two very long
        // titles.
        EXPECT_TRUE(feed.groups[0].title == capped)
            << letter << ": " << feed.groups[0].title.size() << " bytes";
        EXPECT_TRUE(feed.groups[0].games.at(0).title == capped) << letter;
        // A title exactly as long as the cap loses nothing.
        EXPECT_TRUE(feed.groups[0].games.at(1).title == capped) << letter;
    }
}

// The root's own name does not matter, but a Language element must be its direct child. One nested
// deeper, as under body, does not count, nor does a root that is itself a Language; a block
// without a Locale is enough.
TEST(MoreGamesFeedModelGames, OnlyARootWithALanguageBlockIsAFeed) {
    const struct {
        const char* xml;
        bool feed;
    } cases[] = {
        {"<MoreGames><Language Locale=\"en\"/></MoreGames>", true},
        {"<anything><Other/><Language/></anything>", true},
        {"<MoreGames/>", false},
        {"<html><body><Language/></body></html>", false},
        {"<Language Locale=\"en\"><Group Title=\"a\"/></Language>", false},
    };
    for (const auto& c : cases) {
        const auto parsed = platform::parseXml(c.xml);
        // Every text here is well-formed XML, so a refusal comes from isFeed and not from the
        // parser.
        ASSERT_TRUE(parsed.root) << c.xml;
        EXPECT_EQ(GamesFeed::isFeed(*parsed.root), c.feed) << c.xml;
    }
}

} // namespace
