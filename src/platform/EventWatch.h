#pragma once

namespace platform {

// Calls wake, on the main thread, whenever the window system queues an input event, before
// the game reads it. A page that stopped asking for frames while nothing moved starts again.
void watchEvents(void (*wake)());

} // namespace platform
