/*
 * Turns data items into renderer views through a factory, stacks them in a column and scrolls that
 * column by touch or wheel. New data or a new factory goes through rebuild(), which resets touch,
 * selection and scroll. Drags, wheel steps and layouts move the column through
 * setScrollPosition(), which clamps to the content. A pointer down records where the touch began,
 * moves may turn it into a drag, and the release selects only if none began.
 */
#include "ui/List.h"

#include "ui/Stage.h"

#include <algorithm>
#include <cmath>

namespace ui {

List::List(std::string id) : View(std::move(id)), skin_(std::make_unique<DefaultScrollBarSkin>()) {}

void List::setDataProvider(std::vector<std::any> items) {
    items_ = std::move(items);
    rebuild();
}

void List::setItemRenderer(ItemRenderer factory) {
    factory_ = std::move(factory);
    rebuild();
}

void List::rebuild() {
    // A touch in progress belonged to the old entries.
    touching_ = dragging_ = false;
    touchedRenderer_ = nullptr;
    // Forget the old renderers before they go: removing them relays out what is listed.
    renderers_.clear();
    removeAllChildren();
    selected_ = -1;
    scroll_ = 0;
    if (factory_) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto view = factory_(items_[i], i);
            // An empty view stands in for a null result, so renderers_ and items_ keep the same
            // indexes.
            if (!view) view = std::make_unique<View>();
            renderers_.push_back(addChild(std::move(view)));
        }
    }
    // Each view is listed only after addChild() returns, so a layout set off by addChild() misses
    // the newest one; this pass places them all.
    layoutRenderers();
    invalidateSize();
}

void List::layoutRenderers() {
    float y = paddingTop_;
    for (View* r : renderers_) {
        r->setPosition(paddingLeft_, y);
        y += r->height() * r->scaleY() + gap_;
    }
    setScrollPosition(scroll_); // the content may have shrunk
    // Runs even when the clamp moved nothing, because the content's extent may have changed; one
    // layout can therefore call it twice.
    if (on_scroll) on_scroll();
}

float List::contentHeight() const {
    float h = paddingTop_ + paddingBottom_;
    for (View* r : renderers_)
        h += r->height() * r->scaleY();
    // Three entries of 40 with a gap of 5 and 10 of padding at each end give 20 + 120 + 10 = 150.
    if (renderers_.size() > 1) h += gap_ * float(renderers_.size() - 1);
    return h;
}

Size List::measure() const {
    float w = 0;
    for (View* r : renderers_)
        w = std::max(w, r->width() * r->scaleX());
    return {paddingLeft_ + w, contentHeight()};
}

void List::setSelectedIndex(int index) {
    selected_ = index >= 0 && std::size_t(index) < items_.size() ? index : -1;
    invalidate();
}

const std::any* List::selectedItem() const {
    return selected_ >= 0 ? &items_[std::size_t(selected_)] : nullptr;
}

void List::setGap(float g) {
    gap_ = g;
    layoutRenderers();
    invalidateSize();
}

void List::setPaddingTop(float v) {
    paddingTop_ = v;
    layoutRenderers();
    invalidateSize();
}

void List::setPaddingBottom(float v) {
    paddingBottom_ = v;
    layoutRenderers();
    invalidateSize();
}

void List::setPaddingLeft(float v) {
    paddingLeft_ = v;
    layoutRenderers();
    invalidateSize();
}

void List::setEnabled(bool e) {
    enabled_ = e;
    invalidate();
}

float List::maxScrollPosition() const {
    return std::max(0.0f, contentHeight() - height());
}

void List::setScrollPosition(float y) {
    const float clamped = std::clamp(y, 0.0f, maxScrollPosition());
    if (clamped == scroll_) return;
    scroll_ = clamped;
    invalidate();
    if (on_scroll) on_scroll();
}

void List::onWheel(WheelEvent& e) {
    if (e.dy == 0) return;
    const float before = scroll_;
    setScrollPosition(scroll_ - e.dy * kWheelStep);
    e.handled = scroll_ != before;
}

void List::ensureIndexIsVisible(std::size_t index) {
    if (index >= renderers_.size()) return;
    const View* r = renderers_[index];
    // Positions are in content units, unaffected by scrolling. At scroll 0 and height 100, an
    // entry from 90 to 130 scrolls the list to 30.
    const float top = r->y(), bottom = top + r->height() * r->scaleY();
    if (top < scroll_)
        setScrollPosition(top);
    else if (bottom > scroll_ + height())
        setScrollPosition(bottom - height());
}

View* List::rendererAt(std::size_t index) const {
    return index < renderers_.size() ? renderers_[index] : nullptr;
}

Rect List::rendererBounds(std::size_t index) const {
    return index < renderers_.size() ? renderers_[index]->globalBounds() : Rect{};
}

void List::setScrollBarSkin(std::unique_ptr<ScrollBarSkin> skin) {
    skin_ = std::move(skin);
    invalidate();
}

ScrollBarSkin::State List::scrollBarState() const {
    if (!enabled_) return ScrollBarSkin::State::Disabled;
    return maxScrollPosition() > 0 ? ScrollBarSkin::State::Normal : ScrollBarSkin::State::Inactive;
}

int List::indexOfRenderer(const View* v) const {
    // Climbs from the view that was hit, which may lie deep inside a renderer, to the renderer
    // itself; a hit on the list gives -1.
    for (; v && v != this; v = v->parent()) {
        auto it = std::find(renderers_.begin(), renderers_.end(), v);
        if (it != renderers_.end()) return int(it - renderers_.begin());
    }
    return -1;
}

bool List::hitsContent(Point local) const {
    return Rect{0, 0, width(), height()}.contains(local);
}

void List::onPointerDown(PointerEvent& e) {
    if (!enabled_) return;
    touching_ = true;
    dragging_ = false;
    touchStart_ = e.stage;
    scrollAtStart_ = scroll_;
    const int i = indexOfRenderer(e.target);
    touchedRenderer_ = i >= 0 ? renderers_[std::size_t(i)] : nullptr;
    if (stage()) stage()->capturePointer(this);
}

void List::onPointerMove(PointerEvent& e) {
    if (!touching_) return;
    // Distances in the list's own units, whatever the scale of the screen.
    const Transform t = globalTransform();
    const float dx = (e.stage.x - touchStart_.x) / t.sx, dy = (e.stage.y - touchStart_.y) / t.sy;
    // Sideways movement counts too, so a purely horizontal slide also ends the tap. The flag then
    // stays set until the touch ends, even if the pointer returns.
    if (!dragging_ && std::hypot(dx, dy) >= dragThreshold) {
        dragging_ = true;
        if (Stage* s = stage()) {
            s->cancelClick();
            if (touchedRenderer_) s->pointerOut(*touchedRenderer_);
        }
    }
    // Measured from the start of the touch, so clamping loses nothing: from 30, a pull of 50 stops
    // at 0, and easing back to 10 gives 20.
    if (dragging_) setScrollPosition(scrollAtStart_ - dy);
}

void List::onPointerUp(PointerEvent&) {
    if (!touching_) return;
    // The touch state is cleared before the callbacks, which may replace the data and so rebuild
    // the renderers.
    touching_ = false;
    const bool tap = !dragging_;
    dragging_ = false;
    View* touched = touchedRenderer_;
    touchedRenderer_ = nullptr;
    if (!tap || !touched) return;
    const int index = indexOfRenderer(touched);
    if (index < 0) return;
    const bool changed = index != selected_;
    selected_ = index;
    invalidate();
    if (changed && on_change) on_change(index);
    if (on_select) on_select(index);
}

// A cancelled touch selects nothing; the list stays scrolled where the finger left it and
// takes no later move for a scroll.
void List::onPointerCancel(PointerEvent&) {
    touching_ = false;
    dragging_ = false;
    touchedRenderer_ = nullptr;
}

void List::drawContent(Renderer&, const DrawContext&) {}

void List::drawOverlay(Renderer& renderer, const DrawContext& ctx) {
    if (!skin_) return;
    const float w = width(), h = height(), t = skin_->thickness();
    const Rect track{w - t, 0, t, h};
    const float content = contentHeight();
    // The lower bound is itself capped at h, since std::clamp needs ordered bounds. For height 100
    // and content 150 the thumb is about 66.7 high, and at scroll 25 of 50 it starts at about
    // 16.7.
    const float thumbH = content > 0 ? std::clamp(h * h / content, std::min(h, 10.0f), h) : h;
    const float max = maxScrollPosition();
    const float thumbY = max > 0 ? scroll_ / max * (h - thumbH) : 0;
    skin_->draw(renderer, ctx, scrollBarState(), track, Rect{w - t, thumbY, t, thumbH});
}

} // namespace ui
