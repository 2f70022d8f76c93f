// The sharing row alone, on a bare scheduler: the second's wait behind the busy indicator,
// and what becomes of it when the screen that asked goes first.

#include "GameContext.h"
#include "KeptHttp.h"
#include "LightServices.h"
#include "TempFolder.h"
#include "classes/Globals.h"
#include "classes/SharingRow.h"
#include "parts/popupParentalGate.h"
#include "platform/DesktopSystem.h"
#include "platform/RecordingAudio.h"
#include "ui/Group.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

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
        options_.assetDir = (dir_ / "assets").string() + "/";
        light_.openIn(dir_);
        context_ = std::make_unique<GameContext>(options_, light_.services(), scheduler_, stage_);
        Globals::setUp(*context_);
    }

    std::unique_ptr<SharingRow> makeRow(platform::HttpClient& http) {
        return std::make_unique<SharingRow>(scheduler_, gate_, busy_, http, *light_.system,
                                            SharingRow::Picture{[] {
                                                return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};
                                            }});
    }

    LightServices light_;
    GameOptions options_;
    ui::Scheduler scheduler_;
    ui::Stage stage_{800, 480};
    std::unique_ptr<GameContext> context_;
    platform::RecordingAudio& audio_ = light_.audio;
    KeptHttp http_;
    popupParentalGate gate_{800, 480, platform::ParentalGate::Off};
    ui::Group busy_{"LoaderBar"};
};

TEST_F(SharingRowTest, AScreenGoneWithinItsSecondRunsNothingOfWhatItAsked) {
    auto row = makeRow(http_);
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
    EXPECT_TRUE(light_.system->takeShared().empty());
}

TEST_F(SharingRowTest, APressSoundsWaitsItsSecondAndThenShares) {
    // Offline, the upload fails at once after the wait: the indicator goes and no share page
    // opens.
    auto row = makeRow(light_.http);
    row->pressFacebook();
    EXPECT_EQ(audio_.takeStartedEffects(), std::vector<std::string>{"SND_SELECT"});
    scheduler_.advance(SharingRow::kDelayMs - 1);
    EXPECT_TRUE(busy_.visible());
    scheduler_.advance(1);
    EXPECT_FALSE(busy_.visible());
    EXPECT_EQ(row->fileFacebook(), "");
    EXPECT_TRUE(light_.system->takeOpened().empty());

    // The share sheet needs no network; the name the picture went under is the row's, until
    // the next picture.
    auto sharing = makeRow(http_);
    sharing->pressMail();
    EXPECT_EQ(audio_.takeStartedEffects(), std::vector<std::string>{"SND_SELECT"});
    scheduler_.advance(SharingRow::kDelayMs - 1);
    EXPECT_TRUE(light_.system->takeShared().empty());
    scheduler_.advance(1);
    EXPECT_NE(sharing->fileEmail(), "");
    EXPECT_EQ(light_.system->takeShared().size(), 1u);
    sharing->newPicture();
    EXPECT_EQ(sharing->fileEmail(), "");
}

} // namespace
