// Dressing a favourite again: the look kept with its photo, put back on the cat by the
// gallery's Edit button, ready for a new photo on the finish screen.

#include "ScreenFixture.h"
#include "classes/Favourites.h"
#include "gallery/popupGallery.h"
#include "platform/PictureCodec.h"
#include "services/service_cat.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

namespace {

class FavouriteLook : public ScreenFixture {
  protected:
    void play(const std::string& script) { ASSERT_EQ(run(script), 0) << err_.str(); }
    popupGallery& gallery() { return *main().home->photoGallery; }

    void storePhoto(const std::optional<std::string>& look) {
        ui::Bitmap photo(160, 96, ui::Bitmap::Kind::Opaque, 0xff405060);
        platform::PictureCodec codec;
        ASSERT_EQ(Favourites(*store_).addJpeg(codec.encodeJpeg(photo, 80), look),
                  Favourites::AddResult::Stored);
    }

    // The photo the finish screen takes now, before any JPEG.
    ui::BitmapPtr takePhoto() {
        play("tap btnPnlPhoto\nadvance 10\n");
        ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
        return photo ? std::make_shared<ui::Bitmap>(*photo) : nullptr;
    }
};

bool samePixels(const ui::Bitmap& a, const ui::Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.data(), b.data(), std::size_t(a.width()) * std::size_t(a.height()) * 4) ==
               0;
}

// A dressed cat with a written, moved bubble is kept as a favourite; after start-over the
// gallery's Edit puts the whole look back, and the photo of the restored cat equals the
// photo that was kept, pixel for pixel.
TEST_F(FavouriteLook, EditPutsTheKeptLookBackForANewPhoto) {
    start();
    play("tap btnStart\nadvance 700\n"
         "tap btnPnlCat\ntap pnlList#6\ntap btnPnlEars\ntap pnlList#4\ntap btnPnlEyes\ntap "
         "pnlList#2\n"
         "tap btnNext\nadvance 700\n"
         "tap btnPnlHats\ntap pnlList#3\ntap btnPnlTattoos\ntap pnlList#2\n"
         "tap btnPnlSunglasses\ntap pnlList#2\ntap btnPnlBackgrounds\ntap pnlList#5\n"
         "tap btnNext\nadvance 700\n"
         "tap btnPnlText\nfocus txtField\ntype Purr\nblur\ntap fontRow2\ntap bubbleArea3\n"
         "tap btnDone\ndrag bubble 30 25\n");
    const auto kept = takePhoto();
    ASSERT_TRUE(kept);
    play("tap btnFavorite\nadvance 1100\ntap btnDone\ntap btnClose\n"
         "tap btnStartOver\ntap btnYes\nadvance 700\n");
    ASSERT_TRUE(Favourites(*store_).readLook(1));
    ASSERT_EQ(Globals::CURRENT_PAGE.get(), 0);

    play("tap btnGallery\nsettle 5000\n");
    ASSERT_TRUE(gallery().btnEdit->effectivelyVisible());
    const std::size_t depth = cat().history().depth();
    play("tap btnEdit\nadvance 700\n");
    // Putting the look on is one step of the history.
    EXPECT_EQ(cat().history().depth(), depth + 1);
    EXPECT_FALSE(gallery().visible());
    EXPECT_EQ(Globals::CURRENT_PAGE.get(), 3);
    EXPECT_TRUE(main().page3->btnPnlPhoto->effectivelyVisible());
    const auto again = takePhoto();
    ASSERT_TRUE(again);
    EXPECT_TRUE(samePixels(*kept, *again));
}

// What a kept look names that the game no longer has falls back to the first choice of that
// layer; the rest of the look is put on as it was kept.
TEST_F(FavouriteLook, UnknownItemsFallBackToTheirLayersFirstChoice) {
    storePhoto(
        std::string(R"({"ears":"imgEar3","hat":"imgHat999","collar":"imgCollar1",)"
                    R"("fur":"1,2,3,4","background":99,"bubble":{"shape":"noSuchBubble"}})"));
    start();
    // Something else on first, so the fall-back is seen to put the first choice back.
    cat().putItem(Globals::HATS, 2);
    cat().putBackground(4);
    Globals::COLOR_FILTERS = service_cat::matrixOf(service_cat::PALETTE[7]);
    const auto bubbleBefore = Globals::DSPTEXT_BUBBLE.get();
    play("tap btnGallery\nsettle 5000\ntap btnEdit\nadvance 700\n");
    EXPECT_EQ(cat().ears->bitmap(), Globals::EARS.get()[3].image);
    EXPECT_EQ(cat().collar->bitmap(), Globals::COLLARS.get()[2].image)
        << "imgCollar1 follows the empty item";
    EXPECT_EQ(cat().hat->bitmap(), Globals::HATS.get()[0].image);
    EXPECT_EQ(cat().bgImage->sourceName(), "background0");
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), Globals::defaultFurColour());
    EXPECT_EQ(Globals::DSPTEXT_BUBBLE.get(), bubbleBefore);
}

// A favourite stored before looks were kept shows no Edit button; one with a look beside it
// does, as the strip moves between them.
TEST_F(FavouriteLook, OnlyAFavouriteWithAKeptLookShowsEdit) {
    storePhoto(std::nullopt);
    storePhoto(std::string("{}"));
    start();
    play("tap btnGallery\nsettle 5000\n");
    EXPECT_FALSE(gallery().btnEdit->effectivelyVisible());
    play("tap btnNext\nadvance 500\nsettle 2000\n");
    ASSERT_EQ(gallery().CURRENT_IMAGE, 2);
    EXPECT_TRUE(gallery().btnEdit->effectivelyVisible());
    play("tap btnPrevious\nadvance 500\nsettle 2000\n");
    EXPECT_FALSE(gallery().btnEdit->effectivelyVisible());
}

} // namespace
