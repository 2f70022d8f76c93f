/*
 * Passes the function pointer through SDL's untyped user data, so the captureless lambda can call
 * it back.
 */
#include "platform/EventWatch.h"

#include <SDL2/SDL.h>

namespace platform {

void watchEvents(void (*wake)()) {
    SDL_AddEventWatch(
        [](void* data, SDL_Event*) {
            reinterpret_cast<void (*)()>(data)();
            return 1;
        },
        reinterpret_cast<void*>(wake));
}

} // namespace platform
