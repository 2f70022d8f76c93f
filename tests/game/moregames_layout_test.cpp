// Where the feed's games land: pages of eight in two rows of four, a new page for every
// group, the running game left out, the language chosen, and the title and backgrounds each
// page belongs to.
#include "moregames_fixture.h"

namespace {

struct Tile {
    std::string title;
    float x, y;
};

struct LayoutCase {
    const char* name;
    std::string deviceLanguage;
    std::vector<FeedLanguage> feed;
    std::vector<Tile> tiles;
    std::vector<int> bgsArr;
    std::string language;
    std::string title;
};

const std::vector<LayoutCase> kLayoutCases = {
    {"FiveGamesFillTheFirstRowAndStartTheSecond",
     "en",
     {{"en", {{"Puzzles", games("a b c d e")}}}},
     {{"a", 14, 14}, {"b", 143, 14}, {"c", 272, 14}, {"d", 401, 14}, {"e", 14, 164}},
     {0},
     "en",
     "Puzzles"},
    {"EightGamesMakeOneFullPage",
     "en",
     {{"en", {{"Puzzles", games("a b c d e f g h")}}}},
     {{"a", 14, 14},
      {"b", 143, 14},
      {"c", 272, 14},
      {"d", 401, 14},
      {"e", 14, 164},
      {"f", 143, 164},
      {"g", 272, 164},
      {"h", 401, 164}},
     {0},
     "en",
     "Puzzles"},
    {"ANinthGameStartsASecondPageOfTheSameGroup",
     "en",
     {{"en", {{"Puzzles", games("a b c d e f g h i")}}}},
     {{"a", 14, 14},
      {"b", 143, 14},
      {"c", 272, 14},
      {"d", 401, 14},
      {"e", 14, 164},
      {"f", 143, 164},
      {"g", 272, 164},
      {"h", 401, 164},
      {"i", 548, 14}},
     {0, 0},
     "en",
     "Puzzles"},
    {"EveryGroupStartsOnANewPage",
     "en",
     {{"en", {{"Puzzles", games("a b c")}, {"Pets", games("d e f")}}}},
     {{"a", 14, 14},
      {"b", 143, 14},
      {"c", 272, 14},
      {"d", 548, 14},
      {"e", 677, 14},
      {"f", 806, 14}},
     {0, 1},
     "en",
     "Puzzles"},
    {"TheRunningGameIsLeftOutAndTheNextMovesUp",
     "en",
     {{"en", {{"Puzzles", games("a mimblet b c d e")}}}},
     {{"a", 14, 14}, {"b", 143, 14}, {"c", 272, 14}, {"d", 401, 14}, {"e", 14, 164}},
     {0},
     "en",
     "Puzzles"},
    {"AGameWithoutAnIdIsAlwaysShown",
     "en",
     {{"en", {{"Puzzles", games("-mimblet a")}}}},
     {{"mimblet", 14, 14}, {"a", 143, 14}},
     {0},
     "en",
     "Puzzles"},
    {"AFirstGroupWithOnlyTheRunningGameMakesNoPage",
     "en",
     {{"en", {{"Ours", games("mimblet")}, {"Pets", games("a b")}}}},
     {{"a", 14, 14}, {"b", 143, 14}},
     {1},
     "en",
     "Ours"},
    {"TheDeviceLanguageIsShownWhenTheFeedHasIt",
     "fr",
     {{"en", {{"Puzzles", games("a")}}}, {"fr", {{"Casse-tetes", games("b c")}}}},
     {{"b", 14, 14}, {"c", 143, 14}},
     {0},
     "fr",
     "Casse-tetes"},
    {"ALanguageTheFeedLacksFallsBackToEnglish",
     "de",
     {{"fr", {{"Casse-tetes", games("b")}}}, {"en", {{"Puzzles", games("a")}}}},
     {{"a", 14, 14}},
     {0},
     "en",
     "Puzzles"},
    {"ALocaleInOtherLetterCaseDoesNotMatch",
     "fr",
     {{"FR", {{"Casse-tetes", games("b")}}}, {"en", {{"Puzzles", games("a")}}}},
     {{"a", 14, 14}},
     {0},
     "en",
     "Puzzles"},
    {"NoEnglishEitherPlacesNothing",
     "de",
     {{"fr", {{"Casse-tetes", games("b")}}}},
     {},
     {},
     "en",
     ""},
    {"AThreeLetterLanguageIsUsedAsItIs",
     "fil",
     {{"en", {{"Puzzles", games("a")}}}, {"fil", {{"Palaisipan", games("b c")}}}},
     {{"b", 14, 14}, {"c", 143, 14}},
     {0},
     "fil",
     "Palaisipan"},
    {"OnlyTheFirstBlockOfALanguageIsRead",
     "en",
     {{"en", {{"Puzzles", games("a b")}, {"Pets", games("c")}}}, {"en", {{"Cars", games("d e")}}}},
     {{"a", 14, 14}, {"b", 143, 14}, {"c", 548, 14}},
     {0, 1},
     "en",
     "Puzzles"},
};

class MoreGamesLayout : public MoreGamesTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MoreGamesLayout, PlacesTilesPagesAndTitle) {
    const LayoutCase& c = GetParam();
    useDeviceLanguage(c.deviceLanguage);
    open(feedXml(c.feed));

    MoreToviGames& p = page();
    ASSERT_EQ(p.tiles().size(), c.tiles.size());
    for (std::size_t i = 0; i < c.tiles.size(); ++i) {
        const GameTile& t = *p.tiles()[i];
        EXPECT_EQ(t.Title, c.tiles[i].title) << "tile " << i;
        EXPECT_EQ(t.x(), c.tiles[i].x) << "tile " << i;
        EXPECT_EQ(t.y(), c.tiles[i].y) << "tile " << i;
        EXPECT_EQ(t.Link, "https://games.example/" + c.tiles[i].title);
        EXPECT_EQ(t.width(), 114);
        EXPECT_EQ(t.height(), 140);
    }
    EXPECT_EQ(p.bgsArr.get(), c.bgsArr);
    EXPECT_EQ(p.totalPages, int(c.bgsArr.size()));
    EXPECT_EQ(p.grpPages->numChildren(), c.bgsArr.size());
    EXPECT_EQ(p.LANGUAGE.get(), c.language);
    EXPECT_EQ(p.titleText->text(), c.title);
    EXPECT_EQ(p.titleTextSha->text(), c.title);
    EXPECT_EQ(p.pendingTitle(), c.title);
    EXPECT_FALSE(p.LOADING);
    EXPECT_FALSE(p.LoaderBar->visible());
    EXPECT_FALSE(p.lblConnectionError->visible());
    EXPECT_EQ(p.pageDisp, 1);
    EXPECT_EQ(p.currBG, 1);
}

INSTANTIATE_TEST_SUITE_P(Feeds, MoreGamesLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& param) { return std::string(param.param.name); });

using MoreGamesTiles = MoreGamesTest;

// A tile's children from the bottom: the busy indicator while the icon loads, the icon,
// the shadow and the white title; the icon takes the indicator's place when it arrives.
TEST_F(MoreGamesTiles, IconReplacesTheBusyIndicatorAsChildZero) {
    openUntilLaidOut(feedXml({{"en", {{"Puzzles", games("a")}}}}));
    ASSERT_EQ(page().tiles().size(), 1u);
    GameTile& tile = *page().tiles()[0];
    ASSERT_EQ(tile.numChildren(), 4u);
    EXPECT_EQ(tile.childAt(0), static_cast<ui::View*>(tile.loader()));
    EXPECT_EQ(tile.loader()->width(), 40);
    EXPECT_EQ(tile.loader()->x(), 37);
    EXPECT_EQ(tile.loader()->y(), 50);

    // One line of title text (18 px in the test font): the white text's bottom edge is 5
    // above the tile's bottom, the shadow's 4, one pixel to the right.
    ui::Label* text = tile.textLabel();
    ui::Label* shadow = tile.shadowLabel();
    EXPECT_EQ(text->y() + text->height(), 135);
    EXPECT_EQ(shadow->y() + shadow->height(), 136);
    EXPECT_EQ(shadow->x() - text->x(), 1);
    EXPECT_EQ(text->color(), 0xFFFFFFu);
    EXPECT_EQ(shadow->color(), 0x000000u);
    EXPECT_FLOAT_EQ(shadow->alpha(), 0.5f);
    EXPECT_EQ(text->maxLines(), 2);
    EXPECT_EQ(text->styleName(), "lblTxt");

    settle();
    ASSERT_EQ(tile.numChildren(), 3u);
    EXPECT_EQ(tile.childAt(0), static_cast<ui::View*>(tile.icon()));
    EXPECT_EQ(tile.iconState(), GameTile::IconState::Loaded);
    // The 228-pixel icon is kept at the size it is shown.
    EXPECT_EQ(tile.icon()->bitmap()->width(), 114);
    EXPECT_EQ(tile.icon()->width(), 114);
}

TEST_F(MoreGamesTiles, ALongTitleIsCutToTwoLines) {
    open(feedXml(
        {{"en", {{"Puzzles", {{"long", "The very long name of a game that needs many lines"}}}}}}));
    ASSERT_EQ(page().tiles().size(), 1u);
    const ui::Label* text = page().tiles()[0]->textLabel();
    EXPECT_EQ(text->layoutLines().lines.size(), 2u);
    EXPECT_TRUE(text->layoutLines().truncated);
    // The first line where a one-line title sits, the second below it.
    EXPECT_EQ(text->y() + text->height(), 135 + 18);
}

// A title that wraps keeps its first line where a one-line title sits, under the icon, and
// adds the second below: never up over the icon, and on the screen, in both rows, on a
// phone held sideways as on the screen the page was drawn for.
TEST_F(MoreGamesTiles, AWrappedTitleGrowsDownFromUnderItsIcon) {
    const std::vector<FeedGame> eight = {
        {"a", "Wobble"},          {"b", "Crumbcake Castle"}, {"c", "Zigzag"}, {"d", "Pebble"},
        {"e", "Moonbeam Melody"}, {"f", "Froggle"},          {"g", "Cloud"},  {"h", "Lantern"}};
    for (auto [w, h] : {std::pair{800, 480}, {844, 390}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        options_.width = w;
        options_.height = h;
        useDeviceLanguage("en");
        openUntilLaidOut(feedXml({{"en", {{"Puzzles", eight}}}}));
        ASSERT_EQ(page().tiles().size(), 8u) << size;
        for (auto [wrapped, oneLine] : {std::pair{1, 0}, {4, 5}}) {
            const GameTile& tile = *page().tiles()[std::size_t(wrapped)];
            const GameTile& beside = *page().tiles()[std::size_t(oneLine)];
            for (auto [label, besideLabel] : {std::pair{tile.textLabel(), beside.textLabel()},
                                              {tile.shadowLabel(), beside.shadowLabel()}}) {
                SCOPED_TRACE(tile.Title + " " + label->id() + " at " + size);
                ASSERT_EQ(label->layoutLines().lines.size(), 2u);
                EXPECT_FALSE(label->layoutLines().truncated);
                const ui::Rect icon = tile.icon()->globalBounds(), box = label->globalBounds();
                EXPECT_GE(box.y, icon.y + icon.h);
                EXPECT_EQ(box.y, besideLabel->globalBounds().y);
                EXPECT_LE(box.y + box.h, float(h));
            }
        }
        tap(page().btnClose);
    }
}

// A title no game has (hundreds of thousands of characters) is cut to the page's cap on a
// character boundary when the feed is read, and the tile's label still shows two lines.
TEST_F(MoreGamesTiles, AnEndlessTitleIsCappedWhenTheFeedIsRead) {
    const struct {
        const char* name;
        std::string letter;
    } cases[] = {{"single bytes", "W"}, {"two-byte letters", "\xc3\xa9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string endless;
        for (int i = 0; i < 200'000; ++i)
            endless += c.letter;
        open(feedXml({{"en", {{endless, {{"long", endless}}}}}}));
        ASSERT_EQ(page().tiles().size(), 1u);
        const GameTile& tile = *page().tiles()[0];
        std::string capped;
        for (std::size_t i = 0; i < MoreToviGames::kTitleChars; ++i)
            capped += c.letter;
        // (compared whole, so that a failure does not print the endless text)
        EXPECT_TRUE(tile.Title == capped) << tile.Title.size() << " bytes";
        EXPECT_EQ(tile.textLabel()->layoutLines().lines.size(), 2u);
        EXPECT_TRUE(tile.textLabel()->layoutLines().truncated);
        EXPECT_TRUE(page().titleText->text() == capped)
            << page().titleText->text().size() << " bytes";
        EXPECT_TRUE(page().pendingTitle() == capped);
        tap(page().btnClose);
    }
}

// Dots: one per page, the shown page's dot lit and the others dim.
TEST_F(MoreGamesTiles, OneDotPerPageWithTheFirstLit) {
    open(feedXml({{"en", {{"Puzzles", games("a b c d e f g h i")}, {"Pets", games("j")}}}}));
    ASSERT_EQ(page().grpPages->numChildren(), 3u);
    advance(1000);
    EXPECT_FLOAT_EQ(page().grpPages->childAt(0)->alpha(), 1.f);
    EXPECT_FLOAT_EQ(page().grpPages->childAt(1)->alpha(), 0.3f);
    EXPECT_FLOAT_EQ(page().grpPages->childAt(2)->alpha(), 0.3f);
    EXPECT_EQ(page().grpPages->childAt(0)->width(), 7);
}

// Opening again starts from scratch: the old tiles go, the feed is fetched anew.
TEST_F(MoreGamesTiles, EveryOpeningFetchesAndLaysOutAfresh) {
    open(feedXml({{"en", {{"Puzzles", games("a b c")}}}}));
    tap(page().btnClose);
    EXPECT_FALSE(slot_->shown());
    // Closed, the page keeps its last layout.
    EXPECT_EQ(tileTitles(), (std::vector<std::string>{"a", "b", "c"}));

    open(feedXml({{"en", {{"Pets", games("x y")}}}}));
    EXPECT_TRUE(slot_->shown());
    EXPECT_EQ(tileTitles(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(page().content->numChildren(), 2u);
    EXPECT_EQ(page().titleText->text(), "Pets");
    EXPECT_EQ(feedRequests_, 2);
}

} // namespace
