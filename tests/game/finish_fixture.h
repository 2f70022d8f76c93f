#pragma once

#include "AssetFolder.h"
#include "GameFixture.h"
#include "Mimblet_iOS_opt.h"
#include "parts/popupPhotoPanel.h"
#include "parts/popupStartOver.h"
#include "parts/popupText.h"
#include "views/Cat.h"
#include "views/MainView.h"
#include "views/Page3.h"

#include <string>
#include <vector>

// The whole game on the built pictures and sounds, with the real store in the test's folder,
// past its splash, with the finish screen's parts at hand.
class FinishFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        assetDir_ = builtAssetDir();
    }

    void TearDown() override {
        Globals::DSPTEXT_COLOR = 0x8E175B;
        GameFixture::TearDown();
    }

    void build(int width = 800, int height = 480) {
        if (!store_) openStore();
        startGame(width, height);
        game_->scheduler().advance(Mimblet_iOS_opt::kSplashMs + 100);
        main_ = game_->app().main;
        cat_ = main_->cat;
        page3_ = main_->page3;
        editor_ = page3_->popupText;
        panel_ = page3_->photoPanel;
        startOver_ = page3_->startOverMessage;
        audio_.takeStartedEffects();
    }

    // Runs driver commands; fails the test on a script error.
    void play(const std::string& script) { ASSERT_EQ(run(script), 0) << err_.str(); }

    // Start, then Next twice: the finish screen, its slides over.
    void toFinishScreen() {
        play("tap btnStart\nadvance 700\ntap btnNext\nadvance 700\ntap btnNext\nadvance 700\n");
        ASSERT_EQ(Globals::CURRENT_PAGE.get(), 3);
        audio_.takeStartedEffects();
    }

    std::vector<std::string> effects() { return audio_.takeStartedEffects(); }

    MainView* main_ = nullptr;
    Cat* cat_ = nullptr;
    Page3* page3_ = nullptr;
    popupText* editor_ = nullptr;
    popupPhotoPanel* panel_ = nullptr;
    popupStartOver* startOver_ = nullptr;
};
