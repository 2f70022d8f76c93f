/*
 * Builds an Image with the press feedback switched on, whichever of the two constructors is used.
 */
#include "ui/PressableImage.h"

namespace ui {

PressableImage::PressableImage(std::string id) : Image(std::move(id)) {
    setPressFeedback(true);
}

PressableImage::PressableImage(std::string id, BitmapPtr bitmap, std::string sourceName)
    : Image(std::move(id), std::move(bitmap), std::move(sourceName)) {
    setPressFeedback(true);
}

} // namespace ui
