/*
 * Fills the pop-up frame with a question and two answer buttons, whose bitmaps are made in the
 * constructor and given their pictures on reaching the stage, and leaves the effect of Yes to a
 * subclass.
 */
#include "parts/ConfirmationPopup.h"

#include "classes/Globals.h"
#include "classes/Images.h"

namespace {

constexpr uint32_t kQuestionColour = 0x5a2d0c;

} // namespace

ConfirmationPopup::ConfirmationPopup(std::string id, float width, float height,
                                     std::string question)
    : PopUpFrame(std::move(id), width, height), imgYes(Images::emptyFor("btnYes")),
      imgNo(Images::emptyFor("btnNo")) {
    lblQuestion = content->add<ui::Label>("lblQuestion", std::move(question));
    lblQuestion->setStyleName("duzuvFont");
    lblQuestion->setFontSize(26);
    lblQuestion->setColor(kQuestionColour);
    lblQuestion->setTextAlign(ui::TextAlign::Center);
    // The base constructor has already sized content, so a column 400 wide leaves 344 for the
    // words after 28 of padding on each side.
    lblQuestion->setWidth(textWidth());
    lblQuestion->setMaxLines(3);

    auto* buttons = content->add<ui::HGroup>("buttons");
    buttons->setGap(36);
    btnYes = buttons->add<ui::PressableImage>("btnYes", imgYes, "imgYes");
    btnNo = buttons->add<ui::PressableImage>("btnNo", imgNo, "imgNo");
    btnYes->on_click = [this](ui::PointerEvent&) { btnYes_Click(); };
    btnNo->on_click = [this](ui::PointerEvent&) { btnNo_Click(); };
}

void ConfirmationPopup::btnYes_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    // Runs while the pop-up is still visible; the hide comes last, so it also overrides a
    // setVisible(true) made inside confirmed().
    confirmed();
    setVisible(false);
}

void ConfirmationPopup::btnNo_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void ConfirmationPopup::onAddedToStage() {
    Images::copyInto("btnYes", *imgYes);
    Images::copyInto("btnNo", *imgNo);
}
