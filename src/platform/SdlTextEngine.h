#pragma once

#include "ui/TextEngine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// ui::TextEngine over SDL_ttf. Faces are registered by name and file; each (face, pixel size)
// is opened once and kept. A face that was never registered falls back to the first one
// registered, so a missing font shows text in another face rather than nothing.
class SdlTextEngine : public ui::TextEngine {
  public:
    SdlTextEngine();
    ~SdlTextEngine() override;
    SdlTextEngine(const SdlTextEngine&) = delete;
    SdlTextEngine& operator=(const SdlTextEngine&) = delete;

    // False when the file cannot be opened as a font; the face is then not registered.
    bool registerFace(const std::string& name, const std::string& path);
    // Registers every face of <dir>/fonts.json ({"Duzuv": "ComicNeue-Bold.otf", ...}, files
    // relative to dir). Returns how many were registered; a missing or malformed manifest
    // registers none.
    int loadFacesFromManifest(const std::string& dir);

    bool hasFace(std::string_view face) const override;
    float measure(std::string_view face, float size, std::string_view text) override;
    float lineHeight(std::string_view face, float size) override;
    ui::BitmapPtr render(std::string_view face, float size, std::string_view text,
                         uint32_t rgb) override;

  private:
    // An opened TTF_Font, kept opaque so this header needs no SDL_ttf.
    void* font(std::string_view face, float size);

    bool ready_ = false;
    std::vector<std::pair<std::string, std::string>> faces_; // name, file; first = fallback
    std::map<std::pair<std::string, int>, void*, std::less<>> fonts_;
};

} // namespace platform
