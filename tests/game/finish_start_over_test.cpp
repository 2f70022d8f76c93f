// Start over from the finish screen after the bubble was written, styled, coloured and
// dragged: everything goes back to how the game starts, and the game slides home.

#include "finish_fixture.h"

#include "platform/SqliteStore.h"
#include "views/Home.h"

#include <gtest/gtest.h>

namespace {

class StartOverTest : public FinishFixture, public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        const bool music = GetParam();
        {
            platform::SqliteStore stored(dir_.string() + "/", "Mimblet");
            stored.set("GameSound", music ? 1.0 : 0.0);
            stored.set("GameSoundFx", 1.0);
            ASSERT_TRUE(stored.flush());
        }
        build();
        toFinishScreen();
        // The bubble written, in the third font, the last bubble, a colour from the chart,
        // dragged away; a hat on and another background.
        play("tap btnPnlText\nfocus txtField\ntype Hello cat\nblur\ntap fontRow3\ntap "
             "bubbleArea4\n");
        editor_->spectrumMove({40, 30});
        editor_->spectrumClick();
        play("tap btnDone\ndrag bubble 50 30\n");
        cat_->putItem(Globals::HATS, 2);
        cat_->putBackground(4);
        ASSERT_NE(Globals::DSPTEXT_COLOR.get(), 0x8E175Bu);
        ASSERT_TRUE(cat_->displayText->visible());
        audio_.takeStartedEffects();
    }

    int musicStarts() { return musicPlays(); }
};

TEST_P(StartOverTest, YesPutsEverythingBackAndGoesHome) {
    const bool music = GetParam();
    const int musicBefore = musicStarts();
    ASSERT_EQ(audio_.musicPlaying(), music);
    play("tap btnStartOver\n");
    EXPECT_TRUE(startOver_->visible());
    EXPECT_EQ(effects(), std::vector<std::string>{"SND_STARTOVER"});
    EXPECT_TRUE(cat_->displayText->visible()) << "nothing changes before the answer";
    play("tap btnYes\n");

    EXPECT_EQ(effects(), std::vector<std::string>{"SND_SELECT"});
    EXPECT_FALSE(startOver_->visible());
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 0);
    // The ambient sounds stop with their count back at 0.
    EXPECT_FALSE(main_->timer.running());
    EXPECT_EQ(main_->timer.currentCount(), 0);
    // The music loop starts again from its beginning only when music is on.
    EXPECT_EQ(musicStarts(), musicBefore + (music ? 1 : 0));
    EXPECT_EQ(audio_.musicPlaying(), music);

    // The cat's default look.
    EXPECT_EQ(cat_->hat->bitmap(), nullptr);
    EXPECT_EQ(Globals::CURRENT_BG.get(), 0);
    EXPECT_EQ(cat_->bgImage->sourceName(), "background0");

    // The bubble as at start-up, hidden at the corner.
    EXPECT_FALSE(cat_->displayText->visible());
    EXPECT_EQ(cat_->displayText->x(), 0);
    EXPECT_EQ(cat_->displayText->y(), 0);
    EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), "[type here...]");
    EXPECT_EQ(Globals::DSPTEXT_STYLE.get(), "duzuvFont");
    EXPECT_EQ(Globals::DSPTEXT_FONTSIZE.get(), 18);
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), 0x8E175Bu);
    EXPECT_EQ(Globals::DSPTEXT_BUBBLE.get(), "bubble1");
    EXPECT_EQ(cat_->bubble->x(), 285);
    EXPECT_EQ(cat_->bubble->y(), 22);
    EXPECT_EQ(cat_->txt->styleName(), "duzuvFont");
    EXPECT_EQ(cat_->txt->color(), 0x8E175Bu);
    EXPECT_EQ(editor_->txtField->text(), "[type here...]");
    EXPECT_EQ(editor_->chk[0]->sourceName(), "check_box_on");
    EXPECT_EQ(editor_->chk[2]->sourceName(), "check_box_off");
    EXPECT_EQ(editor_->chkB[0]->sourceName(), "check_box_on");
    EXPECT_EQ(editor_->chkB[3]->sourceName(), "check_box_off");

    // The home screen slides in; the pictures end hidden.
    play("advance 700\n");
    EXPECT_TRUE(main_->home->effectivelyVisible());
    EXPECT_FALSE(game_->app().imgSnapL->visible());
    EXPECT_FALSE(game_->app().imgSnapR->visible());
}

TEST_P(StartOverTest, TheSlideHomeShowsTheCatAsThePlayerLeftIt) {
    // The finish screen with the dressed cat and its bubble; the picture that slides out
    // must be this, not the cat already reset under the finish screen's buttons.
    auto before = game_->screenshot();
    play("tap btnStartOver\ntap btnYes\n");
    ui::Image& outgoing = *game_->app().imgSnapR;
    ASSERT_TRUE(outgoing.visible());
    ASSERT_TRUE(outgoing.bitmap());
    ASSERT_EQ(outgoing.bitmap()->width(), before->width());
    ASSERT_EQ(outgoing.bitmap()->height(), before->height());
    int differing = 0;
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x)
            differing += outgoing.bitmap()->getPixel32(x, y) != before->getPixel32(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the outgoing picture that the player did not see";
    // The home screen comes in from the left.
    EXPECT_EQ(game_->app().imgSnapL->x(), -before->width());
}

TEST_P(StartOverTest, NoLeavesEverythingAsItWas) {
    const int musicBefore = musicStarts();
    const float x = cat_->displayText->x(), y = cat_->displayText->y();
    const bool timerRunning = main_->timer.running();
    play("tap btnStartOver\ntap btnNo\n");
    EXPECT_EQ(effects(), (std::vector<std::string>{"SND_STARTOVER", "SND_SELECT"}));
    EXPECT_FALSE(startOver_->visible());
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 3);
    EXPECT_EQ(main_->timer.running(), timerRunning);
    EXPECT_EQ(musicStarts(), musicBefore);
    EXPECT_TRUE(cat_->displayText->visible());
    EXPECT_EQ(cat_->displayText->x(), x);
    EXPECT_EQ(cat_->displayText->y(), y);
    EXPECT_EQ(Globals::DSPTEXT_STYLE.get(), "ravieFont");
    EXPECT_EQ(Globals::CURRENT_BG.get(), 4);
    EXPECT_NE(cat_->hat->bitmap(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Music, StartOverTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "MusicOn" : "MusicOff";
                         });

} // namespace
