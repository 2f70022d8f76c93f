/*
 * Shows a turning ring of dots whose position is read from the scheduler's clock at drawing time.
 * The endless animation carries no progress of its own and merely asks for redraws. It starts when
 * the view joins a stage and stops when it leaves or is destroyed.
 */
#include "ui/BusyIndicator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace ui {

BusyIndicator::Spin::Spin(Scheduler& s, BusyIndicator& owner) : Animation(s), owner_(owner) {
    // With no end to reach, the animation runs until it is stopped.
    setDuration(std::numeric_limits<double>::infinity());
}

bool BusyIndicator::Spin::wantsFrames() const {
    return owner_.effectivelyVisible();
}

void BusyIndicator::Spin::apply(float) {
    if (owner_.effectivelyVisible()) owner_.invalidate();
}

BusyIndicator::BusyIndicator(Scheduler& scheduler, std::string id, float diameter, uint32_t rgb)
    : View(std::move(id)), scheduler_(scheduler), diameter_(diameter), color_(rgb),
      spin_(scheduler, *this) {}

BusyIndicator::~BusyIndicator() {
    // The animation refers back to this view, so it is stopped while the view is still whole.
    spin_.stop();
}

void BusyIndicator::setDiameter(float d) {
    diameter_ = d;
    invalidateSize();
}

void BusyIndicator::setColor(uint32_t rgb) {
    color_ = rgb;
    invalidate();
}

int BusyIndicator::leadingDot() const {
    // One turn a second.
    const double turn = std::fmod(scheduler_.now(), 1000.0) / 1000.0;
    // At 2500 ms the turn is 0.5, which gives dot 6.
    return int(turn * kDots) % kDots;
}

void BusyIndicator::onAddedToStage() {
    spin_.play();
}
void BusyIndicator::onRemovedFromStage() {
    spin_.stop();
}

void BusyIndicator::drawContent(Renderer& renderer, const DrawContext& ctx) {
    const float d = width() < height() ? width() : height();
    // The radius leaves half a dot of room, keeping the ring inside d.
    const float dot = d / 7, radius = d / 2 - dot / 2;
    const int lead = leadingDot();
    for (int i = 0; i < kDots; ++i) {
        // The quarter turn back puts dot 0 at the top.
        const double a = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
        const float cx = d / 2 + radius * float(std::cos(a)),
                    cy = d / 2 + radius * float(std::sin(a));
        // The leading dot is solid and the ones behind it fade out.
        const int behind = (lead - i + kDots) % kDots;
        const float fade = 1.0f - float(behind) / kDots;
        const uint32_t argb = 0xff000000u | (color_ & 0xffffff);
        renderer.fillRect(ctx.transform.apply(Rect{cx - dot / 2, cy - dot / 2, dot, dot}),
                          ctx.colorTransform.apply(argb), ctx.alpha * (0.15f + 0.85f * fade));
    }
}

} // namespace ui
