/*
 * Shows one content view through a window, keeping both offsets between 0 and the amount by which
 * the content overhangs; they are clamped when set and again when the children change.
 */
#include "ui/Scroller.h"

#include <algorithm>

namespace ui {

Scroller::Scroller(std::string id) : View(std::move(id)) {
    setHitWhereEmpty(true);
}

void Scroller::replaceContent(std::unique_ptr<View> content) {
    if (content_) removeChild(content_);
    content_ = content ? addChild(std::move(content)) : nullptr;
    hScroll_ = vScroll_ = 0;
    invalidate();
}

float Scroller::maxHorizontalScrollPosition() const {
    // Content 300 wide at scale 2 in a 400 wide viewport scrolls up to 200; narrower content gives
    // 0, which keeps the bounds of std::clamp in order.
    return content_ ? std::max(0.0f, content_->width() * content_->scaleX() - width()) : 0;
}

float Scroller::maxVerticalScrollPosition() const {
    return content_ ? std::max(0.0f, content_->height() * content_->scaleY() - height()) : 0;
}

void Scroller::setHorizontalScrollPosition(float x) {
    hScroll_ = std::clamp(x, 0.0f, maxHorizontalScrollPosition());
    invalidate();
}

void Scroller::setVerticalScrollPosition(float y) {
    vScroll_ = std::clamp(y, 0.0f, maxVerticalScrollPosition());
    invalidate();
}

void Scroller::clampScroll() {
    hScroll_ = std::clamp(hScroll_, 0.0f, maxHorizontalScrollPosition());
    vScroll_ = std::clamp(vScroll_, 0.0f, maxVerticalScrollPosition());
}

void Scroller::onChildrenChanged() {
    clampScroll();
}

} // namespace ui
