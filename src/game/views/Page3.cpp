#include "views/Page3.h"

#include "classes/LookText.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "classes/PhotoDescription.h"
#include "parts/popupPhotoPanel.h"
#include "parts/popupStartOver.h"
#include "parts/popupText.h"
#include "ui/Stage.h"
#include "views/Cat.h"
#include "views/MainView.h"
#include "views/ScreenLayout.h"

#include <algorithm>

Page3::Page3(MainView& main, GameContext& context, float width, float height)
    : ArrowScreen("page3", main, width, height), context_(context) {
    addArrows(Arrows::PreviousOnly, [this] { btnPrevious_Click(); });
    const float s = ScreenLayout::uiScale(width, height);

    // The column stands at the left edge, its buttons from the bottom up; it is scaled as a
    // whole, so its padding stays the number the photo panel recognises.
    pageButtons = add<ui::VGroup>("pageButtons");
    pageButtons->setScale(s);
    pageButtons->setHeight(height / s);
    pageButtons->setVerticalAlign(ui::VerticalAlign::Bottom);
    pageButtons->setHorizontalAlign(ui::HorizontalAlign::Left);
    pageButtons->setGap(10);
    pageButtons->setPaddingLeft(ScreenLayout::kMargin);
    pageButtons->setPaddingBottom(height < kLargeFromHeight ? kPaddingSmall : kPaddingLarge);

    btnPnlText = pageButtons->add<ui::PressableImage>("btnPnlText", imgText.bitmap, "imgText");
    btnPnlPhoto = pageButtons->add<ui::PressableImage>("btnPnlPhoto", imgPhoto.bitmap, "imgPhoto");
    // Previous joins the column, third from the top.
    btnPrevious->setScale(1);
    pageButtons->addChild(removeChild(btnPrevious));
    btnStartOver =
        pageButtons->add<ui::PressableImage>("btnStartOver", imgStartOver.bitmap, "imgStartOver");
    for (auto* b : {btnPnlText, btnPnlPhoto, btnPrevious, btnStartOver})
        b->setSmoothing(true);
    btnPnlText->on_click = [this](ui::PointerEvent&) { btnPnlText_Click(); };
    btnPnlPhoto->on_click = [this](ui::PointerEvent&) { btnPnlPhoto_Click(); };
    btnStartOver->on_click = [this](ui::PointerEvent&) { btnStartOver_Click(); };

    popupText = add<class popupText>(*main.cat, context, width, height);
    startOverMessage =
        addChildAt(std::make_unique<popupStartOver>(main, context, *popupText, width, height),
                   childIndex(popupText));
    photoPanel = add<popupPhotoPanel>(context, width, height);
}

void Page3::btnPnlText_Click() {
    Globals::playEffect(Globals::SND_MENU);
    // As the player left it: the editor is not set back when it opens.
    popupText->setVisible(true);
}

void Page3::btnPnlPhoto_Click() {
    Globals::playEffect(Globals::SND_CAMERA);
    takePhoto();
    photoPanel->openForNewPhoto(pageButtons->paddingBottom());
}

void Page3::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    main_.goToPage(2, MainView::Direction::Backward);
}

void Page3::btnStartOver_Click() {
    Globals::playEffect(Globals::SND_STARTOVER);
    startOverMessage->setVisible(true);
}

// The photo is taken at the screen's pixels, as sharp as the player sees it, but no denser
// than the setting allows (at most 2): a denser photo would crowd the store and the gallery
// for no gain anyone sees in a shared picture. Without the setting it keeps the logical size.
float Page3::photoDensity(const GameContext& context) {
    const double cap = context.settings.photoScale > 0 ? context.settings.photoScale : 1;
    return float(std::clamp(std::min(double(context.renderer.density()), cap), 1.0, 2.0));
}

void Page3::takePhoto() {
    pageButtons->setVisible(false);
    startOverMessage->setVisible(false);
    popupText->setVisible(false);
    photoPanel->setVisible(false);

    // Only the cat figure is drawn: its scene, the cat and the bubble when it shows.
    Cat& cat = *main_.cat;
    ui::Stage& stage = context_.stage;
    auto photo = stage.snapshot(
        context_.renderer, cat, int(stage.width()), int(stage.height()), ui::Bitmap::Kind::Opaque,
        ui::Transform{0, 0, cat.scaleX(), cat.scaleY()}, photoDensity(context_));
    if (photo) {
        Globals::BMPDATAPHOTO = photo;
        Globals::SNAPPHOTO = photo;
        photoPanel->photoLook = LookText::write(cat.look());
        photoPanel->photoDescription = PhotoDescription::sentence(PhotoDescription::of(cat));
    }
    pageButtons->setVisible(true);
}

void Page3::onAddedToStage() {
    ArrowScreen::onAddedToStage();
    imgText.fill();
    imgPhoto.fill();
    imgStartOver.fill();
}
