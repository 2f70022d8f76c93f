#include "classes/SnapScroller.h"

#include "ui/Stage.h"

#include <cmath>

SnapScroller::SnapScroller(ui::Scheduler& scheduler, std::string id)
    : ui::Scroller(std::move(id)), t(scheduler, 1) {
    t.on_tick = [this] { snapTick(); };
}

void SnapScroller::goForward() {
    mouseUpDownXDistance_ = -20;
    moveTo(position_ + 20);
    xStart_ = pointerX();
    release();
}

void SnapScroller::onWheel(ui::WheelEvent& e) {
    // A held finger owns the strip; a tilt of the wheel (dx) counts like a turn.
    const float step = e.dx != 0 ? e.dx : -e.dy;
    if (pressed_ || step == 0) return;
    // A touchpad sends a stream of small steps for one swipe: the strip moves one picture a
    // swipe, and the steps that arrive while it snaps are taken without moving it further.
    e.handled = true;
    if (snapping()) return;
    if (step > 0)
        goForward();
    else
        goBackward();
}

void SnapScroller::goBackward() {
    mouseUpDownXDistance_ = 20;
    moveTo(position_ - 20);
    xStart_ = pointerX();
    release();
}

void SnapScroller::jumpTo(int position) {
    t.stop();
    moveTo(position);
}

void SnapScroller::onPointerDown(ui::PointerEvent& e) {
    t.stop();
    pressed_ = true;
    xStart_ = e.local.x;
    // The finger may leave the scroller before it lifts; the release still ends the gesture.
    if (stage()) stage()->capturePointer(this);
}

void SnapScroller::onPointerMove(ui::PointerEvent& e) {
    // Moves reach this view from anywhere while the pointer is captured; only those over the
    // scroller drag the strip.
    if (!pressed_ || !isAncestorOf(e.target)) return;
    const float step = e.local.x - xStart_;
    mouseUpDownXDistance_ = step;
    moveTo(position_ - step);
    xStart_ = e.local.x;
}

void SnapScroller::onPointerUp(ui::PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    release();
}

void SnapScroller::release() {
    const int w = viewportWidth();
    if (w <= 0) return;
    // Integer division cuts toward zero, so a small pull past the start still snaps to 0.
    const int page = position_ / w;
    int target = mouseUpDownXDistance_.value_or(0) > 0 ? page * w : (page + 1) * w;
    if (target > contentWidth() - w) target = contentWidth() - w;
    // Pulled further right than one picture past the start (two quick pulls do it), the cut
    // gives a page before the first; a strip narrower than the scroller, or none at all, gives
    // a last picture before the first. Both snap to the start instead of to empty space.
    if (target < 0) target = 0;
    nextHorizontalPosition_ = target;
    t.stop();
    t.start();
}

void SnapScroller::snapTick() {
    const double d = std::abs(double(position_) - nextHorizontalPosition_);
    const double step = std::sqrt(d);
    moveTo(position_ > nextHorizontalPosition_ ? position_ - step : position_ + step);
    if (d < 0.01) {
        moveTo(nextHorizontalPosition_);
        t.stop();
        if (on_viewport) on_viewport(nextHorizontalPosition_);
    }
}

void SnapScroller::moveTo(double position) {
    const int whole = int(std::lround(position));
    if (whole == position_) return;
    position_ = whole;
    invalidate();
    if (on_position_changed) on_position_changed();
}

float SnapScroller::pointerX() const {
    return stage() ? globalToLocal(stage()->pointer()).x : 0.0f;
}

int SnapScroller::viewportWidth() const {
    return int(std::lround(width()));
}

int SnapScroller::contentWidth() const {
    return content() ? int(std::lround(content()->width() * content()->scaleX())) : 0;
}
