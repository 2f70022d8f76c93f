/*
 * Puts a message and a Done button in the pop-up frame; a subclass opens it through showWords(),
 * and one label serves every showing.
 */
#include "parts/NoticePopup.h"

#include "classes/Globals.h"
#include "classes/Images.h"

namespace {

constexpr uint32_t kMessageColour = 0x5a2d0c;

} // namespace

NoticePopup::NoticePopup(std::string id, float width, float height, const std::string& firstWords)
    : PopUpFrame(std::move(id), width, height), imgDone(Images::emptyFor("btnDone")) {
    // The dimmed layer covers whatever the notice stands over, so its buttons wait until the
    // player has read it.
    lblMessage = content->add<ui::Label>("lblMessage", firstWords);
    lblMessage->setStyleName("duzuvFont");
    lblMessage->setFontSize(24);
    lblMessage->setColor(kMessageColour);
    lblMessage->setTextAlign(ui::TextAlign::Center);
    lblMessage->setWidth(textWidth());
    lblMessage->setMaxLines(4);

    btnDone = content->add<ui::PressableImage>("btnDone", imgDone, "imgDone");
    btnDone->on_click = [this](ui::PointerEvent&) { btnDone_Click(); };
}

void NoticePopup::showWords(const std::string& words) {
    // The words change before the notice appears, so the previous ones don't show; they stay in
    // the label after Done.
    lblMessage->setText(words);
    setVisible(true);
}

void NoticePopup::btnDone_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void NoticePopup::onAddedToStage() {
    // This is the bitmap handed to the button in the constructor, so it is filled in place, not
    // replaced.
    Images::copyInto("btnDone", *imgDone);
}
