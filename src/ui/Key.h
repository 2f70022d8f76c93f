#pragma once

namespace ui {

// The keys the game reacts to. The platform maps its own key codes onto these.
enum class Key {
    Other,
    Back, // the phone's Back key; Escape on a desktop
    Home,
    Menu,
    Search,
    Backspace,
    Delete,
    Enter,
    Left,
    Right,
    Up,
    Down,
    Undo, // Ctrl+Z on a keyboard
    Redo, // Ctrl+Shift+Z or Ctrl+Y
};

} // namespace ui
