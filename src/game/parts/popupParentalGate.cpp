/*
 * Holds an action back until the player picks the number asked for. guard() runs the action at
 * once when the gate is off, or else stores it, draws a question, rewrites the captions built by
 * the constructor and shows the popup. A press on an answer empties the store and hides the popup,
 * then runs the action only if the index matches; Close and dismiss() drop it unrun.
 */
#include "parts/popupParentalGate.h"

#include "classes/Globals.h"
#include "classes/Messages.h"
#include "classes/NumberWords.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kQuestionColour = 0x5a2d0c;
constexpr uint32_t kChoiceColour = 0xffffff;

} // namespace

popupParentalGate::popupParentalGate(float width, float height, platform::ParentalGate gateSetting,
                                     Sound sound)
    : PopUpFrame("parentalGate", width, height), setting(gateSetting), sound_(sound) {
    // The question and three answers are more than the shared backing holds at its usual
    // spacing; the column is tightened rather than the backing grown.
    content->setGap(8);

    lblQuestion = content->add<ui::Label>("lblGateQuestion");
    lblQuestion->setStyleName("duzuvFont");
    lblQuestion->setFontSize(21);
    lblQuestion->setColor(kQuestionColour);
    lblQuestion->setTextAlign(ui::TextAlign::Center);
    // Narrower than the column, so that no word runs under Close in the corner.
    lblQuestion->setWidth(textWidth() - 40);
    lblQuestion->setMaxLines(2);

    for (int i = 0; i < kChoices; ++i) {
        const std::string n = std::to_string(i);
        auto* row = content->add<ui::Group>("gateChoiceRow" + n);
        const ui::BitmapPtr& plate = imgChoice[std::size_t(i)].bitmap;
        row->setSize(plate->logicalWidth(), plate->logicalHeight());
        auto* button = row->add<ui::PressableImage>("gateChoice" + n, plate, "imgChoice");
        // The row index i is also the index into question_.choices, so rows and choices must keep
        // the same order.
        button->on_click = [this, i](ui::PointerEvent&) { gateChoice_Click(i); };
        // The caption takes no touches, so a press on the words presses the pill beneath.
        auto* caption = row->add<ui::Label>("lblGateChoice" + n);
        caption->setStyleName("duzuvFont");
        caption->setFontSize(19);
        caption->setColor(kChoiceColour);
        caption->setTextAlign(ui::TextAlign::Center);
        // Leaves 12 units free on each side: in a row 200 wide the caption is 176 wide and starts
        // at 12.
        caption->setWidth(row->width() - 24);
        caption->setMaxLines(1);
        caption->setPosition(12, std::round((row->height() - 24) / 2) - 2);
        gateChoice[std::size_t(i)] = button;
        lblChoice[std::size_t(i)] = caption;
    }

    // Close sits on the backing's corner, outside the column, as on the photo panel.
    btnGateClose = add<ui::PressableImage>("btnGateClose", imgClose.bitmap, "imgClose");
    const float s = picture->scaleX();
    btnGateClose->setScale(s);
    // The button's width and the margin of 6 are in the picture's unscaled units, so they are
    // multiplied by s together: x 100, width 400, button 40 and s 1.5 give 100 + 354 * 1.5 = 631.
    btnGateClose->setPosition(
        std::round(picture->x() + (picture->width() - btnGateClose->width() - 6) * s),
        std::round(picture->y() + 6 * s));
    btnGateClose->on_click = [this](ui::PointerEvent&) { btnGateClose_Click(); };
}

std::string popupParentalGate::inWords(int number) {
    return NumberWords::say(number, Messages::language());
}

std::string popupParentalGate::questionText(int number) {
    return Messages::fill(tr("To continue, tap the number {number}"),
                          {{"number", inWords(number)}});
}

popupParentalGate::Question popupParentalGate::makeQuestion(std::mt19937& random) {
    // Both ends are included, so each number has three digits.
    std::uniform_int_distribution<int> anyNumber(100, 999);
    Question q;
    for (int i = 0; i < kChoices; ++i) {
        int n = 0;
        // Draws again while n equals one of the i numbers already placed; for the first choice
        // that range is empty and any draw is accepted.
        do {
            n = anyNumber(random);
        } while (std::find(q.choices.begin(), q.choices.begin() + i, n) != q.choices.begin() + i);
        q.choices[std::size_t(i)] = n;
    }
    // The place is drawn apart from the numbers: choices 412, 105, 873 with answer 2 ask for 873.
    q.answer = std::uniform_int_distribution<int>(0, kChoices - 1)(random);
    q.number = q.choices[std::size_t(q.answer)];
    return q;
}

void popupParentalGate::guard(std::function<void()> action) {
    if (setting == platform::ParentalGate::Off) {
        action();
        return;
    }
    waiting_ = std::move(action);
    question_ = makeQuestion(Globals::random());
    lblQuestion->setText(questionText(question_.number));
    for (int i = 0; i < kChoices; ++i)
        lblChoice[std::size_t(i)]->setText(inWords(question_.choices[std::size_t(i)]));
    setVisible(true);
}

void popupParentalGate::gateChoice_Click(int index) {
    playPress();
    // Hidden and emptied before the action runs: the action may well ask again.
    auto action = std::move(waiting_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    waiting_ = nullptr;
    setVisible(false);
    // After a wrong answer the local action is simply destroyed on return.
    if (index == question_.answer && action) action();
}

void popupParentalGate::btnGateClose_Click() {
    playPress();
    dismiss();
}

void popupParentalGate::dismiss() {
    waiting_ = nullptr;
    setVisible(false);
}

void popupParentalGate::playPress() const {
    if (sound_ == Sound::Select) Globals::playEffect(Globals::SND_SELECT);
}

// Reads the texts back from the labels, so it reports what the popup displays; choices follow row
// order and answer indexes them.
popupParentalGate::State popupParentalGate::describe() const {
    State s{lblQuestion->text(), {}, question_.answer};
    for (auto* caption : lblChoice)
        s.choices.push_back(caption->text());
    return s;
}

void popupParentalGate::onAddedToStage() {
    for (auto& plate : imgChoice)
        plate.fill();
    imgClose.fill();
}
