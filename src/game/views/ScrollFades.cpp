#include "views/ScrollFades.h"

#include <string>

namespace {

// Less than a pixel of hidden list is no entry hiding: a list scrolled to its end by a
// drag may stop a fraction short of it.
constexpr float kHiddenAtLeast = 1;

} // namespace

ScrollFades::ScrollFades(ui::Group& parent, ui::List& list, ui::BitmapPtr topPicture,
                         ui::BitmapPtr bottomPicture)
    : list_(list) {
    const std::string id = list.id();
    top = parent.add<ui::Image>(id + "FadeTop", std::move(topPicture), "listFadeTop");
    bottom = parent.add<ui::Image>(id + "FadeBottom", std::move(bottomPicture), "listFadeBottom");
    for (ui::Image* fade : {top, bottom}) {
        fade->setSmoothing(true);
        fade->setMouseEnabled(false);
        fade->setSize(list.width(), fade->height());
    }
    top->setPosition(list.x(), list.y());
    bottom->setPosition(list.x(), list.y() + list.height() - bottom->height());
    list.on_scroll = [this] { refresh(); };
    refresh();
}

void ScrollFades::refresh() {
    const float hiddenAbove = list_.scrollPosition();
    const float hiddenBelow = list_.maxScrollPosition() - list_.scrollPosition();
    top->setVisible(hiddenAbove >= kHiddenAtLeast);
    bottom->setVisible(hiddenBelow >= kHiddenAtLeast);
}
