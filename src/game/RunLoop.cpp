#include "RunLoop.h"

#include "Game.h"
#include "platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int kFrameMs = 16;
// Without anything scheduled the loop still looks up once a second; an event wakes it at
// once anyway.
constexpr int kIdleMs = 1000;

} // namespace

void runLoop(Game& game, platform::Window& window) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    platform::InputEvent event;
    bool open = true;

    while (open && !game.exited()) {
        while (open && window.pollEvent(event)) open = game.handle(event);
        if (!open || game.exited()) break;

        game.pollWork();

        auto now = Clock::now();
        game.scheduler().advance(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;

        bool animating = game.scheduler().animating();
        if (game.stage().needsRedraw() || animating) {
            window.beginFrame();
            game.draw(window.renderer());
            window.present();
        }

        int timeout = kIdleMs;
        if (auto due = game.scheduler().nextDueMs())
            timeout = std::clamp(int(std::ceil(*due)), 0, kIdleMs);
        if (animating || game.workPending()) timeout = std::min(timeout, kFrameMs);
        if (window.waitEvent(event, timeout)) open = game.handle(event);
    }
}
