// The driver's pointer, list and text commands against small views put on the running
// game, in process: each test builds the game, lets the splash go, adds its fixture views
// and runs a script.

#include "GameFixture.h"
#include "Mimblet_iOS_opt.h"
#include "ui/List.h"
#include "ui/PressableImage.h"
#include "ui/TextArea.h"

#include <gtest/gtest.h>

#include <any>
#include <future>
#include <memory>
#include <sstream>

namespace {

// One flat colour at a size the caller picks, so the middle of a control, where the driver points,
// follows from its position and this size alone.
ui::BitmapPtr block(int w, int h) {
    return std::make_shared<ui::Bitmap>(w, h, ui::Bitmap::Kind::Opaque, 0xff3366cc);
}

class DriverControls : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
        // The clock is moved by exactly the splash's own duration, so no test finds the splash
        // still lying over the views it adds. The scheduler belongs to the game, so this has to
        // come after startGame().
        game_->scheduler().advance(Mimblet_iOS_opt::kSplashMs);
    }

    ui::View& app() { return game_->app(); }
};

} // namespace

TEST_F(DriverControls, TapClicksOnlyWhenPressAndReleaseMeetOnOneControl) {
    int clicksA = 0, clicksB = 0;
    auto* a = app().add<ui::PressableImage>("btnA", block(100, 60));
    a->setPosition(50, 50);
    // The handler holds references to the counters in the test body. That works because run()
    // carries out the whole script before it returns, while both counters still exist.
    a->on_click = [&](ui::PointerEvent&) { ++clicksA; };
    auto* b = app().add<ui::PressableImage>("btnB", block(100, 60));
    b->setPosition(300, 50);
    b->on_click = [&](ui::PointerEvent&) { ++clicksB; };

    // Two full taps give btnA its two clicks. The press that starts on btnA and ends on btnB
    // counts for neither, so btnA stays at 2 and btnB at 0.
    ASSERT_EQ(run("tap btnA\ntap btnA\npress btnA\nrelease btnB\n"), 0) << err_.str();
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(DriverControls, PressShowsTheFeedbackAndOutTakesItAway) {
    auto* a = app().add<ui::PressableImage>("btnA", block(100, 60));
    a->setPosition(50, 50);
    // Each state command writes one line, so the first line read back belongs to the press and the
    // second to the moment after out.
    ASSERT_EQ(run("press btnA\nstate\nout btnA\nstate\n"), 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string pressed, left;
    std::getline(lines, pressed);
    std::getline(lines, left);
    auto brightnessOf = [](const std::string& line) {
        const auto state = nlohmann::json::parse(line);
        for (const auto& v : state["views"])
            if (v["id"] == "btnA") return v["brightness"].get<double>();
        // ADD_FAILURE is used because the fatal ASSERT macros cannot stand in a function that
        // returns a value. The 99 then lies far outside both tolerances below, so the comparison
        // fails too.
        ADD_FAILURE() << "no btnA in " << line;
        return 99.0;
    };
    EXPECT_NEAR(brightnessOf(pressed), -0.3, 1e-4);
    EXPECT_NEAR(brightnessOf(left), 0, 1e-4);
}

TEST_F(DriverControls, ListEntriesAreScrolledIntoViewAndSelected) {
    auto* list = app().add<ui::List>("pnlList");
    list->setPosition(100, 40);
    // With rows 40 high in a list 200 high, five rows fit. Entry 2 ends at 3 x 40 = 120 and needs
    // no scrolling, while entry 25 starts at 1000 and has to be scrolled to.
    list->setSize(200, 200);
    list->setItemRenderer([](const std::any&, std::size_t) -> std::unique_ptr<ui::View> {
        return std::make_unique<ui::Image>("", block(200, 40));
    });
    list->setDataProvider(std::vector<std::any>(30, std::any(0)));

    ASSERT_EQ(run("tap pnlList#2\n"), 0) << err_.str();
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(list->scrollPosition(), 0);

    ASSERT_EQ(run("tap pnlList#25\n"), 0) << err_.str();
    EXPECT_EQ(list->selectedIndex(), 25);
    EXPECT_GT(list->scrollPosition(), 0);

    // Entries count from 0, so the last of 30 is #29 and #30 is the first one out of range. The
    // script then fails with 2 and the message gives the real count.
    EXPECT_EQ(run("tap pnlList#30\n"), 2);
    EXPECT_NE(err_.str().find("30 entries"), std::string::npos) << err_.str();
}

TEST_F(DriverControls, DragMovesInTenStepsAndReleasesWhereItEnds) {
    auto* handle = app().add<ui::PressableImage>("imgHandle", block(40, 40));
    handle->setPosition(100, 100); // centre (120, 120)
    std::vector<ui::Point> moves;
    ui::Point release;
    // These handlers refer to locals that end with the test body, while the game lives on in the
    // fixture. Nothing may send pointer events through this stage after that.
    game_->stage().on_pointer_move = [&](ui::PointerEvent& e) { moves.push_back(e.stage); };
    game_->stage().on_pointer_up = [&](ui::PointerEvent& e) { release = e.stage; };

    ASSERT_EQ(run("drag imgHandle 50 -20\n"), 0) << err_.str();
    // A fatal check, because moves[9] is read below. The offset (50, -20) is cut into ten steps of
    // (5, -2): from (120, 120) the first move lands on (125, 118) and the tenth on (170, 100). The
    // press at the centre is not counted as a move.
    ASSERT_EQ(moves.size(), 10u);
    EXPECT_FLOAT_EQ(moves[0].x, 125);
    EXPECT_FLOAT_EQ(moves[0].y, 118);
    EXPECT_FLOAT_EQ(moves[9].x, 170);
    EXPECT_FLOAT_EQ(moves[9].y, 100);
    EXPECT_FLOAT_EQ(release.x, 170);
    EXPECT_FLOAT_EQ(release.y, 100);
}

TEST_F(DriverControls, TypedTextGoesIntoTheFocusedTextArea) {
    auto* area = app().add<ui::TextArea>("txtInput");
    area->setPosition(10, 10);
    area->setSize(300, 100);
    // The two spaces after the comma show that type takes the rest of its line as it stands and
    // does not split it into words.
    ASSERT_EQ(run("focus txtInput\ntype Hello,  my cat\nblur\n"), 0) << err_.str();
    EXPECT_EQ(area->text(), "Hello,  my cat");
    EXPECT_EQ(game_->stage().focused(), nullptr);
}

TEST_F(DriverControls, HiddenControlsCannotBeUsed) {
    auto* panel = app().add<ui::View>("pnlHidden");
    // The button inside keeps its own visible flag and is hidden through its parent alone, while
    // btnShown is hidden by its own flag. The driver must refuse both.
    panel->add<ui::PressableImage>("btnInside", block(50, 50));
    panel->setVisible(false);
    auto* shown = app().add<ui::PressableImage>("btnShown", block(50, 50));
    shown->setVisible(false);

    for (const char* script : {"tap btnInside\n", "press btnShown\n"}) {
        // Emptied for each script, or the second could pass on the message left by the first.
        err_.str("");
        EXPECT_EQ(run(script), 2) << script;
        EXPECT_NE(err_.str().find("is not visible"), std::string::npos) << err_.str();
    }
}

TEST_F(DriverControls, StateReportsWhatHappenedSinceThePreviousState) {
    Globals::playEffect(Globals::SND_SELECT);
    system_->openUrl("http://127.0.0.1:8765/sharer.php?s=100");
    system_->shareFile("/data/2013351479.jpg", "Mimblet", "A grey cat.");
    Globals::CURRENT_PAGE = 3;
    ASSERT_EQ(run("state\nstate\n"), 0) << err_.str();

    std::istringstream lines(out_.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["page"], 3);
    EXPECT_EQ(a["music"], true);
    // An exact comparison: a sound played during start-up and not yet reported would show up here
    // as well and fail the test.
    EXPECT_EQ(a["sounds"], nlohmann::json({"SND_SELECT"}));
    EXPECT_EQ(a["opened"], nlohmann::json({"http://127.0.0.1:8765/sharer.php?s=100"}));
    EXPECT_EQ(a["shared"],
              nlohmann::json::parse(
                  R"([{"path":"/data/2013351479.jpg","title":"Mimblet","text":"A grey cat."}])"));
    for (const char* drained : {"sounds", "opened", "shared"})
        EXPECT_TRUE(b[drained].empty()) << drained;
    // Music is a condition, not an event, so reading the state does not use it up as it does the
    // three lists above.
    EXPECT_EQ(b["music"], true);
}

TEST_F(DriverControls, SettleDeliversFinishedWorkWithoutMovingTheClock) {
    std::promise<void> release;
    // A shared_future can be copied into the worker's closure, which a plain future cannot. If an
    // assertion ends the test early, destroying the promise makes the future ready, so the worker
    // does not wait for ever.
    std::shared_future<void> released = release.get_future().share();
    bool delivered = false;
    background_.run(
        [released] {
            released.wait();
            return 7;
        },
        [&](int v) { delivered = v == 7; });

    // Work still under way when settle's time is up shows in the state.
    ASSERT_EQ(run("settle 0\nstate\n"), 0) << err_.str();
    EXPECT_FALSE(delivered);
    auto before = nlohmann::json::parse(out_.str());
    EXPECT_EQ(before["pending"]["background"], 1);

    // The worker may finish only now, after the pending count of 1 has been read. The output is
    // emptied so that the next parse sees a single line.
    release.set_value();
    out_.str("");
    ASSERT_EQ(run("settle 10000\nstate\n"), 0) << err_.str();
    EXPECT_TRUE(delivered);
    auto after = nlohmann::json::parse(out_.str());
    EXPECT_EQ(after["pending"]["background"], 0);
    // The second settle may wait up to ten real seconds, yet the game's time must be the same in
    // both states.
    EXPECT_EQ(after["time"], before["time"]);
}

TEST_F(DriverControls, TextsThatAreNotUtf8AreReportedWithReplacementsAndTheRunGoesOn) {
    auto* area = app().add<ui::TextArea>("txtInput");
    area->setPosition(10, 10);
    area->setSize(300, 100);
    struct Case {
        const char* what;
        std::string typed;
        std::string reported;
    };
    // The first case splits its literals after the escape because a hex escape takes in every hex
    // digit that follows: "\xffcd" would be read as one character, not three.
    const Case cases[] = {
        {"a byte that starts nothing",
         "ab\xff"
         "cd",
         "ab\xEF\xBF\xBD"
         "cd"},
        {"a sequence cut short at the end", "ab\xc3", "ab\xEF\xBF\xBD"},
        {"a lone continuation byte", "\x80x", "\xEF\xBF\xBDx"},
        {"valid text stays as it is", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out_.str("");
        // Without this the typed text would join what the case before left in the area.
        area->setText("");
        // The state after the bad text is written, and so is the one after it.
        ASSERT_EQ(run("focus txtInput\ntype " + c.typed + "\nstate\nblur\nstate\n"), 0)
            << err_.str();
        std::istringstream lines(out_.str());
        int states = 0;
        for (std::string line; std::getline(lines, line); ++states) {
            const auto state = nlohmann::json::parse(line);
            bool seen = false;
            for (const auto& v : state["views"])
                if (v["id"] == "txtInput") {
                    EXPECT_EQ(v["text"], c.reported);
                    seen = true;
                }
            EXPECT_TRUE(seen) << line;
        }
        EXPECT_EQ(states, 2);
    }

    // A text read back from the store: the identifier among the globals, a key in the store.
    openStore();
    store_->set("Favourite\xfe", 1.0);
    startGame();
    // Set after startGame(), because starting the game fills IDENTIFIER itself and would overwrite
    // the bad bytes.
    Globals::IDENTIFIER = std::string("id\xc0\xaf");
    out_.str("");
    ASSERT_EQ(run("state\nstore\n"), 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string state, store;
    std::getline(lines, state);
    std::getline(lines, store);
    // The byte c0 can never begin a valid sequence and af alone is a stray continuation byte, so
    // each becomes its own replacement character: two bytes in, two marks out.
    EXPECT_EQ(nlohmann::json::parse(state)["globals"]["IDENTIFIER"], "id\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(nlohmann::json::parse(store)["store"].contains("Favourite\xEF\xBF\xBD")) << store;
}
