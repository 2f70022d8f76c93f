/*
 * Places visible children end to end along one axis and aligns them across the other. Each setter
 * stores its value and runs layout(), which takes the natural size from measure() and hands out
 * positions. The gap and padding setters also call invalidateSize(), as measure() depends on them;
 * the alignment setters do not, because alignment only moves children. Both measure() and layout()
 * use scaled sizes and skip hidden children, and must agree on this or the alignment goes off.
 */
#include "ui/LinearGroup.h"

#include <algorithm>

namespace ui {

LinearGroup::LinearGroup(Direction direction, std::string id)
    : Group(std::move(id)), direction_(direction) {}

void LinearGroup::setGap(float g) {
    gap_ = g;
    layout();
    invalidateSize();
}

void LinearGroup::setPaddingLeft(float v) {
    // padding_ is ordered left, right, top, bottom, and measure() and layout() index it by that
    // order.
    padding_[0] = v, layout(), invalidateSize();
}
void LinearGroup::setPaddingRight(float v) {
    padding_[1] = v, layout(), invalidateSize();
}
void LinearGroup::setPaddingTop(float v) {
    padding_[2] = v, layout(), invalidateSize();
}
void LinearGroup::setPaddingBottom(float v) {
    padding_[3] = v, layout(), invalidateSize();
}

void LinearGroup::setPadding(float all) {
    std::fill(std::begin(padding_), std::end(padding_), all);
    layout();
    invalidateSize();
}

void LinearGroup::setHorizontalAlign(HorizontalAlign a) {
    hAlign_ = a;
    layout();
}

void LinearGroup::setVerticalAlign(VerticalAlign a) {
    vAlign_ = a;
    layout();
}

namespace {

struct Extent {
    float along = 0;  // the stack's length, gaps included
    float across = 0; // the widest (or tallest) child
};

} // namespace

Size LinearGroup::measure() const {
    Extent e;
    int shown = 0;
    const bool vertical = direction_ == Direction::Vertical;
    for (std::size_t i = 0; i < numChildren(); ++i) {
        const View* c = childAt(i);
        if (!c->visible()) continue;
        const float w = c->width() * c->scaleX(), h = c->height() * c->scaleY();
        e.along += vertical ? h : w;
        e.across = std::max(e.across, vertical ? w : h);
        ++shown;
    }
    // Gaps lie only between shown children: three of height 20 with a gap of 6 make 60 + 12 = 72.
    if (shown > 1) e.along += gap_ * float(shown - 1);
    const float padX = padding_[0] + padding_[1], padY = padding_[2] + padding_[3];
    return vertical ? Size{e.across + padX, e.along + padY} : Size{e.along + padX, e.across + padY};
}

void LinearGroup::layout() {
    // Placing children may lead back here, for instance through onSizeChanged(); the flag turns
    // such a call away instead of nesting a pass.
    if (layingOut_) return;
    layingOut_ = true;
    const bool vertical = direction_ == Direction::Vertical;
    const Size natural = measure();
    const float innerW = (hasExplicitWidth() ? width() : natural.w) - padding_[0] - padding_[1];
    const float innerH = (hasExplicitHeight() ? height() : natural.h) - padding_[2] - padding_[3];
    const float stackW = natural.w - padding_[0] - padding_[1];
    const float stackH = natural.h - padding_[2] - padding_[3];

    auto alignH = [&](float w, float room) {
        switch (hAlign_) {
        case HorizontalAlign::Left:
            return 0.0f;
        case HorizontalAlign::Center:
            // The offset goes negative when the content exceeds the room: 120 in 100 gives -10.
            return (room - w) / 2;
        case HorizontalAlign::Right:
            return room - w;
        }
        return 0.0f;
    };
    auto alignV = [&](float h, float room) {
        switch (vAlign_) {
        case VerticalAlign::Top:
            return 0.0f;
        case VerticalAlign::Middle:
            // With an explicit height of 100, padding of 10 above and below and a stack of 50, the
            // room is 80, the offset 15, and the first child starts at 25.
            return (room - h) / 2;
        case VerticalAlign::Bottom:
            return room - h;
        }
        return 0.0f;
    };

    // The whole stack is placed along the axis by the alignment of that axis, each child
    // across it by the other.
    float pos =
        vertical ? padding_[2] + alignV(stackH, innerH) : padding_[0] + alignH(stackW, innerW);
    for (std::size_t i = 0; i < numChildren(); ++i) {
        View* c = childAt(i);
        if (!c->visible()) continue;
        const float w = c->width() * c->scaleX(), h = c->height() * c->scaleY();
        if (vertical) {
            c->setPosition(padding_[0] + alignH(w, innerW), pos);
            pos += h + gap_;
        } else {
            c->setPosition(pos, padding_[2] + alignV(h, innerH));
            pos += w + gap_;
        }
    }
    layingOut_ = false;
}

} // namespace ui
