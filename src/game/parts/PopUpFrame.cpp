#include "parts/PopUpFrame.h"

#include "classes/Images.h"
#include "views/ScreenLayout.h"

#include <cmath>

namespace {

constexpr uint32_t kDimmed = 0x99000000;
constexpr float kPadding = 28;

} // namespace

PopUpFrame::PopUpFrame(std::string id, float width, float height) : ui::Group(std::move(id)) {
    setSize(width, height);
    setVisible(false);
    // Laid out for an 800 x 480 screen, grown with larger ones as the screens' buttons are.
    const float s = ScreenLayout::uiScale(width, height);

    // Over the whole holder, so nothing behind the pop-up can be pressed meanwhile.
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
    content->setPadding(kPadding);
    content->setGap(18);
    content->setHorizontalAlign(ui::HorizontalAlign::Center);
    content->setVerticalAlign(ui::VerticalAlign::Middle);
}

float PopUpFrame::textWidth() const {
    return content->width() - 2 * kPadding;
}
