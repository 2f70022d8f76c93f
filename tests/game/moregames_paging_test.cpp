// Paging the more-games page with its arrows: the scroll by one page step, the dots, the
// title that follows the group of the page shown and the five backgrounds.
#include "moregames_fixture.h"
#include "parts/popupParentalGate.h"

namespace {

constexpr double kLongEnough = 2000; // every scroll and fade of the page is over by then

// Twelve groups, the n-th (from 0) with games "gN_0".. so that group n has `sizes[n]` games.
std::vector<FeedGroup> groupsOf(const std::vector<int>& sizes) {
    std::vector<FeedGroup> out;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        std::string names;
        for (int i = 0; i < sizes[g]; ++i)
            names += "g" + std::to_string(g) + "_" + std::to_string(i) + " ";
        out.push_back({"Group " + std::to_string(g), games(names)});
    }
    return out;
}

enum class Press { Left, Right };

struct Step {
    Press press;
    int pageDisp;
    float scroll;
    std::string title;
    int currBG;
};

struct PagingCase {
    const char* name;
    std::vector<int> groupSizes;
    std::vector<Step> steps;
};

const std::vector<PagingCase> kPagingCases = {
    {"LeftOnTheFirstPageStays", {3, 3}, {{Press::Left, 1, 0, "Group 0", 1}}},
    {"RightOnTheLastPageStays",
     {3, 3},
     {{Press::Right, 2, 534, "Group 1", 2}, {Press::Right, 2, 534, "Group 1", 2}}},
    {"ASinglePageOfFourNeverMoves", {4}, {{Press::Right, 1, 0, "Group 0", 1}}},
    {"ASinglePageOfEightNeverMoves", {8}, {{Press::Right, 1, 0, "Group 0", 1}}},
    {"PagesOfOneGroupKeepTitleAndBackground",
     {12, 2},
     {{Press::Right, 2, 534, "Group 0", 1},
      {Press::Right, 3, 1068, "Group 1", 2},
      {Press::Left, 2, 534, "Group 0", 1},
      {Press::Left, 1, 0, "Group 0", 1}}},
    {"GroupFourToFiveWrapsToTheFirstBackground",
     {1, 1, 1, 1, 1, 1},
     {{Press::Right, 2, 534, "Group 1", 2},
      {Press::Right, 3, 1068, "Group 2", 3},
      {Press::Right, 4, 1602, "Group 3", 4},
      {Press::Right, 5, 2136, "Group 4", 5},
      {Press::Right, 6, 2670, "Group 5", 1},
      {Press::Left, 5, 2136, "Group 4", 5}}},
};

class MoreGamesPaging : public MoreGamesTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(MoreGamesPaging, ArrowsMoveOnePageStepAndFollowTheGroup) {
    const PagingCase& c = GetParam();
    open(feedXml({{"en", groupsOf(c.groupSizes)}}));
    advance(kLongEnough);
    MoreToviGames& p = page();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        tap(s.press == Press::Left ? p.btnLeft : p.btnRight);
        advance(kLongEnough);
        EXPECT_EQ(p.pageDisp, s.pageDisp) << "step " << i;
        EXPECT_FLOAT_EQ(p.scroller->horizontalScrollPosition(), s.scroll) << "step " << i;
        EXPECT_EQ(p.titleText->text(), s.title) << "step " << i;
        EXPECT_EQ(p.titleTextSha->text(), s.title) << "step " << i;
        EXPECT_FLOAT_EQ(p.titleTextBox->alpha(), 1) << "step " << i;
        EXPECT_EQ(p.currBG, s.currBG) << "step " << i;
        // The background of the page's group is the one shown, fully.
        EXPECT_FLOAT_EQ(p.bgImg[std::size_t(s.currBG - 1)]->alpha(), 1) << "step " << i;
        // The dot of the page shown is lit, the others dim.
        for (std::size_t d = 0; d < p.grpPages->numChildren(); ++d)
            EXPECT_FLOAT_EQ(p.grpPages->childAt(d)->alpha(), int(d) + 1 == s.pageDisp ? 1.f : 0.3f)
                << "step " << i << " dot " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, MoreGamesPaging, ::testing::ValuesIn(kPagingCases),
                         [](const auto& param) { return std::string(param.param.name); });

using MoreGamesArrows = MoreGamesTest;

TEST_F(MoreGamesArrows, GroupNineShowsTheFifthBackground) {
    open(feedXml({{"en", groupsOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})}}));
    advance(kLongEnough);
    std::vector<int> shown;
    for (int i = 0; i < 10; ++i) {
        tap(page().btnRight);
        advance(kLongEnough);
        shown.push_back(page().currBG);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));
}

// A press while the scroll still runs is ignored whole: no page change, no dot refresh.
TEST_F(MoreGamesArrows, APressDuringTheScrollIsIgnoredDotsIncluded) {
    open(feedXml({{"en", groupsOf({1, 1, 1})}}));
    advance(kLongEnough);
    tap(page().btnRight);
    advance(100);
    ASSERT_TRUE(page().anim.running());
    const float dotMidFade = page().grpPages->childAt(1)->alpha();
    const float scrollMidway = page().scroller->horizontalScrollPosition();
    EXPECT_GT(scrollMidway, 0);
    EXPECT_LT(scrollMidway, 534);

    tap(page().btnRight);
    tap(page().btnLeft);
    EXPECT_EQ(page().pageDisp, 2);
    EXPECT_FLOAT_EQ(page().grpPages->childAt(1)->alpha(), dotMidFade);
    EXPECT_FLOAT_EQ(page().grpPages->childAt(0)->alpha(), 0.3f);

    advance(kLongEnough);
    EXPECT_FLOAT_EQ(page().scroller->horizontalScrollPosition(), 534);
    // Once the scroll has ended the arrows answer again.
    tap(page().btnRight);
    advance(kLongEnough);
    EXPECT_EQ(page().pageDisp, 3);
}

// The title fades out, changes while it is invisible, and fades back in.
TEST_F(MoreGamesArrows, TheTitleChangesWhileFadedOut) {
    open(feedXml({{"en", groupsOf({1, 1})}}));
    advance(kLongEnough);
    tap(page().btnRight);
    EXPECT_EQ(page().pendingTitle(), "Group 1");
    EXPECT_EQ(page().titleText->text(), "Group 0");
    EXPECT_TRUE(page().fadeOut.running());
    advance(page().fadeOut.duration());
    EXPECT_EQ(page().titleText->text(), "Group 1");
    EXPECT_FLOAT_EQ(page().titleTextBox->alpha(), 0);
    EXPECT_TRUE(page().fadeIn.running());
}

// The old background lies directly beneath the new one, which fades in over it.
TEST_F(MoreGamesArrows, TheNewBackgroundFadesInOverTheOld) {
    open(feedXml({{"en", groupsOf({1, 1, 1})}}));
    advance(kLongEnough);
    MoreToviGames& p = page();
    tap(p.btnRight);
    advance(kLongEnough);
    tap(p.btnRight); // background 2 to 3
    EXPECT_EQ(p.childIndex(p.bgImg[1]) + 1, p.childIndex(p.bgImg[2]));
    EXPECT_FLOAT_EQ(p.bgImg[1]->alpha(), 1);
    EXPECT_FLOAT_EQ(p.bgImg[2]->alpha(), 0);
    for (std::size_t i : {0u, 3u, 4u})
        EXPECT_FLOAT_EQ(p.bgImg[i]->alpha(), 0);
    advance(p.imgFade.duration() / 2);
    EXPECT_GT(p.bgImg[2]->alpha(), 0);
    EXPECT_LT(p.bgImg[2]->alpha(), 1);

    // Back to page 2: the same order the other way round.
    advance(kLongEnough);
    tap(p.btnLeft);
    EXPECT_EQ(p.childIndex(p.bgImg[2]) + 1, p.childIndex(p.bgImg[1]));
}

// The arrows show their on picture while pressed and the off picture again after.
TEST_F(MoreGamesArrows, ArrowPicturesFollowThePointer) {
    open(feedXml({{"en", groupsOf({1, 1})}}));
    const ui::Rect r = page().btnRight->globalBounds();
    const ui::Point centre{r.x + r.w / 2, r.y + r.h / 2};
    EXPECT_EQ(page().btnRight->sourceName(), "Right_OFF");
    stage_.pointerDown(centre);
    EXPECT_EQ(page().btnRight->sourceName(), "Right_ON");
    stage_.pointerUp(centre);
    EXPECT_EQ(page().btnRight->sourceName(), "Right_OFF");
    stage_.pointerDown(centre);
    stage_.pointerMove({5, 5});
    EXPECT_EQ(page().btnRight->sourceName(), "Right_OFF");
    stage_.pointerUp({5, 5});
    EXPECT_EQ(page().pageDisp, 2); // only the completed click moved
}

// Tiles: a press darkens child 0, leaving or releasing brightens it, and a release opens
// the game's link (web addresses only) while the page stays.
TEST_F(MoreGamesArrows, ReleasingOverATileOpensItsLink) {
    open(feedXml({{"en",
                   {{"Puzzles",
                     {{"a", "a", "ok", "https://games.example/a"},
                      {"b", "b", "ok", "javascript:alert(1)"},
                      {"c", "c", "ok", "file:///etc/passwd"}}}}}}));
    GameTile& a = *page().tiles()[0];
    const ui::Rect r = a.globalBounds();
    const ui::Point centre{r.x + r.w / 2, r.y + r.h / 2};
    stage_.pointerDown(centre);
    EXPECT_FLOAT_EQ(a.childAt(0)->brightness(), -0.3f);
    stage_.pointerMove({5, 5});
    EXPECT_FLOAT_EQ(a.childAt(0)->brightness(), 0);
    stage_.pointerMove(centre);
    stage_.pointerUp(centre);
    EXPECT_FLOAT_EQ(a.childAt(0)->brightness(), 0);
    tap(page().tiles()[1]);
    tap(page().tiles()[2]);
    EXPECT_EQ(system_->takeOpened(), (std::vector<std::string>{"https://games.example/a"}));
    EXPECT_TRUE(slot_->shown());
}

// With the parental gate on, a tile only asks; its link opens once, after the right answer,
// and never after a wrong one or Close. A tile whose link is refused asks nothing.
TEST_F(MoreGamesArrows, TheGateStandsBeforeEveryLinkATileOpens) {
    options_.settings.parentalGate = platform::ParentalGate::On;
    useDeviceLanguage("en");
    open(feedXml({{"en",
                   {{"Puzzles",
                     {{"a", "a", "ok", "https://games.example/a"},
                      {"b", "b", "ok", "javascript:alert(1)"}}}}}}));
    popupParentalGate& gate = *page().gate;
    tap(page().tiles()[1]);
    EXPECT_FALSE(gate.visible());

    tap(page().tiles()[0]);
    ASSERT_TRUE(gate.visible());
    const int wrong = (gate.question().answer + 1) % popupParentalGate::kChoices;
    tap(gate.gateChoice[size_t(wrong)]);
    EXPECT_FALSE(gate.visible());
    tap(page().tiles()[0]);
    tap(gate.btnGateClose);
    EXPECT_FALSE(gate.visible());
    EXPECT_TRUE(system_->takeOpened().empty());

    tap(page().tiles()[0]);
    // The gate lies over the page: a press on the page's Close reaches only the gate.
    tap(page().btnClose);
    EXPECT_TRUE(slot_->shown());
    tap(gate.gateChoice[size_t(gate.question().answer)]);
    EXPECT_EQ(system_->takeOpened(), (std::vector<std::string>{"https://games.example/a"}));
    EXPECT_FALSE(gate.visible());

    // A page taken away while the gate asks (the Back key) opens again without it, and the
    // link it asked about is gone with it.
    tap(page().tiles()[0]);
    const int right = gate.question().answer;
    slot_->hide();
    openAgain();
    EXPECT_FALSE(gate.visible());
    gate.gateChoice_Click(right);
    EXPECT_TRUE(system_->takeOpened().empty());
}

// Any release over a tile opens it, also one whose press began elsewhere and one whose
// icon is still on its way.
TEST_F(MoreGamesArrows, AReleaseOverATileStillLoadingOpensIt) {
    // The feed is in, the icon never comes.
    openUntilLaidOut(
        feedXml({{"en", {{"Puzzles", {{"a", "a", "slow", "https://games.example/a"}}}}}}));
    ASSERT_EQ(page().tiles().size(), 1u);
    GameTile& a = *page().tiles()[0];
    ASSERT_EQ(a.iconState(), GameTile::IconState::Loading);
    const ui::Rect r = a.globalBounds();
    stage_.pointerDown({5, 5});
    stage_.pointerUp({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_EQ(system_->takeOpened(), (std::vector<std::string>{"https://games.example/a"}));
}

TEST(MoreGamesLinks, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {"https://games.example/a", true},
        {"http://games.example/a?id=1", true},
        {"HTTPS://games.example/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hello", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://games.example/a", false},
        {"https:games.example", false},
        {"https:///path", false},
        {"games.example/a", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoreToviGames::isOpenableLink(c.link), c.opened) << c.link;
}

TEST_F(MoreGamesArrows, CloseTakesThePageOffAtOnce) {
    open(feedXml({{"en", groupsOf({1, 1})}}));
    tap(page().btnRight);
    tap(page().btnClose);
    EXPECT_FALSE(slot_->shown());
    EXPECT_EQ(page().stage(), nullptr);
    EXPECT_FLOAT_EQ(page().btnClose->brightness(), 0);
}

} // namespace
