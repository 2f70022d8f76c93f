/*
 * Starts from the current look and takes over, part by part, what one step changed; the bubble
 * counts as one part.
 */
#include "classes/Look.h"

Look Look::replayed(const Look& current, const Look& from, const Look& to) {
    Look out = current;
    for (std::size_t i = 0; i < kLayers; ++i)
        if (from.items[i] != to.items[i]) out.items[i] = to.items[i];
    if (from.fur != to.fur) out.fur = to.fur;
    if (from.background != to.background) out.background = to.background;
    if (from.bubble != to.bubble) out.bubble = to.bubble;
    return out;
}
