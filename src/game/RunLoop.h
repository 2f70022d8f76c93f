#pragma once

#include <chrono>

class Game;

namespace platform {
class Window;
}

// One turn of a played game's loop: the events waiting, the finished background work, the
// clock, and a frame drawn only when something changed or animates. The desktop loop rests
// in the window between turns; the browser calls step() once per browser frame and stops
// asking for frames while the answer says nothing moves.
class FrameStep {
  public:
    // A frame's worth of time, the wait while something animates or work is under way.
    static constexpr int kFrameMs = 16;
    // Without anything scheduled the loop still looks up once a second; an event wakes it
    // at once anyway.
    static constexpr int kIdleMs = 1000;

    struct Next {
        bool open = true; // false once the game exits or the window is closed
        // How long the loop may rest before the next turn, an event aside. kFrameMs or less
        // while something moves.
        int restMs = kIdleMs;
        bool drew = false; // whether this turn drew a frame
    };

    FrameStep(Game& game, platform::Window& window);
    Next step();
    // Moves the game's clock on to now. A turn does it before it hands the game its events;
    // whoever hands the game input outside a turn (the browser page's driver and keyboard)
    // does it first, so that what the input starts counts from the input.
    void catchUp();

  private:
    using Clock = std::chrono::steady_clock;
    Game& game_;
    platform::Window& window_;
    Clock::time_point last_;
};

// The loop of a played game on the desktop. It rests between events: it draws only when
// something changed or animates, then sleeps until the next input or the next due timer,
// waking every frame only while an animation runs or a transfer is under way. Returns when
// the game exits or the window is closed.
void runLoop(Game& game, platform::Window& window);
