/*
 * Going from 10 to 20, an eased value of 0.5 sets 15.
 */
#include "ui/Tween.h"

#include "ui/View.h"

namespace ui {

void Tween::run(float from, float to, double durationMs, std::function<void(float)> setter) {
    from_ = from;
    to_ = to;
    setter_ = std::move(setter);
    setDuration(durationMs);
    play();
}

// The setter holds a reference, so the view must outlive the run.
void Tween::moveX(View& view, float targetX, double durationMs) {
    run(view.x(), targetX, durationMs, [&view](float x) { view.setX(x); });
}

void Tween::apply(float eased) {
    if (setter_) setter_(from_ + (to_ - from_) * eased);
}

} // namespace ui
