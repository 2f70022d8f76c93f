#pragma once

class Game;

namespace platform {
class Window;
}

// The loop of a played game. It rests between events: it draws only when something changed
// or animates, then sleeps until the next input or the next due timer, waking every frame
// only while an animation runs or a transfer is under way. Returns when the game exits or
// the window is closed.
void runLoop(Game& game, platform::Window& window);
