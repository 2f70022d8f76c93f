#pragma once

#include "ui/TextEngine.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

// ui::TextEngine over SDL_ttf, with the help of fontconfig, FriBidi and ICU, so every script
// and emoji a player types shows. Faces are registered by name and file; a face that was
// never registered falls back to the first one registered, so a missing font shows text in
// another face rather than nothing.
//
// A line is cut into runs: by grapheme cluster, each takes the named face when it has every
// character of the cluster, else the first Noto face that fontconfig finds with them all
// (opened only when a text needs it: the CJK face is large). Runs are also cut where the
// script or the direction changes; right-to-left runs are put in visual order, and SDL_ttf
// shapes each run with HarfBuzz in its script and direction. Colour emoji come from a bitmap
// face of one fixed size and are scaled to the text's size. A line of the named face's own
// letters is one run, drawn exactly as SDL_ttf draws it alone. In the browser build a cluster
// the game's faces lack is drawn and measured by the browser's canvas text instead.
class SdlTextEngine : public ui::TextEngine {
  public:
    SdlTextEngine();
    ~SdlTextEngine() override;
    SdlTextEngine(const SdlTextEngine&) = delete;
    SdlTextEngine& operator=(const SdlTextEngine&) = delete;

    // False when the file cannot be opened as a font; the face is then not registered.
    [[nodiscard]] bool registerFace(const std::string& name, const std::string& path);
    // Registers every face of <dir>/fonts.json ({"Duzuv": "ComicNeue-Bold.otf", ...}, files
    // relative to dir). Returns how many were registered; a missing or malformed manifest
    // registers none.
    [[nodiscard]] int loadFacesFromManifest(const std::string& dir);
    // Whether characters a face lacks are looked for in other faces (on by default). Off,
    // they show as the face's own missing-glyph box.
    void setFallback(bool on) { fallback_ = on; }

    bool hasFace(std::string_view face) const override;
    float measure(std::string_view face, float size, std::string_view text) override;
    float lineHeight(std::string_view face, float size) override;
    ui::BitmapPtr render(std::string_view face, float size, std::string_view text,
                         uint32_t rgb) override;
    ui::RenderedLine renderLine(std::string_view face, float size, std::string_view text,
                                uint32_t rgb, float scale = 1,
                                ui::TextDirection paragraph = ui::TextDirection::Auto) override;
    ui::TextDirection direction(std::string_view paragraph) override;
    float caretX(std::string_view face, float size, std::string_view line, std::size_t offset,
                 ui::TextDirection paragraph = ui::TextDirection::Auto) override;
    void breaks(std::string_view text, std::vector<ui::TextBreak>& out) override;

    // The files of the fallback faces open now.
    std::vector<std::string> openedFallbacks() const;
    // How many sizes of a font file are open now.
    std::size_t openSizes(std::string_view file) const;

  private:
    struct Face {
        std::string path;
        int index = 0;       // face in a collection file
        bool bitmap = false; // one fixed size (colour emoji), scaled when drawn
        float ppem = 0;      // that size
        bool bold = false;   // a fallback for it is bold too
        bool page = false;   // drawn by the browser's own text drawing, not by a font file
    };
    struct Run;
    struct Piece;
    struct Shaped;
    struct Emoji {
        ui::BitmapPtr bitmap; // at the text's size
        int ascent = 0;
    };

    const Face* namedFace(std::string_view face) const;
    // An opened TTF_Font, kept opaque so this header needs no SDL_ttf.
    void* font(const Face& face, int px);
    // The fallback for the characters of one cluster, or null; lang guides the choice
    // between Japanese and Chinese forms of the same ideographs.
    const Face* fallbackFor(const std::u32string& chars, const std::string& lang, bool bold);
    std::vector<Run> itemize(const Face& primary, int px, std::string_view text,
                             ui::TextDirection paragraph);
    Shaped shape(const Face& primary, float size, std::string_view text, float scale,
                 ui::TextDirection paragraph = ui::TextDirection::Auto);
    // One emoji cluster drawn in its face and scaled to px, made once and kept.
    const Emoji* scaledEmoji(const Piece& piece, int px);

    bool ready_ = false;
    bool fallback_ = true;
    std::vector<std::pair<std::string, Face>> faces_;          // name, file; first = fallback
    std::map<std::tuple<std::string, int, int>, void*> fonts_; // file, index, px
    std::map<std::tuple<std::string, int, int>, uint64_t> lastUse_;
    uint64_t uses_ = 0;
    std::vector<std::unique_ptr<Face>> fallbacks_;
    std::map<std::tuple<std::u32string, std::string, bool>, const Face*> fallbackFor_;
    std::map<std::tuple<const Face*, int, std::string>, Emoji> emoji_;
    void* fontconfig_ = nullptr;
    void* graphemes_ = nullptr; // ICU break iterators, opened once
    void* lines_ = nullptr;
};

} // namespace platform
