// The application shell in process: start-up, the hardware keys, leaving and regaining the
// foreground, and the gate on sound effects.

#include "GameFixture.h"
#include "Mimblet_iOS_opt.h"
#include "ui/Label.h"
#include "ui/PressFeedback.h"
#include "ui/TextStyles.h"

#include <gtest/gtest.h>

using AppShell = GameFixture;

TEST_F(AppShell, StartUpFixesTheSizeFeedbackAndFurColour) {
    startGame();
    EXPECT_EQ(Globals::GAME_WIDTH.get(), 800);
    EXPECT_EQ(Globals::GAME_HEIGHT.get(), 480);
    EXPECT_EQ(Globals::MOUSE_DOWN_BRIGHTNESS.get(), ui::ColorTransform::brightness(-0.3f));
    EXPECT_TRUE(Globals::MOUSE_UP_BRIGHTNESS.get().isIdentity());
    EXPECT_EQ(ui::PressFeedback::down(), Globals::MOUSE_DOWN_BRIGHTNESS.get());
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), ui::ColorMatrix::adjustColor(-1, 14, 29, 23));
    EXPECT_EQ(Globals::API_KEY.get(), game_->context().settings.apiKey);
}

// The game lends its text engine to the toolkit's labels; once the game is gone, labels made
// later (a screen built without a game, the next game's first views) must not reach for it.
TEST_F(AppShell, AGameGoneTakesItsTextEngineFromTheToolkit) {
    startGame();
    EXPECT_EQ(ui::TextStyles::engine(), &text_);
    game_.reset();
    EXPECT_EQ(ui::TextStyles::engine(), nullptr);
    ui::Label label("afterTheGame", "no engine here");
    EXPECT_EQ(label.width(), 0);
}

TEST_F(AppShell, BackLeavesOnlyFromTheHomeScreen) {
    startGame();
    for (int page : {1, 2, 3}) {
        Globals::CURRENT_PAGE = page;
        game_->keyDown(ui::Key::Back);
        EXPECT_FALSE(game_->exited()) << "page " << page;
    }
    Globals::CURRENT_PAGE = 0;
    game_->keyDown(ui::Key::Back);
    EXPECT_TRUE(game_->exited());
}

TEST_F(AppShell, HomeMenuAndSearchLeaveFromAnyScreen) {
    for (ui::Key key : {ui::Key::Home, ui::Key::Menu, ui::Key::Search}) {
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{"en", "mimblet", dir_.string() + "/", std::nullopt});
        startGame();
        Globals::CURRENT_PAGE = 2;
        game_->keyDown(key);
        EXPECT_TRUE(game_->exited()) << int(key);
        // Other keys are left alone.
        EXPECT_FALSE(game_->stage().keyDown(ui::Key::Enter));
    }
}

TEST_F(AppShell, MusicStartsOnceAndRestartsAfterAReturnToTheForeground) {
    startGame();
    EXPECT_EQ(musicPlays(), 1);
    EXPECT_TRUE(audio_.musicPlaying());

    game_->activate(); // already in front: nothing starts
    EXPECT_EQ(musicPlays(), 1);

    game_->deactivate();
    EXPECT_FALSE(audio_.musicPlaying());
    EXPECT_EQ(Globals::SND_CHANNEL.get(), 0);
    game_->activate();
    EXPECT_EQ(musicPlays(), 2);
    EXPECT_TRUE(audio_.musicPlaying());
}

TEST_F(AppShell, WithMusicOffNothingTouchesTheMusic) {
    {
        platform::SqliteStore stored(dir_.string() + "/", "Mimblet");
        stored.set("GameSound", 0.0);
        stored.set("GameSoundFx", 1.0);
        ASSERT_TRUE(stored.flush());
    }
    openStore();
    startGame();
    game_->deactivate();
    game_->activate();
    EXPECT_EQ(musicPlays(), 0);
    EXPECT_FALSE(audio_.musicPlaying());
}

TEST_F(AppShell, EffectsPlayOnlyWhileEffectsAreOn) {
    startGame();
    audio_.takeStartedEffects();
    Globals::playEffect(Globals::SND_SELECT);
    Globals::FX_PLAYING = false;
    Globals::playEffect(Globals::SND_START);
    Globals::FX_PLAYING = true;
    Globals::playEffect(Globals::SND_START);
    EXPECT_EQ(audio_.takeStartedEffects(), (std::vector<std::string>{"SND_SELECT", "SND_START"}));
}
