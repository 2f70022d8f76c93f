#include "parts/popupImageSaved.h"

#include "classes/Globals.h"
#include "classes/Images.h"
#include "views/ScreenLayout.h"

#include <cmath>

namespace {

constexpr uint32_t kDimmed = 0x99000000;
constexpr uint32_t kMessageColour = 0x5a2d0c;

} // namespace

popupImageSaved::popupImageSaved(float width, float height)
    : ui::Group("imageSavedMess"), imgDone(Images::emptyFor("btnDone")) {
    setSize(width, height);
    setVisible(false);
    const float s = ScreenLayout::uiScale(width, height);

    // Over the whole panel, so its buttons wait until the player has read the notice.
    background = add<ui::Image>(
        "background", std::make_shared<ui::Bitmap>(1, 1, ui::Bitmap::Kind::Transparent, kDimmed));
    background->setSize(width, height);
    background->setHitWhereEmpty(true);

    picture = add<ui::Image>("picture", Images::picture("popUp"), "popUp");
    picture->setSmoothing(true);
    picture->setScale(s);
    const float pw = picture->width() * s, ph = picture->height() * s;
    picture->setPosition(std::round((width - pw) / 2), std::round((height - ph) / 2));

    content = add<ui::VGroup>("content");
    content->setSize(pw / s, ph / s);
    content->setScale(s);
    content->setPosition(picture->x(), picture->y());
    content->setPadding(28);
    content->setGap(18);
    content->setHorizontalAlign(ui::HorizontalAlign::Center);
    content->setVerticalAlign(ui::VerticalAlign::Middle);

    lblMessage = content->add<ui::Label>("lblMessage", message(Outcome::Saved));
    lblMessage->setStyleName("duzuvFont");
    lblMessage->setFontSize(24);
    lblMessage->setColor(kMessageColour);
    lblMessage->setTextAlign(ui::TextAlign::Center);
    lblMessage->setWidth(pw / s - 56);
    lblMessage->setMaxLines(4);

    btnDone = content->add<ui::PressableImage>("btnDone", imgDone, "imgDone");
    btnDone->on_click = [this](ui::PointerEvent&) { btnDone_Click(); };
}

const char* popupImageSaved::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::Saved:
        return "Your photo is now in your favourites!";
    case Outcome::Full:
        return "The photo could not be kept: the favourites are full. Delete one in the gallery to "
               "make room.";
    case Outcome::NoRoom:
        return "The photo could not be kept: there is no room left on this device.";
    }
    return "";
}

void popupImageSaved::show(Outcome outcome) {
    lblMessage->setText(message(outcome));
    setVisible(true);
}

void popupImageSaved::btnDone_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void popupImageSaved::onAddedToStage() {
    Images::copyInto("btnDone", *imgDone);
}
