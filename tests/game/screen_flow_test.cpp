// The screens and the moves between them, on the whole game: the visibility table, the
// sounds of each move, the two-snapshot slide and the ambient-sound timer.

#include "ScreenFixture.h"
#include "moregames/MoreToviGames.h"
#include "parts/popupStartOver.h"
#include "views/Page3.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ScreenFlow = ScreenFixture;

struct Shown {
    bool home, cat, musicBtns, page1, page2, page3, reset;
};

Shown shown(MainView& m) {
    return {
        m.home->visible(),  m.cat->visible(),   m.musicBtns->visible(),          m.page1->visible(),
        m.page2->visible(), m.page3->visible(), m.musicBtns->btnReset->visible()};
}

void expectShown(MainView& m, const Shown& want, int page) {
    Shown got = shown(m);
    EXPECT_EQ(got.home, want.home) << "page " << page;
    EXPECT_EQ(got.cat, want.cat) << "page " << page;
    EXPECT_EQ(got.musicBtns, want.musicBtns) << "page " << page;
    EXPECT_EQ(got.page1, want.page1) << "page " << page;
    EXPECT_EQ(got.page2, want.page2) << "page " << page;
    EXPECT_EQ(got.page3, want.page3) << "page " << page;
    EXPECT_EQ(got.reset, want.reset) << "reset button on page " << page;
}

const Shown kRows[] = {
    {true, false, false, false, false, false, true},
    {false, true, true, true, false, false, true},
    {false, true, true, false, true, false, true},
    {false, true, true, false, false, true, false},
};

} // namespace

TEST_F(ScreenFlow, EveryMoveSetsItsRowOfTheTableWithItsSound) {
    start();
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 0);
    expectShown(main(), kRows[0], 0);

    struct Move {
        const char* control;
        int page;
        const char* sound;
    };
    // Forward all the way, then back all the way; btnPrevious and btnNext name the
    // control of the screen that shows.
    const Move moves[] = {
        {"btnStart", 1, "SND_START"},   {"btnNext", 2, "SND_NEXT"},
        {"btnNext", 3, "SND_NEXT"},     {"btnPrevious", 2, "SND_PREV"},
        {"btnPrevious", 1, "SND_PREV"}, {"btnPrevious", 0, "SND_PREV"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.control);
        tap(m.control);
        EXPECT_EQ(Globals::CURRENT_PAGE.get(), m.page);
        expectShown(main(), kRows[m.page], m.page);
        EXPECT_EQ(sounds(), std::vector<std::string>{m.sound});
        advance(MainView::kSlideMs);
    }

    // With effects off the moves are silent, and they still move.
    Globals::FX_PLAYING = false;
    tap("btnStart");
    advance(MainView::kSlideMs);
    tap("btnNext");
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 2);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ScreenFlow, TheSlideShowsTheOldScreenLeavingAndTheNewOneComing) {
    start();
    auto home = game_->screenshot();
    tap("btnStart");
    // Halfway, the two pictures are one strip of two screens, moving left.
    advance(MainView::kSlideMs / 2);
    float w = float(Globals::GAME_WIDTH.get());
    ASSERT_TRUE(snapL().visible() && snapR().visible());
    EXPECT_LT(snapL().x(), 0);
    EXPECT_GT(snapL().x(), -w);
    EXPECT_FLOAT_EQ(snapR().x(), snapL().x() + w);

    // The left picture is the home screen as it was, the right one the features screen
    // that the main view already shows under them.
    advance(MainView::kSlideMs / 2 - 1);
    EXPECT_TRUE(snapL().visible() && snapR().visible());
    advance(1);
    EXPECT_FALSE(snapL().visible());
    EXPECT_FALSE(snapR().visible());
    EXPECT_FLOAT_EQ(snapR().x(), 0);
    auto features = game_->screenshot();
    ASSERT_TRUE(snapL().bitmap() && snapR().bitmap());
    ASSERT_EQ(snapL().bitmap()->width(), 800);
    ASSERT_EQ(snapL().bitmap()->height(), 480);
    for (auto [x, y] : {std::pair{100, 100}, {600, 250}, {400, 470}}) {
        EXPECT_EQ(snapL().bitmap()->getPixel32(x, y), home->getPixel32(x, y)) << x << "," << y;
        EXPECT_EQ(snapR().bitmap()->getPixel32(x, y), features->getPixel32(x, y)) << x << "," << y;
    }
    EXPECT_NE(home->getPixel32(600, 250), features->getPixel32(600, 250));
}

TEST_F(ScreenFlow, AMoveDuringASlideTakesFreshPicturesAndRestartsBoth) {
    start();
    tap("btnStart");
    advance(300);
    // The pictures do not take touches: the press reaches the features screen under them.
    tap("btnNext");
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 2);
    float w = float(Globals::GAME_WIDTH.get());
    EXPECT_FLOAT_EQ(snapL().x(), 0) << "the outgoing picture starts again from the left edge";
    EXPECT_FLOAT_EQ(snapR().x(), w);
    // The new outgoing picture is the features screen, not the home screen.
    auto features = snapL().bitmap();
    advance(MainView::kSlideMs - 1);
    EXPECT_TRUE(snapL().visible() && snapR().visible())
        << "the first move's end must not hide the second";
    advance(1);
    EXPECT_FALSE(snapL().visible());
    EXPECT_FALSE(snapR().visible());
    tap("btnPrevious");
    advance(MainView::kSlideMs);
    auto shownAgain = game_->screenshot();
    EXPECT_EQ(features->getPixel32(600, 250), shownAgain->getPixel32(600, 250));
}

TEST_F(ScreenFlow, BackExitsOnlyFromHome) {
    start();
    for (const char* control : {"btnStart", "btnNext", "btnNext"}) {
        tap(control);
        advance(MainView::kSlideMs);
        // Handled, so the platform does not take it as a way out either.
        EXPECT_TRUE(game_->stage().keyDown(ui::Key::Back));
        EXPECT_FALSE(game_->exited()) << "page " << Globals::CURRENT_PAGE.get();
        EXPECT_NE(Globals::CURRENT_PAGE.get(), 0);
    }
    for (int i = 0; i < 3; ++i)
        tap("btnPrevious");
    ASSERT_EQ(Globals::CURRENT_PAGE.get(), 0);
    game_->keyDown(ui::Key::Back);
    EXPECT_TRUE(game_->exited());
}

TEST_F(ScreenFlow, TheFirstCatSoundComesTenSecondsAfterStart) {
    start();
    // Home is quiet however long the player waits.
    advance(30000);
    EXPECT_EQ(catSounds(sounds()), 0);

    tap("btnStart");
    sounds();
    advance(9999);
    EXPECT_EQ(catSounds(sounds()), 0);
    advance(1);
    EXPECT_EQ(catSounds(sounds()), 1);
    advance(10000);
    EXPECT_EQ(catSounds(sounds()), 1);

    // Next and Previous between the dressing screens leave the count running.
    advance(5000);
    tap("btnNext");
    tap("btnPrevious");
    advance(5000);
    EXPECT_EQ(catSounds(sounds()), 1);

    // Previous to home stops it and clears the count: the next Start counts from 0.
    advance(4000);
    tap("btnPrevious");
    EXPECT_FALSE(main().timer.running());
    EXPECT_EQ(main().timer.currentCount(), 0);
    advance(20000);
    EXPECT_EQ(catSounds(sounds()), 0);
    tap("btnStart");
    advance(9999);
    EXPECT_EQ(catSounds(sounds()), 0);
    advance(1);
    EXPECT_EQ(catSounds(sounds()), 1);
}

TEST_F(ScreenFlow, LeavingTheForegroundHoldsTheCountAndComingBackClearsIt) {
    start();
    tap("btnStart");
    advance(7000);
    game_->deactivate();
    EXPECT_FALSE(main().timer.running());
    EXPECT_EQ(main().timer.currentCount(), 7);
    advance(60000);
    EXPECT_EQ(catSounds(sounds()), 0);

    game_->activate();
    EXPECT_EQ(main().timer.currentCount(), 0);
    advance(9999);
    EXPECT_EQ(catSounds(sounds()), 0) << "the count went on from 7";
    advance(1);
    EXPECT_EQ(catSounds(sounds()), 1);

    // After a return to the foreground the cat sounds run on the home screen too, until
    // the next way home stops them.
    tap("btnPrevious");
    game_->deactivate();
    game_->activate();
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 0);
    advance(10000);
    EXPECT_EQ(catSounds(sounds()), 1);
}

TEST_F(ScreenFlow, NoCatSoundWithEffectsOffAndAllThreeWithThemOn) {
    start();
    Globals::FX_PLAYING = false;
    tap("btnStart");
    advance(60000);
    EXPECT_TRUE(sounds().empty());

    Globals::FX_PLAYING = true;
    std::vector<std::string> played;
    for (int i = 0; i < 60; ++i) {
        advance(10000);
        for (auto& s : sounds())
            played.push_back(s);
    }
    EXPECT_EQ(catSounds(played), 60);
    for (const char* s : {"SND_CATPURRING", "SND_CATBARK1", "SND_CATBARK2"})
        EXPECT_NE(std::find(played.begin(), played.end(), s), played.end()) << s;
}

// The screens only announce what the player asked for; what follows is the application's.
// With the intent taken over, the press asks once and nothing else follows: no page over
// the home screen, no music started.
TEST_F(ScreenFlow, ControlsAnnounceAndTheApplicationDecides) {
    using Intent = std::function<void()>;
    struct Case {
        const char* what;
        const char* script;
        Intent& (*intent)(MainView&);
    };
    const Case cases[] = {
        {"More games", "tap btnMoregames\n",
         [](MainView& m) -> Intent& { return m.home->on_more_games; }},
        {"the music switched off and on", "tap btnStart\nadvance 700\ntap btnMusic\ntap btnMusic\n",
         [](MainView& m) -> Intent& { return m.musicBtns->on_music_start; }},
        {"start over",
         "tap btnStart\nadvance 700\ntap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
         "tap btnStartOver\ntap btnYes\n",
         [](MainView& m) -> Intent& { return m.page3->startOverMessage->on_music_start; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        int asked = 0;
        c.intent(main()) = [&asked] { ++asked; };
        const int played = musicPlays();
        ASSERT_EQ(run(c.script), 0) << err_.str();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(musicPlays(), played);
        EXPECT_EQ(game_->app().moreGamesPage->stage(), nullptr);
    }
}
