#pragma once

#include "ui/Key.h"
#include "ui/Renderer.h"
#include "ui/TextEngine.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

using Key = ui::Key;

// One input event, already in the game's logical coordinates (the window may be any size;
// the picture is scaled and letterboxed into it).
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel, // the press ends without a release: the mouse left the window
        Wheel,         // the mouse wheel turned over (x, y): wheelX steps right, wheelY away
        KeyDown,
        TextInput,  // text typed by the on-screen or hardware keyboard, UTF-8 in `text`
        Deactivate, // the app left the foreground (or the desktop window lost focus)
        Activate,   // the app came back (or the window regained focus)
        Quit,
    };
    Type type = Type::Quit;
    float x = 0;
    float y = 0;
    float wheelX = 0;
    float wheelY = 0;
    Key key = Key::Other;
    std::string text;
};

struct WindowOptions {
    int logicalWidth = 800;
    int logicalHeight = 480;
    bool headless = false; // dummy video and audio drivers, software renderer, no window
    std::string title = "Mimblet";
    // Device pixels per logical unit; 0 takes the window's own (its drawable size over its
    // size, 1 headless).
    float density = 0;
    std::string iconPath; // a PNG shown as the window's icon; empty or unreadable: none
};

// The window with its renderer and fonts. The game lays out at its fixed logical size and
// is drawn at the window's density.
class Window {
  public:
    virtual ~Window() = default;
    virtual ui::Renderer& renderer() = 0;
    virtual ui::TextEngine& text() = 0;
    // Starts a frame: clears to the application background (black).
    virtual void beginFrame() = 0;
    virtual void present() = 0;
    // A whole frame: begun, drawn by draw on the window's renderer, and presented. A window
    // may draw the calls its own way (leaving out what is hidden), with the same result.
    virtual void drawFrame(const std::function<void(ui::Renderer&)>& draw) {
        beginFrame();
        draw(renderer());
        present();
    }
    // Next event without waiting; false when there is none.
    virtual bool pollEvent(InputEvent& event) = 0;
    // Waits up to timeoutMs for an event; false on timeout. The idle loop rests here.
    virtual bool waitEvent(InputEvent& event, int timeoutMs) = 0;
    // What the screen shows now, in device pixels (a bitmap of the window's density).
    virtual ui::BitmapPtr readScreen() = 0;
    virtual float density() const = 0;
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
};

} // namespace platform
