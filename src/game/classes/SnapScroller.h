#pragma once

#include "ui/Scheduler.h"
#include "ui/Scroller.h"
#include "ui/Timer.h"

#include <functional>
#include <optional>
#include <string>

// A one-picture-wide viewport over a horizontal strip that follows the finger and, on
// release, snaps to the neighbouring picture in the direction of the finger's last movement
// step. It moves its content itself; there is no scroll bar.
//
// The scroll position is held in whole pixels: with exact real positions the square-root
// easing of the snap settles a quarter pixel short of its target and never ends, while in
// whole pixels every snap arrives within about a hundred ticks.
class SnapScroller : public ui::Scroller {
  public:
    explicit SnapScroller(ui::Scheduler& scheduler, std::string id = "scroller");

    // One picture on or back, as a short drag in that direction would.
    void goForward();
    void goBackward();

    // The content's horizontal scroll position. It may lie outside the strip while the finger
    // pulls past an end; the snap brings it back.
    int position() const { return position_; }
    // Puts the strip at a position at once, stopping a snap that is running; no snap-end call.
    void jumpTo(int position);

    bool pressed() const { return pressed_; }
    bool snapping() const { return t.running(); }
    float xStart() const { return xStart_; }
    std::optional<float> mouseUpDownXDistance() const { return mouseUpDownXDistance_; }
    int nextHorizontalPosition() const { return nextHorizontalPosition_; }

    // The end of every snap, with the final position (the gallery's onScrollerViewport).
    std::function<void(int position)> on_viewport;
    // Every change of the position, including each step of a snap.
    std::function<void()> on_position_changed;

  protected:
    void onPointerDown(ui::PointerEvent& e) override;
    void onPointerMove(ui::PointerEvent& e) override;
    void onPointerUp(ui::PointerEvent& e) override;
    ui::Point contentOffset() const override { return {float(-position_), 0}; }
    // One picture on or back per wheel step, towards the right or down as on a page.
    void onWheel(ui::WheelEvent& e) override;

  private:
    void release();
    void snapTick();
    void moveTo(double position);
    float pointerX() const;
    int viewportWidth() const;
    int contentWidth() const;

    ui::Timer t;
    bool pressed_ = false;
    float xStart_ = 0;
    std::optional<float> mouseUpDownXDistance_;
    int nextHorizontalPosition_ = 0;
    int position_ = 0;
};
