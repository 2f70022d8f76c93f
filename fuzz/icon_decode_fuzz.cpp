// A more-games icon as the page takes it: the bytes of the reply decoded within the page's
// limits, then scaled down to the tile's icon size.

#include "moregames/GameTile.h"
#include "moregames/MoreToviGames.h"
#include "platform/PictureCodec.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::PictureCodec codec;
    const platform::DecodeLimits limits = MoreToviGames::iconDecodeLimits();
    ui::BitmapPtr picture = codec.decode(std::span<const uint8_t>(data, size), limits);
    if (picture) {
        // The limits hold whatever the header said.
        if (picture->width() <= 0 || picture->height() <= 0 || picture->width() > limits.maxWidth ||
            picture->height() > limits.maxHeight ||
            int64_t(picture->width()) * picture->height() > limits.maxPixels)
            std::abort();
    }
    // A picture that fits is shown as it is; a larger one becomes exactly icon-sized.
    const int side = int(GameTile::kIconSize);
    ui::BitmapPtr icon = GameTile::fitIcon(picture, side);
    if (picture) {
        const bool fits = picture->width() <= side && picture->height() <= side;
        if (fits ? icon != picture : (!icon || icon->width() != side || icon->height() != side))
            std::abort();
    }
    return 0;
}
