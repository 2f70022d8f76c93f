// Where the more-games page puts things, from the games and the screen's size alone: tiles
// on pages, the group and background of each page, the page's pieces on screens of several
// sizes, the row of dots and the backgrounds. No page, no network.
#include "moregames/MoreGamesLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Layout = MoreGamesLayout;

// Groups g0, g1, ... with that many games each.
GamesFeed feedOf(const std::vector<int>& counts) {
    GamesFeed feed{"en", {}};
    for (std::size_t g = 0; g < counts.size(); ++g) {
        auto& group = feed.groups.emplace_back(GamesFeed::Group{"g" + std::to_string(g), {}});
        for (int n = 0; n < counts[g]; ++n)
            group.games.push_back({"t" + std::to_string(n), "", ""});
    }
    return feed;
}

struct Place {
    float x, y;
    int page;
};

struct PagesCase {
    const char* name;
    std::vector<int> counts;
    std::vector<Place> tiles;
    std::vector<int> groupOfPage;
    std::vector<std::size_t> firstTile;
};

// Failures name the case, not its bytes.
void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<PagesCase> kPagesCases = {
    {"NoGamesNoPages", {}, {}, {}, {}},
    {"FiveGamesFillTheFirstRowAndStartTheSecond",
     {5},
     {{14, 14, 1}, {143, 14, 1}, {272, 14, 1}, {401, 14, 1}, {14, 164, 1}},
     {0},
     {0}},
    {"ANinthGameStartsASecondPageOfTheSameGroup",
     {9},
     {{14, 14, 1},
      {143, 14, 1},
      {272, 14, 1},
      {401, 14, 1},
      {14, 164, 1},
      {143, 164, 1},
      {272, 164, 1},
      {401, 164, 1},
      {548, 14, 2}},
     {0, 0},
     {0, 8}},
    {"EveryGroupStartsOnANewPage",
     {3, 3},
     {{14, 14, 1}, {143, 14, 1}, {272, 14, 1}, {548, 14, 2}, {677, 14, 2}, {806, 14, 2}},
     {0, 1},
     {0, 3}},
    // A group that ended on its second row: the next one starts at the top left again.
    {"AfterASecondRowTheNextGroupStartsAtTheTop",
     {6, 1},
     {{14, 14, 1},
      {143, 14, 1},
      {272, 14, 1},
      {401, 14, 1},
      {14, 164, 1},
      {143, 164, 1},
      {548, 14, 2}},
     {0, 1},
     {0, 6}},
    {"AnEmptyFirstGroupMakesNoPageAndTheNextStartsAtZero",
     {0, 2},
     {{14, 14, 1}, {143, 14, 1}},
     {1},
     {0}},
    {"AnEmptyGroupBetweenTwoLeavesNoGap", {1, 0, 1}, {{14, 14, 1}, {548, 14, 2}}, {0, 2}, {0, 1}},
};

class MoreGamesPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(MoreGamesPages, PlacesEachGameOnItsPage) {
    const PagesCase& c = GetParam();
    const Layout::Pages pages = Layout::pages(feedOf(c.counts));
    ASSERT_EQ(pages.tiles.size(), c.tiles.size());
    for (std::size_t i = 0; i < c.tiles.size(); ++i) {
        EXPECT_EQ(pages.tiles[i].x, c.tiles[i].x) << "tile " << i;
        EXPECT_EQ(pages.tiles[i].y, c.tiles[i].y) << "tile " << i;
        EXPECT_EQ(pages.tiles[i].page, c.tiles[i].page) << "tile " << i;
    }
    EXPECT_EQ(pages.groupOfPage, c.groupOfPage);
    EXPECT_EQ(pages.firstTile, c.firstTile);
    EXPECT_EQ(pages.count(), int(c.groupOfPage.size()));
    EXPECT_EQ(pages.contentWidth(), float(c.groupOfPage.size()) * 534);
}

INSTANTIATE_TEST_SUITE_P(GameCounts, MoreGamesPages, ::testing::ValuesIn(kPagesCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Over a long mix of group sizes, every tile lies where the rule says: the k-th game of a
// group on the group's page k / 8, row (k % 8) / 4, column k % 4, pages one step apart, and
// each page's tiles are the run that tilesOf gives.
TEST(MoreGamesPagesRule, EveryTileFollowsThePageRowAndColumnRule) {
    const std::vector<int> counts = {0, 1, 4, 7, 8, 9, 16, 17, 23, 0, 3, 0, 0, 12, 5};
    const GamesFeed feed = feedOf(counts);
    const Layout::Pages pages = Layout::pages(feed);

    std::size_t i = 0;
    int pagesBefore = 0;
    for (std::size_t g = 0; g < counts.size(); ++g) {
        for (int k = 0; k < counts[g]; ++k, ++i) {
            SCOPED_TRACE("group " + std::to_string(g) + " game " + std::to_string(k));
            ASSERT_LT(i, pages.tiles.size());
            const Layout::Tile& t = pages.tiles[i];
            const int page = pagesBefore + k / 8 + 1;
            EXPECT_EQ(t.group, g);
            EXPECT_EQ(t.game, std::size_t(k));
            EXPECT_EQ(t.page, page);
            EXPECT_EQ(t.x, float(page - 1) * 534 + 14 + 129 * float(k % 4));
            EXPECT_EQ(t.y, 14 + 150 * float((k % 8) / 4));
            EXPECT_EQ(pages.groupOfPage.at(std::size_t(page - 1)), int(g));
        }
        pagesBefore += (counts[g] + 7) / 8;
    }
    EXPECT_EQ(i, pages.tiles.size());
    ASSERT_EQ(pages.count(), pagesBefore);

    std::size_t next = 0;
    for (int p = 1; p <= pages.count(); ++p) {
        const auto [begin, end] = pages.tilesOf(p);
        EXPECT_EQ(begin, next) << "page " << p;
        EXPECT_GT(end, begin) << "page " << p;
        EXPECT_LE(end - begin, 8u) << "page " << p;
        for (std::size_t t = begin; t < end; ++t)
            EXPECT_EQ(pages.tiles[t].page, p);
        next = end;
    }
    EXPECT_EQ(next, pages.tiles.size());
}

TEST(MoreGamesPagesRule, TheFiveBackgroundsTakeTurnsByGroup) {
    const int expected[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1};
    for (int g = 0; g < 11; ++g)
        EXPECT_EQ(Layout::background(g), expected[g]) << "group " << g;
}

// The reference screen, piece by piece.
TEST(MoreGamesFrame, OnTheReferenceScreen) {
    const Layout::Frame f = Layout::frame(800, 480);
    EXPECT_EQ(f.titleY, 45);
    EXPECT_EQ(f.viewport, (ui::Rect{133, 95, 534, 318}));
    EXPECT_EQ(f.dotsY, 427);
    EXPECT_EQ(f.left, (ui::Rect{63, 228, 52, 52}));
    EXPECT_EQ(f.right, (ui::Rect{685, 228, 52, 52}));
    EXPECT_EQ(f.close, (ui::Point{748, 12}));
    EXPECT_EQ(f.loader, (ui::Point{380, 234}));
    EXPECT_EQ(f.error, (ui::Rect{133, 224, 534, 0}));
    EXPECT_EQ(f.retry, (ui::Rect{376, 318, 48, 48}));
}

struct ScreenCase {
    const char* name;
    float w, h;
};

// Failures name the case, not its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class MoreGamesFrameOn : public ::testing::TestWithParam<ScreenCase> {};

// On every screen the game runs on, the page's pieces keep their places to each other: the
// viewport in the middle, the title above and the dots below it, an arrow on each side of it
// at its middle height and on the screen, the close button in the top right corner, the busy
// indicator in the viewport's middle and the retry button under the error.
TEST_P(MoreGamesFrameOn, ThePiecesKeepTheirPlacesOnEveryScreen) {
    const ScreenCase& c = GetParam();
    const Layout::Frame f = Layout::frame(c.w, c.h);
    const ui::Rect& v = f.viewport;
    EXPECT_EQ(v.w, 534);
    EXPECT_EQ(v.h, 318);
    EXPECT_LE(std::abs(v.x + v.w / 2 - c.w / 2), 1.f);
    EXPECT_GE(f.titleY, 0);
    EXPECT_LT(f.titleY, v.y);
    EXPECT_GT(f.dotsY, v.y + v.h);
    if (c.h >= 389) {
        // The block of title, viewport and dots is centred in the height it has.
        EXPECT_LE(std::abs((f.titleY + f.dotsY + 7) / 2 - c.h / 2), 1.f);
        EXPECT_LE(f.dotsY + 7, c.h);
    }

    EXPECT_LT(f.left.x + f.left.w, v.x);
    EXPECT_GT(f.right.x, v.x + v.w);
    EXPECT_EQ(v.x - (f.left.x + f.left.w), f.right.x - (v.x + v.w));
    EXPECT_GE(f.left.x, 0);
    EXPECT_LE(f.right.x + f.right.w, c.w);
    for (const ui::Rect& arrow : {f.left, f.right})
        EXPECT_EQ(arrow.y + arrow.h / 2, v.y + v.h / 2);

    EXPECT_EQ(f.close.x + 40 + 12, c.w);
    EXPECT_EQ(f.close.y, 12);

    EXPECT_LE(std::abs(f.loader.x + 20 - (v.x + v.w / 2)), 1.f);
    EXPECT_EQ(f.loader.y + 20, v.y + v.h / 2);
    EXPECT_LE(f.error.w, 534);
    EXPECT_GE(f.error.x, 0);
    EXPECT_LE(f.error.x + f.error.w, c.w);
    EXPECT_GT(f.retry.y, f.error.y);
    EXPECT_LE(f.retry.y + f.retry.h, v.y + v.h);
}

INSTANTIATE_TEST_SUITE_P(Screens, MoreGamesFrameOn,
                         ::testing::Values(ScreenCase{"Reference", 800, 480},
                                           ScreenCase{"Wide", 854, 480},
                                           ScreenCase{"Tablet", 1024, 768},
                                           ScreenCase{"Hd", 1280, 720},
                                           ScreenCase{"LargeTablet", 1366, 1024},
                                           ScreenCase{"ShorterThanThePage", 800, 360}),
                         [](const auto& param) { return std::string(param.param.name); });

// A row that fits under the viewport is centred; a longer one keeps the lit dot under the
// viewport's middle, whichever page it is.
TEST(MoreGamesDots, TheRowIsCentredOrFollowsTheLitDot) {
    const Layout::Frame f = Layout::frame(800, 480);
    const float middle = f.viewport.x + 534 / 2.f;
    const struct {
        int pages, lit;
        float x;
    } cases[] = {
        {0, 1, 400},  {1, 1, 396},    {3, 2, 381},       {36, 36, 134},
        {37, 1, 396}, {37, 37, -144}, {200, 100, -1089},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, page " + std::to_string(c.lit) + " lit");
        const float x = Layout::dotsX(f, c.pages, c.lit);
        EXPECT_EQ(x, c.x);
        const float row = c.pages > 0 ? float(c.pages - 1) * 15 + 7 : 0;
        if (row > 534)
            EXPECT_LE(std::abs(x + float(c.lit - 1) * 15 + 3.5f - middle), 1.f);
        else
            EXPECT_LE(std::abs(x + row / 2 - middle), 1.f);
    }
}

// A background covers the whole screen, keeping its proportions and cropped evenly.
TEST(MoreGamesBackground, CoversTheScreenKeepingItsProportions) {
    const struct {
        float pw, ph, w, h;
        ui::Rect expected;
    } cases[] = {
        {800, 480, 800, 480, {0, 0, 800, 480}},
        {1024, 768, 800, 480, {0, -60, 800, 600}},   // taller: cropped top and bottom
        {400, 480, 800, 480, {0, -240, 800, 960}},   // narrower: scaled up to the width
        {1600, 480, 800, 480, {-400, 0, 1600, 480}}, // wider: cropped at the sides
        {800, 480, 1024, 768, {-128, 0, 1280, 768}},
        {0, 0, 1024, 768, {0, 0, 1024, 768}}, // a picture not there yet fills the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " on " +
                     std::to_string(c.w) + "x" + std::to_string(c.h));
        const ui::Rect r = Layout::cover(c.pw, c.ph, c.w, c.h);
        EXPECT_EQ(r, c.expected);
        EXPECT_LE(r.x, 0);
        EXPECT_LE(r.y, 0);
        EXPECT_GE(r.x + r.w, c.w);
        EXPECT_GE(r.y + r.h, c.h);
    }
}

} // namespace
