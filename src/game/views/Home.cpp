#include "views/Home.h"

#include "classes/Globals.h"
#include "classes/Images.h"
#include "classes/LookText.h"
#include "gallery/popupGallery.h"
#include "views/Cat.h"
#include "views/MainView.h"
#include "views/ScreenLayout.h"

#include <algorithm>

namespace {

// Places in the home background picture (as shares of its size) that the layout lines up
// with: the top left corner of the title's own picture, and the shadow on the floor where
// the cat sits.
constexpr float kTitleLeft = 475.f / 1000;
constexpr float kTitleTop = 44.f / 600;
constexpr float kShadowCentreX = 0.29f;
constexpr float kShadowCentreY = 0.835f;
// Where the horizontal overflow of a tall screen is cut: more on the left than on the
// right, so the title at the top right stays whole.
constexpr float kCropAlign = 0.85f;
// The cat picture's height as a share of the screen's, on a screen no taller than 0.6 of
// its width: on a squarer screen it keeps clear of the title.
constexpr float kCatHeight = 0.78f;
constexpr float kTallestShare = 0.6f;
// The space between two buttons of the column, before scaling.
constexpr float kButtonGap = 12;

} // namespace

Home::Home(MainView& main, GameContext& context, float width, float height)
    : ui::Group("home"), main_(main) {
    setSize(width, height);

    auto bg = Images::picture("start_page_bg");
    startPageBg = add<ui::Image>("start_page_bg", bg, "start_page_bg");
    startPageBg->setSmoothing(true);
    float bw = std::max(1.0f, bg->logicalWidth()), bh = std::max(1.0f, bg->logicalHeight());
    float cover = std::max(width / bw, height / bh);
    float bgX = (width - bw * cover) * kCropAlign, bgY = (height - bh * cover) / 2;
    startPageBg->setPosition(bgX, bgY);
    startPageBg->setSize(bw * cover, bh * cover);

    // The title lies where it belongs on the background, unless that would put it above
    // the screen or under the button column (a screen shorter than the background's
    // proportions, such as a phone held sideways): then it moves down, and shrinks if it
    // must, into the room between the top margin and the column.
    float s = ScreenLayout::uiScale(width, height);
    const float margin = ScreenLayout::kMargin * s;
    const float column = imgStart.bitmap->logicalHeight() + imgGallery.bitmap->logicalHeight() +
                         imgMoregames.bitmap->logicalHeight() + 2 * kButtonGap;
    const float roomBottom = height - (bottomPaddingFor(height) + column) * s - margin;
    auto titlePicture = Images::picture("start_page_title");
    startPageTitle = add<ui::Image>("start_page_title", titlePicture, "start_page_title");
    startPageTitle->setSmoothing(true);
    float tw = titlePicture->logicalWidth() * cover, th = titlePicture->logicalHeight() * cover;
    float titleX = bgX + bw * cover * kTitleLeft + tw / 2;
    float ty = bgY + bh * cover * kTitleTop;
    if (tw > 0 && th > 0) {
        const float fit = std::min({1.0f, (roomBottom - margin) / th, (width - 2 * margin) / tw});
        tw *= std::max(fit, 0.0f);
        th *= std::max(fit, 0.0f);
        titleX =
            std::clamp(titleX, margin + tw / 2, std::max(margin + tw / 2, width - margin - tw / 2));
        ty = std::clamp(ty, margin, std::max(margin, roomBottom - th));
    }
    startPageTitle->setPosition(titleX - tw / 2, ty);
    startPageTitle->setSize(tw, th);

    // The cat sits on the shadow of the floor, on the left half.
    auto cat = Images::picture("start_page_cat");
    startPageCat = add<ui::Image>("start_page_cat", cat, "start_page_cat");
    startPageCat->setSmoothing(true);
    if (cat->logicalHeight() > 0) {
        float ch = std::min(height, width * kTallestShare) * kCatHeight,
              cw = ch * cat->logicalWidth() / cat->logicalHeight();
        float feetX = std::clamp(bgX + bw * cover * kShadowCentreX, cw / 2, width / 2 - cw / 2);
        float feetY = bgY + bh * cover * kShadowCentreY;
        startPageCat->setSize(cw, ch);
        startPageCat->setPosition(feetX - cw / 2, std::min(feetY, height) - ch);
    }

    // The buttons stand in a column on the right half, under the title, down to the
    // bottom padding.
    pageContent = add<ui::VGroup>("pageContent");
    pageContent->setScale(s, s);
    pageContent->setSize(width / 2 / s, height / s);
    pageContent->setGap(kButtonGap);
    pageContent->setHorizontalAlign(ui::HorizontalAlign::Center);
    pageContent->setVerticalAlign(ui::VerticalAlign::Bottom);
    pageContent->setPaddingBottom(bottomPaddingFor(height));
    // The column is half the screen wide with its buttons in its middle, so it is placed by
    // the title's middle; only a title too near an edge for a whole button moves it off.
    float half = imgStart.bitmap->logicalWidth() * s / 2 + ScreenLayout::kMargin * s;
    float centre = std::clamp(titleX, width / 2 + half, std::max(width / 2 + half, width - half));
    pageContent->setPosition(centre - width / 4, 0);

    btnStart = pageContent->add<ui::PressableImage>("btnStart", imgStart.bitmap, "imgStart");
    btnGallery =
        pageContent->add<ui::PressableImage>("btnGallery", imgGallery.bitmap, "imgGallery");
    btnMoregames =
        pageContent->add<ui::PressableImage>("btnMoregames", imgMoregames.bitmap, "imgMoregames");
    for (auto* b : {btnStart, btnGallery, btnMoregames})
        b->setSmoothing(true);
    btnStart->on_click = [this](ui::PointerEvent&) { btnStart_Click(); };
    btnGallery->on_click = [this](ui::PointerEvent&) { btnGallery_Click(); };
    btnMoregames->on_click = [this](ui::PointerEvent&) { btnMoregames_Click(); };

    // Made last so it lies above the buttons; it starts loading the favourites now, so they
    // are ready by the time the player first opens it.
    photoGallery = add<popupGallery>(context, width, height);
    photoGallery->on_edit = [this](const std::string& look) { editFavourite(look); };
}

void Home::onAddedToStage() {
    for (auto* picture : {&imgStart, &imgGallery, &imgMoregames})
        picture->fill();
}

void Home::btnStart_Click() {
    Globals::playEffect(Globals::SND_START);
    // Started, not reset: the count goes back to 0 only on the ways home.
    main_.timer.start();
    main_.goToPage(1, MainView::Direction::Forward);
}

// The gallery and the more-games page open over this screen.
void Home::btnGallery_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    photoGallery->open(pageContent->paddingBottom());
}

void Home::editFavourite(const std::string& lookText) {
    Cat& cat = *main_.cat;
    Look fallback = cat.look();
    fallback.items.fill(0);
    fallback.fur = Globals::defaultFurColour();
    fallback.background = 0;
    const Look look = LookText::read(lookText, fallback);
    // One step of the history, like any other change of the look.
    cat.changeLook([&] { cat.putLook(look); });
    photoGallery->setVisible(false);
    main_.timer.start();
    main_.goToPage(3, MainView::Direction::Forward);
}

void Home::btnMoregames_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    if (on_more_games) on_more_games();
}
