#include "parts/popupImageSaved.h"

#include "classes/Globals.h"
#include "classes/Images.h"

namespace {

constexpr uint32_t kMessageColour = 0x5a2d0c;

} // namespace

popupImageSaved::popupImageSaved(float width, float height)
    : PopUpFrame("imageSavedMess", width, height), imgDone(Images::emptyFor("btnDone")) {
    // The dimmed layer covers the whole panel, so its buttons wait until the player has read
    // the notice.
    lblMessage = content->add<ui::Label>("lblMessage", message(Outcome::Saved));
    lblMessage->setStyleName("duzuvFont");
    lblMessage->setFontSize(24);
    lblMessage->setColor(kMessageColour);
    lblMessage->setTextAlign(ui::TextAlign::Center);
    lblMessage->setWidth(textWidth());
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
    case Outcome::CannotWrite:
        return "The photo could not be kept: the game cannot write to its data folder.";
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
