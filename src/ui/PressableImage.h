#pragma once

#include "ui/Image.h"

namespace ui {

// An image button: it wears the press feedback, and on_click runs on a completed click
// (press and release on it), after the feedback is back to normal.
class PressableImage : public Image {
  public:
    explicit PressableImage(std::string id = {});
    PressableImage(std::string id, BitmapPtr bitmap, std::string sourceName = {});
};

} // namespace ui
