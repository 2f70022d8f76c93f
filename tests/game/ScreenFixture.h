#pragma once

#include "AssetFolder.h"
#include "GameFixture.h"
#include "Mimblet_iOS_opt.h"
#include "views/Cat.h"
#include "views/Home.h"
#include "views/MainView.h"
#include "views/MusicButtons.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include "views/Page3.h"

#include <string>
#include <vector>

// The whole game with the built art, the real store in the test's folder, and the clock in
// the test's hands, past its splash. Controls are pressed by name, as the driver does.
class ScreenFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        assetDir_ = builtAssetDir();
        openStore();
    }

    // A second start in one test is a new run of the game: the music of the last one ends
    // with it, as it does with the process.
    void start() {
        stopGame();
        startGame();
        advance(Mimblet_iOS_opt::kSplashMs);
        audio_.takeStartedEffects();
    }

    void stopGame() {
        if (game_ && Globals::SND_CHANNEL != 0) audio_.stop(Globals::SND_CHANNEL);
        driver_.reset();
        game_.reset();
    }

    void tap(const std::string& id) { ASSERT_EQ(run("tap " + id + "\n"), 0) << err_.str(); }
    void advance(double ms) { game_->scheduler().advance(ms); }
    std::vector<std::string> sounds() { return audio_.takeStartedEffects(); }

    MainView& main() { return *game_->app().main; }
    Cat& cat() { return *main().cat; }
    ui::Image& snapL() { return *game_->app().imgSnapL; }
    ui::Image& snapR() { return *game_->app().imgSnapR; }

    // The effects of the ambient cat sounds among what was played.
    static int catSounds(const std::vector<std::string>& played) {
        int n = 0;
        for (const auto& s : played)
            n += s == "SND_CATPURRING" || s == "SND_CATBARK1" || s == "SND_CATBARK2";
        return n;
    }
};
