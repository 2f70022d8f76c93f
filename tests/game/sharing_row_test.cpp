// The sharing row alone, on a bare scheduler: the second's wait behind the busy indicator,
// and what becomes of it when the screen that asked goes first.

#include "GameContext.h"
#include "KeptHttp.h"
#include "TempFolder.h"
#include "classes/Globals.h"
#include "classes/SharingRow.h"
#include "parts/popupParentalGate.h"
#include "platform/DesktopSystem.h"
#include "platform/RecordingAudio.h"
#include "ui/Group.h"
#include "ui/Scheduler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class SharingRowTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The select sound, and no art: the gate's buttons get empty pictures.
        std::filesystem::create_directories(dir_ / "assets" / "sounds");
        std::ofstream(dir_ / "assets" / "sounds" / "SND_SELECT.ogg") << "";
        context_.assetDir = (dir_ / "assets").string() + "/";
        context_.audio = &audio_;
        context_.scheduler = &scheduler_;
        Globals::setUp(context_);
        system_ = std::make_unique<platform::RecordingSystem>(
            platform::SystemOptions{"en", "mimblet", dir_.string() + "/", std::nullopt});
    }

    std::unique_ptr<SharingRow> makeRow(platform::HttpClient* http) {
        return std::make_unique<SharingRow>(scheduler_, gate_, busy_, http, system_.get(),
                                            SharingRow::Picture{[] {
                                                return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};
                                            }});
    }

    GameContext context_;
    ui::Scheduler scheduler_;
    platform::RecordingAudio audio_;
    std::unique_ptr<platform::RecordingSystem> system_;
    KeptHttp http_;
    popupParentalGate gate_{800, 480, platform::ParentalGate::Off};
    ui::Group busy_{"LoaderBar"};
};

TEST_F(SharingRowTest, AScreenGoneWithinItsSecondRunsNothingOfWhatItAsked) {
    auto row = makeRow(&http_);
    bool ran = false;
    row->runDelayed([&] { ran = true; });
    row->pressMail();
    row->pressFacebook();
    EXPECT_TRUE(busy_.visible());
    scheduler_.advance(500);
    row.reset();
    scheduler_.advance(1000);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(http_.urls.empty());
    EXPECT_TRUE(system_->takeShared().empty());
}

TEST_F(SharingRowTest, WithoutAClientAPressOnlyWaitsItsSecond) {
    // Without an HTTP client nothing can leave the game; the press still sounds and waits.
    auto row = makeRow(nullptr);
    for (auto press : {&SharingRow::pressFacebook, &SharingRow::pressMail}) {
        ((*row).*press)();
        EXPECT_EQ(audio_.takeStartedEffects(), std::vector<std::string>{"SND_SELECT"});
        scheduler_.advance(SharingRow::kDelayMs - 1);
        EXPECT_TRUE(busy_.visible());
        scheduler_.advance(1);
        EXPECT_FALSE(busy_.visible());
    }
    EXPECT_EQ(row->fileEmail(), "");
    EXPECT_TRUE(system_->takeShared().empty());

    // With one, the name the picture went under is the row's, until the next picture.
    auto sharing = makeRow(&http_);
    sharing->pressMail();
    scheduler_.advance(SharingRow::kDelayMs);
    EXPECT_NE(sharing->fileEmail(), "");
    EXPECT_EQ(system_->takeShared().size(), 1u);
    sharing->newPicture();
    EXPECT_EQ(sharing->fileEmail(), "");
}

} // namespace
