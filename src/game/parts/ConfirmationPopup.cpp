#include "parts/ConfirmationPopup.h"

#include "classes/Globals.h"
#include "classes/Images.h"

#include <algorithm>
#include <cmath>

namespace {

// The question is laid out for an 800 x 480 screen and grows with larger ones, as the
// screens' buttons do.
float layoutScale(float width, float height) {
    return std::max(1.0f, std::min(width / 800.0f, height / 480.0f));
}

constexpr uint32_t kDimmed = 0x99000000;
constexpr uint32_t kQuestionColour = 0x5a2d0c;

} // namespace

ConfirmationPopup::ConfirmationPopup(std::string id, float width, float height,
                                     std::string question)
    : ui::Group(std::move(id)), imgYes(Images::emptyFor("btnYes")),
      imgNo(Images::emptyFor("btnNo")) {
    setSize(width, height);
    setVisible(false);
    const float s = layoutScale(width, height);

    // Over the whole holder, so nothing behind the question can be pressed meanwhile.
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

    lblQuestion = content->add<ui::Label>("lblQuestion", std::move(question));
    lblQuestion->setStyleName("duzuvFont");
    lblQuestion->setFontSize(26);
    lblQuestion->setColor(kQuestionColour);
    lblQuestion->setTextAlign(ui::TextAlign::Center);
    lblQuestion->setWidth(pw / s - 56);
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
