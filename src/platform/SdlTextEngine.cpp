#include "platform/SdlTextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace platform {

namespace {

int pixelSize(float size) {
    return std::max(1, int(std::lround(size)));
}

TTF_Font* asFont(void* f) {
    return static_cast<TTF_Font*>(f);
}

} // namespace

SdlTextEngine::SdlTextEngine() {
    ready_ = TTF_Init() == 0;
}

SdlTextEngine::~SdlTextEngine() {
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(asFont(f));
    fonts_.clear();
    if (ready_) TTF_Quit();
}

bool SdlTextEngine::registerFace(const std::string& name, const std::string& path) {
    if (!ready_) return false;
    // Opening the file once proves it is a font; the opened size is kept for later use.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) return false;
    auto existing =
        std::find_if(faces_.begin(), faces_.end(), [&](const auto& f) { return f.first == name; });
    if (existing != faces_.end()) {
        // A face registered again with another file: the fonts opened from the old one go.
        existing->second = path;
        std::erase_if(fonts_, [&](auto& entry) {
            if (entry.first.first != name) return false;
            TTF_CloseFont(asFont(entry.second));
            return true;
        });
    } else {
        faces_.emplace_back(name, path);
    }
    fonts_[{name, 16}] = probe;
    return true;
}

int SdlTextEngine::loadFacesFromManifest(const std::string& dir) {
    std::ifstream in(dir + "/fonts.json");
    if (!in) return 0;
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object()) return 0;
    int registered = 0;
    for (const auto& [name, file] : manifest.items())
        if (file.is_string() && registerFace(name, dir + "/" + file.get<std::string>()))
            ++registered;
    return registered;
}

bool SdlTextEngine::hasFace(std::string_view face) const {
    return std::any_of(faces_.begin(), faces_.end(),
                       [&](const auto& f) { return f.first == face; });
}

void* SdlTextEngine::font(std::string_view face, float size) {
    if (faces_.empty()) return nullptr;
    auto it =
        std::find_if(faces_.begin(), faces_.end(), [&](const auto& f) { return f.first == face; });
    const auto& [name, path] = it != faces_.end() ? *it : faces_.front();
    const int px = pixelSize(size);
    auto found = fonts_.find(std::pair<std::string, int>{name, px});
    if (found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFont(path.c_str(), px);
    if (!opened) return nullptr;
    fonts_[{name, px}] = opened;
    return opened;
}

float SdlTextEngine::measure(std::string_view face, float size, std::string_view text) {
    TTF_Font* f = asFont(font(face, size));
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return float(w);
}

float SdlTextEngine::lineHeight(std::string_view face, float size) {
    TTF_Font* f = asFont(font(face, size));
    return f ? float(TTF_FontLineSkip(f)) : float(pixelSize(size));
}

ui::BitmapPtr SdlTextEngine::render(std::string_view face, float size, std::string_view text,
                                    uint32_t rgb) {
    TTF_Font* f = asFont(font(face, size));
    const int height = f ? TTF_FontHeight(f) : pixelSize(size);
    if (!f || text.empty()) return std::make_shared<ui::Bitmap>(0, height);
    const SDL_Color color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, std::string(text).c_str(), color);
    if (!surface) return std::make_shared<ui::Bitmap>(0, height);
    auto bitmap = std::make_shared<ui::Bitmap>(surface->w, surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGBA32, bitmap->mutableData(),
                      surface->w * 4);
    SDL_FreeSurface(surface);
    return bitmap;
}

} // namespace platform
