#include "classes/SplashScreenClass.h"

#include "classes/Images.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <filesystem>

std::string SplashScreenClass::getImageName(int, int) {
    return "SplashScreenImage";
}

ui::BitmapPtr SplashScreenClass::load(platform::ImageCodec& codec, const std::string& assetDir) {
    // The picture decodes on the workers with the sheets, when the manifest names it.
    if (auto decoded = Images::picture(getImageName(0, 0)); decoded->width() > 0) return decoded;
    std::string path = assetDir + "pictures/" + getImageName(0, 0) + ".png";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        if (auto picture = codec.load(path)) return picture;
    }
    // A soft two-tone picture in the 5:3 shape of the game: a warm sky over a grass band.
    constexpr int w = 1000, h = 600;
    auto bitmap = std::make_shared<ui::Bitmap>(w, h, ui::Bitmap::Kind::Opaque, 0xFFF6D9B8);
    bitmap->fillRect({0, h * 3 / 4, w, h / 4}, 0xFF9CCB7A);
    return bitmap;
}

SplashScreenClass::Cover SplashScreenClass::cover(float iw, float ih, float w, float h) {
    if (iw <= 0 || ih <= 0) return {0, 0, w, h};
    float scale = std::max(w / iw, h / ih);
    float sw = iw * scale, sh = ih * scale;
    return {(w - sw) / 2, (h - sh) / 2, sw, sh};
}
