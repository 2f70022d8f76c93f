/*
 * Runs the gallery inside a started game. One test restarts the game at two screen sizes and
 * checks where the button row lands. The other stores photos before the start, plays a command
 * script, then compares the sounds and the JSON state with the gallery's own fields.
 */
#include "ScreenFixture.h"
#include "classes/Favourites.h"
#include "gallery/popupGallery.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The gallery inside the whole game: opened by the home screen's Gallery button and played
// through the driver's commands, as a script would.
class GalleryOnHome : public ScreenFixture {
  protected:
    void storePhotos(int count) {
        Favourites favourites(*store_);
        platform::PictureCodec codec;
        for (int k = 0; k < count; ++k) {
            // Each photo gets its own opaque colour: k = 1 gives 0xff505050. Up to five photos the
            // red sum stays within its byte and leaves alpha alone.
            ui::Bitmap photo(160, 96, ui::Bitmap::Kind::Opaque,
                             0xff203040u + uint32_t(k) * 0x302010u);
            ASSERT_EQ(favourites.addJpeg(codec.encodeJpeg(photo, 80)),
                      Favourites::AddResult::Stored);
        }
    }

    popupGallery& gallery() { return *main().home->photoGallery; }

    nlohmann::json lastState() {
        // Earlier commands' output must go first, or the parse would meet more than this one
        // state.
        out_.str("");
        EXPECT_EQ(run("state\n"), 0) << err_.str();
        return nlohmann::json::parse(out_.str());
    }
};

TEST_F(GalleryOnHome, TheButtonRowFollowsTheHomeScreensPaddingOnEachScreen) {
    // 62 below a height of 600 and 96 from there up; the row rises by 1 and 35 pixels.
    for (auto [w, h, rowY] : {std::tuple{800, 480, 421 - 1}, {1024, 768, 688 - 35}}) {
        stopGame();
        startGame(w, h);
        advance(Mimblet_iOS_opt::kSplashMs);
        tap("btnGallery");
        EXPECT_TRUE(gallery().visible());
        EXPECT_EQ(gallery().HGroupY, rowY) << w << "x" << h;
    }
}

TEST_F(GalleryOnHome, AScriptOpensStepsAndClosesTheGallery) {
    storePhotos(2);
    start();
    // The first settle lets both photos load, so that Next has a second one to reach.
    ASSERT_EQ(run("tap btnGallery\nsettle 5000\ntap btnNext\nadvance 500\nsettle 2000\n"), 0)
        << err_.str();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"SND_SELECT", "SND_SELECT"}));
    auto state = lastState();
    ASSERT_TRUE(state.contains("gallery")) << state.dump();
    const auto& g = state["gallery"];
    EXPECT_EQ(g["counter"], "2 / 2");
    EXPECT_EQ(g["CURRENT_IMAGE"], 2);
    EXPECT_EQ(g["imgCnt"], 2);
    EXPECT_EQ(g["imgArr"], (std::vector<std::string>{"Favourite1", "Favourite2"}));
    // One picture along: 800 less 100 is 700.
    EXPECT_EQ(g["position"], 700);
    EXPECT_EQ(g["loading"], false);
    ASSERT_EQ(run("tap btnClose\n"), 0) << err_.str();
    EXPECT_FALSE(gallery().visible());
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 0);
}

} // namespace
