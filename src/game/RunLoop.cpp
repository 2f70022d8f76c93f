#include "RunLoop.h"

#include "Game.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>

FrameStep::FrameStep(Game& game, platform::Window& window)
    : game_(game), window_(window), last_(Clock::now()) {}

void FrameStep::catchUp() {
    const auto now = Clock::now();
    game_.scheduler().advance(std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
}

FrameStep::Next FrameStep::step() {
    Next next;
    // The clock moves on to now before the events are handled: the loop may have rested up
    // to a second before an event woke it, and a delay or animation the event starts must
    // begin at the event, not at the turn before the rest (a second's wait that an event
    // starts after a long rest would otherwise be over almost at once).
    catchUp();

    platform::InputEvent event;
    while (next.open && window_.pollEvent(event))
        next.open = game_.handle(event);
    if (!next.open || game_.exited()) {
        next.open = false;
        return next;
    }

    game_.pollWork();

    const bool animating = game_.scheduler().animating();
    if (game_.stage().needsRedraw() || animating) {
        window_.drawFrame([this](ui::Renderer& renderer) { game_.draw(renderer); });
        next.drew = true;
    }
    if (game_.exited()) {
        next.open = false;
        return next;
    }

    if (auto due = game_.scheduler().nextDueMs())
        next.restMs = std::clamp(int(std::ceil(*due)), 0, kIdleMs);
    if (animating || game_.workPending()) next.restMs = std::min(next.restMs, kFrameMs);
    return next;
}

void runLoop(Game& game, platform::Window& window) {
    FrameStep frames(game, window);
    platform::InputEvent event;
    for (;;) {
        const FrameStep::Next next = frames.step();
        if (!next.open) return;
        if (!window.waitEvent(event, next.restMs)) continue;
        // The event ends a rest of up to a second: the clock catches up with it first.
        frames.catchUp();
        if (!game.handle(event)) return;
    }
}
