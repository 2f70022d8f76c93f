#include "KeptHttp.h"
#include "classes/Favourites.h"
#include "finish_fixture.h"
#include "gallery/popupGallery.h"
#include "parts/popupParentalGate.h"
#include "views/Home.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole game with its gate on, an HTTP client that keeps every request, one favourite
// in the store for the gallery, and the finish screen at hand.
class ParentalGateTest : public FinishFixture {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        parentalGate_ = platform::ParentalGate::On;
        http_ = &kept_;
    }

    void build() {
        openStore();
        ASSERT_EQ(Favourites(*store_).addJpeg(codec_.encodeJpeg(
                      ui::Bitmap(80, 48, ui::Bitmap::Kind::Opaque, 0xff3366cc), 80)),
                  Favourites::AddResult::Stored);
        FinishFixture::build();
    }

    // The state line the driver reports now.
    nlohmann::json state() {
        out_.str("");
        play("state\n");
        return nlohmann::json::parse(out_.str());
    }

    // What has left the game since the last call: uploads asked for, pages opened, files
    // handed to the share sheet.
    size_t departures() {
        const size_t n =
            kept_.urls.size() + system_->takeOpened().size() + system_->takeShared().size();
        kept_.urls.clear();
        return n;
    }

    KeptHttp kept_;
};

struct Action {
    const char* name;
    const char* what;
    const char* reach;  // driver commands that bring the button on screen
    const char* button; // the button whose press the gate stands before
};

const Action kActions[] = {
    {"PanelUpload", "the photo panel's upload",
     "tap btnStart\nadvance 700\ntap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
     "tap btnPnlPhoto\n",
     "btnFacebook"},
    {"PanelShareSheet", "the photo panel's share sheet",
     "tap btnStart\nadvance 700\ntap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
     "tap btnPnlPhoto\n",
     "btnMail"},
    {"GalleryUpload", "the gallery's upload", "tap btnGallery\nsettle 5000\n", "btnFacebook"},
    {"GalleryShareSheet", "the gallery's share sheet", "tap btnGallery\nsettle 5000\n", "btnMail"},
};

void PrintTo(const Action& a, std::ostream* os) {
    *os << a.what;
}

} // namespace

TEST(ParentalGateWords, NumbersAreWrittenOutInBritishEnglish) {
    const std::pair<int, const char*> cases[] = {
        {742, "seven hundred and forty-two"},
        {100, "one hundred"},
        {115, "one hundred and fifteen"},
        {210, "two hundred and ten"},
        {301, "three hundred and one"},
        {990, "nine hundred and ninety"},
        {999, "nine hundred and ninety-nine"},
        {40, "forty"},
        {19, "nineteen"},
    };
    for (const auto& [n, words] : cases)
        EXPECT_EQ(popupParentalGate::inWords(n), words) << n;
    EXPECT_EQ(popupParentalGate::questionText(742),
              "To continue, tap the number seven hundred and forty-two");
}

TEST(ParentalGateQuestions, ThreeDifferentNumbersWithTheAnswerAmongThemDrawnFromTheRandomSource) {
    std::mt19937 random(7), again(7);
    std::set<int> asked;
    std::set<int> places;
    for (int i = 0; i < 300; ++i) {
        const auto q = popupParentalGate::makeQuestion(random);
        const auto repeat = popupParentalGate::makeQuestion(again);
        EXPECT_EQ(q.choices, repeat.choices) << "the same source gives the same questions";
        EXPECT_EQ(q.answer, repeat.answer);
        ASSERT_GE(q.answer, 0);
        ASSERT_LT(q.answer, popupParentalGate::kChoices);
        EXPECT_EQ(q.choices[size_t(q.answer)], q.number);
        EXPECT_EQ(std::set<int>(q.choices.begin(), q.choices.end()).size(), 3u);
        for (int c : q.choices) {
            EXPECT_GE(c, 100);
            EXPECT_LE(c, 999);
        }
        asked.insert(q.number);
        places.insert(q.answer);
    }
    // New numbers each time, and the right answer in every place.
    EXPECT_GT(asked.size(), 250u);
    EXPECT_EQ(places.size(), 3u);
}

// For each way out of the game: the press only asks; neither a wrong answer nor Close lets
// anything out, however long one waits; the right answer lets the action run once.
class EachWayOut : public ParentalGateTest, public ::testing::WithParamInterface<Action> {};

TEST_P(EachWayOut, NothingLeavesBeforeTheRightAnswerAndTheActionRunsOnceAfterIt) {
    const Action& a = GetParam();
    build();
    play(a.reach);
    departures();
    const std::string press = std::string("tap ") + a.button + "\n";

    play(press + "advance 3000\nsettle 200\n");
    auto s = state();
    ASSERT_TRUE(s["parentalGate"].is_object()) << s["parentalGate"];
    EXPECT_EQ(departures(), 0u);
    const int answer = s["parentalGate"]["answer"];
    const std::string wrong = "gateChoice" + std::to_string((answer + 1) % 3);
    play("tap " + wrong + "\nadvance 3000\nsettle 200\n");
    EXPECT_TRUE(state()["parentalGate"].is_null());
    EXPECT_EQ(departures(), 0u) << "after a wrong answer";

    play(press + "tap btnGateClose\nadvance 3000\nsettle 200\n");
    EXPECT_TRUE(state()["parentalGate"].is_null());
    EXPECT_EQ(departures(), 0u) << "after Close";

    play(press);
    const int right = state()["parentalGate"]["answer"];
    play("tap gateChoice" + std::to_string(right) + "\nadvance 999\n");
    EXPECT_EQ(departures(), 0u) << "the second's wait still comes after the gate";
    play("advance 3000\nsettle 200\n");
    EXPECT_EQ(departures(), 1u);
    EXPECT_TRUE(state()["parentalGate"].is_null());
}

std::string actionName(const ::testing::TestParamInfo<Action>& param) {
    return param.param.name;
}
INSTANTIATE_TEST_SUITE_P(PanelAndGallery, EachWayOut, ::testing::ValuesIn(kActions), actionName);

TEST_F(ParentalGateTest, EachAskingHasNewNumbersAndTheStateShowsThemInWords) {
    build();
    play(kActions[0].reach);
    std::set<std::string> questions;
    for (int i = 0; i < 5; ++i) {
        play("tap btnFacebook\n");
        const auto gate = state()["parentalGate"];
        ASSERT_TRUE(gate.is_object());
        ASSERT_EQ(gate["choices"].size(), 3u);
        const std::string asked = gate["question"];
        const std::string answer = gate["choices"][gate["answer"].get<int>()];
        EXPECT_EQ(asked, "To continue, tap the number " + answer);
        // On screen, the question and the words on each pill.
        EXPECT_EQ(panel_->gate->lblQuestion->text(), asked);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(panel_->gate->lblChoice[size_t(c)]->text(), gate["choices"][c]);
        questions.insert(asked);
        play("tap btnGateClose\n");
    }
    EXPECT_EQ(questions.size(), 5u);
}

TEST_F(ParentalGateTest, TurnedOffInTheSettingsTheActionGoesStraightOn) {
    parentalGate_ = platform::ParentalGate::Off;
    build();
    play(kActions[1].reach);
    departures();
    play("tap btnMail\n");
    EXPECT_TRUE(state()["parentalGate"].is_null());
    play("advance 1000\n");
    EXPECT_EQ(departures(), 1u);
}

TEST_F(ParentalGateTest, TheGateTakesEveryTouchWhileItAsks) {
    build();
    play(kActions[0].reach + std::string("tap btnFacebook\n"));
    // The panel's buttons lie under the gate's dimmed layer.
    const ui::Rect r = panel_->btnMail->globalBounds();
    game_->stage().pointerDown({r.x + r.w / 2, r.y + r.h / 2});
    game_->stage().pointerUp({r.x + r.w / 2, r.y + r.h / 2});
    play("advance 3000\n");
    EXPECT_FALSE(panel_->LoaderBar->visible());
    EXPECT_EQ(departures(), 0u);
    EXPECT_TRUE(panel_->gate->visible());
}
