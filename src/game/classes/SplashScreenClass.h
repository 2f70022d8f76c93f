#pragma once

#include "ui/Bitmap.h"

#include <string>

namespace platform {
class ImageCodec;
}

// Picks the splash picture for the device. There is one picture for every screen size and
// density; it is always shown smoothed, scaled to cover the screen.
class SplashScreenClass {
  public:
    static std::string getImageName(int screenWidth, int screenHeight);

    // The picture from the asset folder, or, while the art is not there, a plain picture
    // made here so the game still starts with something on screen.
    [[nodiscard]] static ui::BitmapPtr load(platform::ImageCodec& codec,
                                            const std::string& assetDir);

    // Where a picture of iw x ih goes to cover a w x h screen keeping its proportions: the
    // overflow is centred and cropped by the screen edges.
    struct Cover {
        float x, y, w, h;
    };
    static Cover cover(float iw, float ih, float w, float h);
};
