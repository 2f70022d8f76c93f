#include "parts/popupDeleteRefused.h"

#include "classes/Globals.h"
#include "classes/Images.h"

namespace {

constexpr uint32_t kMessageColour = 0x5a2d0c;

} // namespace

popupDeleteRefused::popupDeleteRefused(float width, float height)
    : PopUpFrame("deleteRefused", width, height), imgDone(Images::emptyFor("btnDone")) {
    lblMessage = content->add<ui::Label>("lblMessage", message(Outcome::CannotWrite));
    lblMessage->setStyleName("duzuvFont");
    lblMessage->setFontSize(24);
    lblMessage->setColor(kMessageColour);
    lblMessage->setTextAlign(ui::TextAlign::Center);
    lblMessage->setWidth(textWidth());
    lblMessage->setMaxLines(4);

    btnDone = content->add<ui::PressableImage>("btnDone", imgDone, "imgDone");
    btnDone->on_click = [this](ui::PointerEvent&) { btnDone_Click(); };
}

const char* popupDeleteRefused::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::NoRoom:
        return "The photo could not be deleted: there is no room left on this device.";
    case Outcome::CannotWrite:
        return "The photo could not be deleted: the game cannot write to its data folder.";
    }
    return "";
}

void popupDeleteRefused::show(Outcome outcome) {
    lblMessage->setText(message(outcome));
    setVisible(true);
}

void popupDeleteRefused::btnDone_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void popupDeleteRefused::onAddedToStage() {
    Images::copyInto("btnDone", *imgDone);
}
