#pragma once

#include "ui/Geometry.h"
#include "ui/Key.h"

namespace ui {

class View;

// A pointer (mouse or one finger) event. It is delivered to the deepest view under the
// pointer, then bubbles up through its ancestors; `currentTarget` and `local` change at each
// step, `target` stays the view that was hit.
struct PointerEvent {
    Point stage;                   // where the pointer is, in stage coordinates
    Point local;                   // the same point in the coordinates of currentTarget
    View* target = nullptr;        // the deepest view that was hit (null when off every view)
    View* currentTarget = nullptr; // the view whose handler runs now
    bool propagationStopped = false;

    void stopPropagation() { propagationStopped = true; }
};

// A turn of the mouse wheel (or a two-finger swipe on a touchpad) over the view under the
// pointer. It goes to that view, then up through its ancestors until one of them scrolls.
struct WheelEvent {
    Point stage;  // where the pointer is, in stage coordinates
    float dx = 0; // steps to the right
    float dy = 0; // steps away from the user (the content moves down, as to the top)
    bool handled = false;
};

// A hardware key. A handler sets preventDefault to keep the platform from doing what it
// would otherwise do with the key (Back leaving the app, for example).
struct KeyEvent {
    Key key = Key::Other;
    bool preventDefault = false;
};

} // namespace ui
