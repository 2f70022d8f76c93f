#include "platform/SdlTextEngine.h"

#include "platform/AssetFile.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <nlohmann/json.hpp>

// The desktop finds fallback faces through fontconfig, orders right-to-left runs with
// FriBidi and breaks text by ICU's rules. The browser build has none of the three: there a
// cluster the game's faces lack is drawn by the browser's own text drawing, which picks its
// own fallback fonts (colour emoji included) and orders the letters of the run it draws.
#ifndef __EMSCRIPTEN__
#define MIMBLET_TEXT_SERVICES 1
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#else
#define MIMBLET_TEXT_SERVICES 0
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
// One canvas, made once, draws and measures every run the page draws. Its 2D context is
// asked for again after each resize, which resets the context's state (the font included).
EM_JS(double, measureInPage, (const char* text, int px, int bold), {
    if (!Module.mimbletTextCanvas)
        Module.mimbletTextCanvas = globalThis.OffscreenCanvas ? new OffscreenCanvas(1, 1)
                                                              : document.createElement('canvas');
    const g = Module.mimbletTextCanvas.getContext('2d', {willReadFrequently : true});
    g.font = (bold ? 'bold ' : '') + px + 'px sans-serif';
    return g.measureText(UTF8ToString(text)).width;
});

// Draws text with its baseline at row `baseline` of a w by h box and copies the box's
// straight RGBA pixels to out.
EM_JS(void, drawInPage,
      (const char* text, int px, int bold, int rgb, int rtl, unsigned char* out, int w, int h,
       int baseline),
      {
          if (!Module.mimbletTextCanvas)
              Module.mimbletTextCanvas = globalThis.OffscreenCanvas
                                             ? new OffscreenCanvas(1, 1)
                                             : document.createElement('canvas');
          const c = Module.mimbletTextCanvas;
          c.width = w;
          c.height = h;
          const g = c.getContext('2d', {willReadFrequently : true});
          g.clearRect(0, 0, w, h);
          g.font = (bold ? 'bold ' : '') + px + 'px sans-serif';
          g.direction = rtl ? 'rtl' : 'ltr';
          g.textAlign = 'left';
          g.textBaseline = 'alphabetic';
          g.fillStyle =
              'rgb(' + ((rgb >> 16) & 255) + ',' + ((rgb >> 8) & 255) + ',' + (rgb & 255) + ')';
          g.fillText(UTF8ToString(text), 0, baseline);
          HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
      });
#endif

namespace platform {

namespace {

constexpr std::size_t kSizesPerFallback = 4;

int pixelSize(float size) {
    return std::max(1, int(std::lround(size)));
}

TTF_Font* asFont(void* f) {
    return static_cast<TTF_Font*>(f);
}

// One character of a line: its code point and the byte where it starts.
struct Char {
    char32_t cp;
    std::size_t at;
};

// UTF-8 to code points; a malformed byte stands for U+FFFD, one byte long.
std::vector<Char> decode(std::string_view s) {
    std::vector<Char> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n > 0 && i + std::size_t(n) <= s.size();
        for (int k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back({0xFFFD, i});
            ++i;
            continue;
        }
        out.push_back({cp, i});
        i += std::size_t(n);
    }
    return out;
}

// Characters that change how their neighbours look but draw nothing themselves: a face
// need not have them to draw a cluster.
bool drawsNothing(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// A cluster meant to show as a colour emoji: pictographs of the emoji planes, or any
// character asked to (variation selector 16, keycaps).
bool isEmoji(const std::u32string& cluster) {
    for (char32_t c : cluster)
        if (c == 0xFE0F || c == 0x20E3 || (c >= 0x1F000 && c <= 0x1FAFF)) return true;
    return false;
}

bool isRightToLeftLetter(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

bool isKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

// Straight-alpha "over" of src onto dst at (dx, dy).
void blend(ui::Bitmap& dst, const ui::Bitmap& src, int dx, int dy) {
    uint8_t* d = dst.mutableData();
    const uint8_t* s = src.data();
    const int x0 = std::max(0, -dx), x1 = std::min(src.width(), dst.width() - dx);
    for (int y = std::max(0, -dy); y < src.height() && y + dy < dst.height(); ++y) {
        const uint8_t* p = s + 4 * (std::size_t(y) * std::size_t(src.width()) + std::size_t(x0));
        uint8_t* q =
            d + 4 * (std::size_t(y + dy) * std::size_t(dst.width()) + std::size_t(x0 + dx));
        for (int x = x0; x < x1; ++x, p += 4, q += 4) {
            const unsigned sa = p[3];
            if (sa == 0) continue;
            const unsigned da = q[3];
            if (sa == 255 || da == 0) {
                std::copy(p, p + 4, q);
                continue;
            }
            // In units of 1/65025: the source's weight and the destination's.
            const unsigned ws = sa * 255, wd = da * (255 - sa);
            const unsigned wo = ws + wd;
            for (int k = 0; k < 3; ++k)
                q[k] = uint8_t((p[k] * ws + q[k] * wd + wo / 2) / wo);
            q[3] = uint8_t((wo + 127) / 255);
        }
    }
}

// An area-averaged downscale (or a bilinear upscale) of a straight-alpha bitmap, averaging
// colours by their alpha so the transparent rim stays clean.
ui::BitmapPtr resample(const ui::Bitmap& src, int w, int h) {
    auto out = std::make_shared<ui::Bitmap>(std::max(1, w), std::max(1, h));
    const float sx = float(src.width()) / float(out->width());
    const float sy = float(src.height()) / float(out->height());
    const uint8_t* s = src.data();
    uint8_t* d = out->mutableData();
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            const float x0 = float(x) * sx, x1 = std::max(x0 + 1.f, float(x + 1) * sx);
            const float y0 = float(y) * sy, y1 = std::max(y0 + 1.f, float(y + 1) * sy);
            float acc[4] = {0, 0, 0, 0}, weight = 0;
            for (int yy = int(y0); yy < int(std::ceil(y1)) && yy < src.height(); ++yy)
                for (int xx = int(x0); xx < int(std::ceil(x1)) && xx < src.width(); ++xx) {
                    const float wx = std::min(x1, float(xx + 1)) - std::max(x0, float(xx));
                    const float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
                    const float wgt = std::max(0.f, wx) * std::max(0.f, wy);
                    const uint8_t* p =
                        s + 4 * (std::size_t(yy) * std::size_t(src.width()) + std::size_t(xx));
                    const float a = p[3] * wgt;
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                    weight += wgt;
                }
            uint8_t* q = d + 4 * (std::size_t(y) * std::size_t(out->width()) + std::size_t(x));
            if (acc[3] > 0)
                for (int k = 0; k < 3; ++k)
                    q[k] = uint8_t(std::clamp(acc[k] / acc[3], 0.f, 255.f));
            q[3] = uint8_t(std::clamp(weight > 0 ? acc[3] / weight : 0.f, 0.f, 255.f));
        }
    return out;
}

ui::BitmapPtr fromSurface(SDL_Surface* surface) {
    auto bitmap = std::make_shared<ui::Bitmap>(surface->w, surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGBA32, bitmap->mutableData(),
                      surface->w * 4);
    return bitmap;
}

// The row of a run's surface where SDL_ttf put the baseline. A surface grows past the face's
// height where glyphs reach beyond its ascent or descent, and the baseline moves down by
// what grew above: that part is found from the characters' own extents. Marks the shaper
// stacks reach further than the characters alone; what the surface has beyond the estimate
// is taken to be above, where marks stack.
int baselineIn(TTF_Font* font, std::string_view text, int surfaceHeight) {
    const int ascent = TTF_FontAscent(font), height = TTF_FontHeight(font);
    if (surfaceHeight <= height) return ascent;
    int top = 0, bottom = height; // rows from the top of the face's own box
    for (Char c : decode(text)) {
        int miny = 0, maxy = 0;
        if (TTF_GlyphMetrics32(font, Uint32(c.cp), nullptr, nullptr, &miny, &maxy, nullptr) != 0)
            continue;
        top = std::min(top, ascent - maxy);
        bottom = std::max(bottom, ascent - miny);
    }
    const int above =
        std::clamp(-top + std::max(0, surfaceHeight - (bottom - top)), 0, surfaceHeight - height);
    return ascent + above;
}

bool isBold(TTF_Font* font) {
    const char* style = TTF_FontFaceStyleName(font);
    return style && std::string_view(style).find("Bold") != std::string_view::npos;
}

// The size in pixels of the first fixed strike of a bitmap face (109 for the colour emoji).
float strikeSize(const std::string& path, int index) {
    float ppem = 0;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return ppem;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) == 0) {
        if (face->num_fixed_sizes > 0) ppem = float(face->available_sizes[0].y_ppem) / 64.f;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ppem;
}

} // namespace

// A stretch of a line in one face, one script and one direction.
struct SdlTextEngine::Run {
    std::size_t begin, end; // bytes of the line
    const Face* face;
    int level; // odd: right to left
    hb_script_t script;
};

// One run, opened in its font and measured.
struct SdlTextEngine::Piece {
    TTF_Font* font;
    const Face* face;
    std::string text;
    float factor; // drawn pixels per pixel of the font (bitmap faces only differ from 1)
    float width;
    TTF_Direction direction;
    std::string script; // ISO 15924
    // An opened font is shared by runs of every direction and script: set its own before
    // each use.
    void prepare() const {
        TTF_SetFontDirection(font, direction);
        TTF_SetFontScriptName(font, script.c_str());
    }
};

// A line cut into runs in visual order.
struct SdlTextEngine::Shaped {
    std::vector<Piece> pieces;
    float width = 0;
    TTF_Font* primary = nullptr;
};

SdlTextEngine::SdlTextEngine() {
    ready_ = TTF_Init() == 0;
}

SdlTextEngine::~SdlTextEngine() {
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(asFont(f));
    fonts_.clear();
#if MIMBLET_TEXT_SERVICES
    if (graphemes_) ubrk_close(static_cast<UBreakIterator*>(graphemes_));
    if (lines_) ubrk_close(static_cast<UBreakIterator*>(lines_));
    if (fontconfig_) FcConfigDestroy(static_cast<FcConfig*>(fontconfig_));
#endif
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
        existing->second = Face{path, 0, false, 0, isBold(probe)};
    } else {
        faces_.emplace_back(name, Face{path, 0, false, 0, isBold(probe)});
    }
    auto& slot = fonts_[{path, 0, 16}];
    if (slot) TTF_CloseFont(asFont(slot));
    slot = probe;
    return true;
}

int SdlTextEngine::loadFacesFromManifest(const std::string& dir) {
    const auto text = readAssetText(dir + "/fonts.json");
    if (!text) return 0;
    const nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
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

std::vector<std::string> SdlTextEngine::openedFallbacks() const {
    std::vector<std::string> files;
    for (const auto& [key, f] : fonts_)
        for (const auto& fb : fallbacks_)
            if (fb->path == std::get<0>(key) && fb->index == std::get<1>(key) &&
                std::find(files.begin(), files.end(), fb->path) == files.end())
                files.push_back(fb->path);
    return files;
}

std::size_t SdlTextEngine::openSizes(std::string_view file) const {
    return std::size_t(std::count_if(fonts_.begin(), fonts_.end(),
                                     [&](const auto& f) { return std::get<0>(f.first) == file; }));
}

const SdlTextEngine::Face* SdlTextEngine::namedFace(std::string_view face) const {
    if (faces_.empty()) return nullptr;
    auto it =
        std::find_if(faces_.begin(), faces_.end(), [&](const auto& f) { return f.first == face; });
    return &(it != faces_.end() ? *it : faces_.front()).second;
}

void* SdlTextEngine::font(const Face& face, int px) {
    // A bitmap face has one size: SDL_ttf takes the number as the index of the strike.
    const int key = face.bitmap ? 0 : px;
    const auto id = std::make_tuple(face.path, face.index, key);
    auto found = fonts_.find(id);
    if (found != fonts_.end()) {
        lastUse_[id] = ++uses_;
        return found->second;
    }
    // Each size of a fallback face is a face of its own in memory (nearly 3 MB for the CJK
    // one): only the sizes used last are kept open. No line needs two sizes of one face, so
    // none of the line being drawn is closed.
    const bool fallback = std::any_of(fallbacks_.begin(), fallbacks_.end(),
                                      [&](const auto& f) { return f.get() == &face; });
    if (fallback) {
        std::vector<std::tuple<std::string, int, int>> sizes;
        for (const auto& [k, f] : fonts_)
            if (std::get<0>(k) == face.path && std::get<1>(k) == face.index) sizes.push_back(k);
        if (sizes.size() >= kSizesPerFallback) {
            const auto oldest =
                *std::min_element(sizes.begin(), sizes.end(),
                                  [&](auto& a, auto& b) { return lastUse_[a] < lastUse_[b]; });
            TTF_CloseFont(asFont(fonts_[oldest]));
            fonts_.erase(oldest);
            lastUse_.erase(oldest);
        }
    }
    TTF_Font* opened = TTF_OpenFontIndex(face.path.c_str(), key, face.index);
    if (!opened) return nullptr;
    fonts_[id] = opened;
    lastUse_[id] = ++uses_;
    return opened;
}

const SdlTextEngine::Face* SdlTextEngine::fallbackFor(const std::u32string& chars,
                                                      const std::string& lang, bool bold) {
    const auto key = std::make_tuple(chars, lang, bold);
    if (auto it = fallbackFor_.find(key); it != fallbackFor_.end()) return it->second;
    const Face* chosen = nullptr;
#if MIMBLET_TEXT_SERVICES
    if (!fontconfig_) fontconfig_ = FcInitLoadConfigAndFonts();
    auto* config = static_cast<FcConfig*>(fontconfig_);
    if (config) {
        const bool emoji = isEmoji(chars);
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        for (char32_t c : chars)
            FcCharSetAddChar(wanted, FcChar32(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(emoji ? "emoji" : "sans-serif"));
        if (!lang.empty())
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
        // A bold face's letters in other scripts are bold too.
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
        // The shipped fallbacks are Debian's Noto faces: the sans faces first (and the
        // colour emoji), any other Noto face after.
        for (int pass = 0; set && pass < 2 && !chosen; ++pass)
            for (int i = 0; i < set->nfont && !chosen; ++i) {
                FcPattern* f = set->fonts[i];
                FcChar8* family = nullptr;
                FcChar8* file = nullptr;
                FcCharSet* has = nullptr;
                if (FcPatternGetString(f, FC_FAMILY, 0, &family) != FcResultMatch ||
                    FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch ||
                    FcPatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch)
                    continue;
                const std::string name(reinterpret_cast<const char*>(family));
                const bool sans =
                    (name.rfind("Noto Sans", 0) == 0 && name.find("Mono") == std::string::npos) ||
                    name == "Noto Color Emoji";
                if (name.rfind("Noto", 0) != 0 || (pass == 0 && !sans)) continue;
                if (!std::all_of(chars.begin(), chars.end(),
                                 [&](char32_t c) { return FcCharSetHasChar(has, FcChar32(c)); }))
                    continue;
                int index = 0;
                FcPatternGetInteger(f, FC_INDEX, 0, &index);
                FcBool color = FcFalse;
                FcPatternGetBool(f, FC_COLOR, 0, &color);
                const std::string path(reinterpret_cast<const char*>(file));
                auto same = std::find_if(fallbacks_.begin(), fallbacks_.end(), [&](auto& fb) {
                    return fb->path == path && fb->index == index;
                });
                if (same == fallbacks_.end()) {
                    Face face{path, index, color == FcTrue};
                    if (face.bitmap) face.ppem = strikeSize(path, index);
                    fallbacks_.push_back(std::make_unique<Face>(face));
                    same = fallbacks_.end() - 1;
                }
                chosen = same->get();
            }
        if (set) FcFontSetDestroy(set);
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
    }
#else
    // The browser has a font for nearly every letter: the page draws what the game's faces lack.
    (void)lang;
    auto same = std::find_if(fallbacks_.begin(), fallbacks_.end(),
                             [&](auto& fb) { return fb->page && fb->bold == bold; });
    if (same == fallbacks_.end()) {
        Face face;
        face.bold = bold;
        face.page = true;
        fallbacks_.push_back(std::make_unique<Face>(face));
        same = fallbacks_.end() - 1;
    }
    chosen = same->get();
#endif
    fallbackFor_[key] = chosen;
    return chosen;
}

std::vector<SdlTextEngine::Run> SdlTextEngine::itemize(const Face& primary, int px,
                                                       std::string_view text,
                                                       ui::TextDirection paragraph) {
    std::vector<Run> runs;
    const std::vector<Char> chars = decode(text);
    if (chars.empty()) return runs;
    TTF_Font* base = asFont(font(primary, px));
    if (!base) return runs;

    // Direction: only lines with right-to-left letters, or of a right-to-left paragraph,
    // need the bidi algorithm.
    std::vector<int> levels(chars.size(), 0);
#if MIMBLET_TEXT_SERVICES
    if (paragraph == ui::TextDirection::RightToLeft ||
        std::any_of(chars.begin(), chars.end(), [](Char c) { return isRightToLeftLetter(c.cp); })) {
        std::vector<FriBidiChar> cps;
        for (Char c : chars)
            cps.push_back(FriBidiChar(c.cp));
        const auto n = FriBidiStrIndex(cps.size());
        std::vector<FriBidiCharType> types(cps.size());
        std::vector<FriBidiBracketType> brackets(cps.size());
        std::vector<FriBidiLevel> embedding(cps.size());
        fribidi_get_bidi_types(cps.data(), n, types.data());
        fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
        FriBidiParType direction = paragraph == ui::TextDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                                   : paragraph == ui::TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                                 : FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                                embedding.data()) > 0)
            for (std::size_t i = 0; i < cps.size(); ++i)
                levels[i] = embedding[i];
    }
#endif

    // Script: characters common to all scripts (spaces, digits, marks) take their
    // neighbour's, so they do not cut a run.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(chars.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        hb_script_t s = hb_unicode_script(unicode, hb_codepoint_t(chars[i].cp));
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = last;
        scripts[i] = s;
        if (s != HB_SCRIPT_INVALID) last = s;
    }
    hb_script_t next = HB_SCRIPT_LATIN;
    for (std::size_t i = chars.size(); i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_INVALID) scripts[i] = next;
        next = scripts[i];
    }
    // Han shared by Japanese and Chinese: kana anywhere in the line make it Japanese.
    const bool japanese =
        std::any_of(chars.begin(), chars.end(), [](Char c) { return isKana(c.cp); });

    // Grapheme clusters, each drawn whole in one face.
    std::vector<std::size_t> bounds;
#if MIMBLET_TEXT_SERVICES
    if (!graphemes_) {
        UErrorCode status = U_ZERO_ERROR;
        graphemes_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) graphemes_ = nullptr;
    }
    if (auto* it = static_cast<UBreakIterator*>(graphemes_)) {
        UErrorCode status = U_ZERO_ERROR;
        UText* ut = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
        ubrk_setUText(it, ut, &status);
        for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it))
            bounds.push_back(std::size_t(b));
        utext_close(ut);
    }
#endif
    if (bounds.size() < 2) {
        bounds.clear();
        for (Char c : chars)
            bounds.push_back(c.at);
        bounds.push_back(text.size());
    }

    std::size_t ci = 0; // index into chars
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::size_t from = bounds[k], to = bounds[k + 1];
        const std::size_t first = ci;
        std::u32string needed;
        bool missing = false;
        while (ci < chars.size() && chars[ci].at < to) {
            const char32_t c = chars[ci].cp;
            if (!drawsNothing(c)) {
                needed += c;
                if (!TTF_GlyphIsProvided32(base, Uint32(c))) missing = true;
            }
            ++ci;
        }
        if (first >= chars.size()) break;
        const Face* face = &primary;
        if (missing && fallback_) {
            const std::string lang =
                scripts[first] == HB_SCRIPT_HAN ? (japanese ? "ja" : "zh-cn") : "";
            if (const Face* fb = fallbackFor(needed, lang, primary.bold)) face = fb;
        }
        // A cluster the game's face could draw still joins an emoji's run when it is
        // nothing but a joiner or selector.
        if (needed.empty() && !runs.empty()) face = runs.back().face;
        const int level = levels[first];
        const hb_script_t script = scripts[first];
        // Emoji are kept one cluster a run: each is drawn once at its size and kept.
        if (!runs.empty() && runs.back().face == face && !face->bitmap &&
            runs.back().level == level && runs.back().script == script && runs.back().end == from) {
            runs.back().end = to;
        } else {
            runs.push_back({from, to, face, level, script});
        }
    }

    // Visual order: from the highest level down to the lowest odd one, every stretch of
    // runs at that level or above is reversed.
    int highest = 0, lowestOdd = 127;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level)
                ++j;
            std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(j));
            i = j;
        }
    return runs;
}

SdlTextEngine::Shaped SdlTextEngine::shape(const Face& primary, float size, std::string_view text,
                                           float scale, ui::TextDirection paragraph) {
    Shaped shaped;
    const int px = pixelSize(size * scale);
    shaped.primary = asFont(font(primary, px));
    if (!shaped.primary || text.empty()) return shaped;
    for (const Run& run : itemize(primary, px, text, paragraph)) {
#ifdef __EMSCRIPTEN__
        if (run.face->page) {
            Piece piece{shaped.primary,
                        run.face,
                        std::string(text.substr(run.begin, run.end - run.begin)),
                        1,
                        0,
                        run.level % 2 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR,
                        {}};
            piece.width = float(measureInPage(piece.text.c_str(), px, run.face->bold));
            shaped.width += piece.width;
            shaped.pieces.push_back(std::move(piece));
            continue;
        }
#endif
        TTF_Font* f = asFont(font(*run.face, px));
        if (!f) continue;
        char tag[5] = {};
        hb_tag_to_string(hb_script_to_iso15924_tag(run.script), tag);
        Piece piece{f,  run.face, std::string(text.substr(run.begin, run.end - run.begin)),
                    1,  0,        run.level % 2 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR,
                    tag};
        piece.prepare();
        if (run.face->bitmap) piece.factor = float(px) / std::max(1.f, run.face->ppem);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, piece.text.c_str(), &w, &h) != 0) continue;
        piece.width = float(w) * piece.factor;
        shaped.width += piece.width;
        shaped.pieces.push_back(std::move(piece));
    }
    return shaped;
}

float SdlTextEngine::measure(std::string_view face, float size, std::string_view text) {
    const Face* f = namedFace(face);
    if (!f || text.empty()) return 0;
    return shape(*f, size, text, 1).width;
}

float SdlTextEngine::lineHeight(std::string_view face, float size) {
    const Face* named = namedFace(face);
    TTF_Font* f = named ? asFont(font(*named, pixelSize(size))) : nullptr;
    return f ? float(TTF_FontLineSkip(f)) : float(pixelSize(size));
}

const SdlTextEngine::Emoji* SdlTextEngine::scaledEmoji(const Piece& piece, int px) {
    const auto key = std::make_tuple(piece.face, px, piece.text);
    if (auto it = emoji_.find(key); it != emoji_.end()) return &it->second;
    piece.prepare();
    // The colour is the emoji's own; the one asked for is not used.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{0, 0, 0, 255});
    if (!surface) return nullptr;
    const ui::BitmapPtr full = fromSurface(surface);
    SDL_FreeSurface(surface);
    // A player types a handful of emoji over and over: a few hundred are kept.
    if (emoji_.size() >= 256) emoji_.clear();
    Emoji& e = emoji_[key];
    e.bitmap = resample(*full, int(std::lround(float(full->width()) * piece.factor)),
                        int(std::lround(float(full->height()) * piece.factor)));
    e.ascent =
        int(std::lround(float(baselineIn(piece.font, piece.text, full->height())) * piece.factor));
    return &e;
}

ui::BitmapPtr SdlTextEngine::render(std::string_view face, float size, std::string_view text,
                                    uint32_t rgb) {
    return renderLine(face, size, text, rgb, 1).bitmap;
}

float SdlTextEngine::caretX(std::string_view face, float size, std::string_view line,
                            std::size_t offset, ui::TextDirection paragraph) {
    const Face* named = namedFace(face);
    if (!named || line.empty()) return 0;
    const int px = pixelSize(size);
    offset = std::min(offset, line.size());
    const std::vector<Run> runs = itemize(*named, px, line, paragraph);
    const Shaped shaped = shape(*named, size, line, 1, paragraph);
    if (runs.size() != shaped.pieces.size()) return measure(face, size, line.substr(0, offset));
    // At the end of the line the caret follows its last letter: the end of the run that holds
    // it, on the run's own side.
    const bool atEnd = offset == line.size();
    float pen = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        const bool inside =
            atEnd ? run.end == line.size() : run.begin <= offset && offset < run.end;
        if (!inside) {
            pen += shaped.pieces[i].width;
            continue;
        }
        const float before = measure(face, size, line.substr(run.begin, offset - run.begin));
        return run.level % 2 ? pen + shaped.pieces[i].width - before : pen + before;
    }
    return shaped.width;
}

ui::TextDirection SdlTextEngine::direction(std::string_view paragraph) {
    // The first letter with a direction decides; a paragraph without one reads left to right.
    // Only its start is looked at: an endless text costs no more than a line.
#if MIMBLET_TEXT_SERVICES
    const std::vector<Char> chars = decode(paragraph.substr(0, 4096));
    for (Char c : chars) {
        const FriBidiCharType type = fribidi_get_bidi_type(FriBidiChar(c.cp));
        if (FRIBIDI_IS_LETTER(type) && FRIBIDI_IS_STRONG(type))
            return FRIBIDI_IS_RTL(type) ? ui::TextDirection::RightToLeft
                                        : ui::TextDirection::LeftToRight;
    }
#else
    (void)paragraph;
#endif
    return ui::TextDirection::LeftToRight;
}

ui::RenderedLine SdlTextEngine::renderLine(std::string_view face, float size, std::string_view text,
                                           uint32_t rgb, float scale, ui::TextDirection paragraph) {
    scale = scale > 0 ? scale : 1;
    const Face* named = namedFace(face);
    const Shaped shaped = named ? shape(*named, size, text, scale, paragraph) : Shaped{};
    const int height = shaped.primary ? TTF_FontHeight(shaped.primary) : pixelSize(size * scale);
    ui::RenderedLine line{std::make_shared<ui::Bitmap>(0, height), 0, 0, scale};
    // The bitmap says how many of its pixels make a logical unit, as every picture drawn
    // for a dense screen does.
    line.bitmap->setDensity(scale);
    if (shaped.pieces.empty()) return line;
    const SDL_Color color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    const int ascent = TTF_FontAscent(shaped.primary);

    struct Placed {
        ui::BitmapPtr bitmap;
        int x, y;
    };
    std::vector<Placed> placed;
    float pen = 0;
    int top = 0, bottom = height, right = 0;
    for (const auto& piece : shaped.pieces) {
        ui::BitmapPtr bitmap;
        int runAscent = 0;
#ifdef __EMSCRIPTEN__
        if (piece.face->page) {
            // The box is the face's own with room around it for taller letters and for ink
            // past the advance; rows it leaves empty are dropped below.
            const int px = pixelSize(size * scale), margin = std::max(1, px / 4);
            bitmap = std::make_shared<ui::Bitmap>(int(std::ceil(piece.width)) + 2 * margin,
                                                  height + 2 * margin);
            runAscent = ascent + margin;
            drawInPage(piece.text.c_str(), px, piece.face->bold, int(rgb & 0xFFFFFF),
                       piece.direction == TTF_DIRECTION_RTL, bitmap->mutableData(), bitmap->width(),
                       bitmap->height(), runAscent);
        } else
#endif
            if (piece.face->bitmap) {
            const Emoji* emoji = scaledEmoji(piece, pixelSize(size * scale));
            if (!emoji) continue;
            bitmap = emoji->bitmap;
            runAscent = emoji->ascent;
        } else {
            piece.prepare();
            SDL_Surface* surface = TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), color);
            if (!surface) continue;
            bitmap = fromSurface(surface);
            SDL_FreeSurface(surface);
            runAscent = baselineIn(piece.font, piece.text, bitmap->height());
        }
        const Placed p{bitmap, int(std::lround(pen)), ascent - runAscent};
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y + bitmap->height());
        right = std::max(right, p.x + bitmap->width());
        placed.push_back(p);
        pen += piece.width;
    }
    if (placed.empty()) return line;
    // A line of one face, drawn as SDL_ttf draws it alone.
    if (placed.size() == 1 && placed[0].y == 0 && placed[0].bitmap->height() == height) {
        line.bitmap = placed[0].bitmap;
        line.bitmap->setDensity(scale);
        return line;
    }
    auto composed = std::make_shared<ui::Bitmap>(right, bottom - top);
    for (const Placed& p : placed)
        blend(*composed, *p.bitmap, p.x, p.y - top);
    // Rows outside the face's own box that hold no ink are dropped.
    auto clearRow = [&](int y) {
        for (int x = 0; x < composed->width(); ++x)
            if (composed->getPixel32(x, y) >> 24) return false;
        return true;
    };
    int first = 0, last = composed->height();
    while (first < -top && clearRow(first))
        ++first;
    while (last > -top + height && clearRow(last - 1))
        --last;
    if (first > 0 || last < composed->height()) {
        auto cut = std::make_shared<ui::Bitmap>(composed->width(), last - first);
        cut->copyPixels(*composed, {0, first, composed->width(), last - first}, 0, 0);
        composed = cut;
    }
    line.bitmap = composed;
    line.bitmap->setDensity(scale);
    line.y = float(top + first) / scale;
    return line;
}

void SdlTextEngine::breaks(std::string_view text, std::vector<ui::TextBreak>& out) {
#if !MIMBLET_TEXT_SERVICES
    ui::TextEngine::breaks(text, out);
#else
    out.assign(text.size() + 1, ui::TextBreak::Inside);
    out[0] = out[text.size()] = ui::TextBreak::Line;
    UErrorCode status = U_ZERO_ERROR;
    if (!graphemes_) graphemes_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    status = U_ZERO_ERROR;
    if (!lines_) lines_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    auto* clusters = static_cast<UBreakIterator*>(graphemes_);
    auto* lines = static_cast<UBreakIterator*>(lines_);
    if (!clusters || !lines || text.empty()) {
        ui::TextEngine::breaks(text, out);
        return;
    }
    status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    ubrk_setUText(clusters, ut, &status);
    for (int32_t b = ubrk_first(clusters); b != UBRK_DONE; b = ubrk_next(clusters))
        if (std::size_t(b) > 0 && std::size_t(b) < text.size())
            out[std::size_t(b)] = ui::TextBreak::Cluster;
    // A line breaks only between clusters.
    ubrk_setUText(lines, ut, &status);
    for (int32_t b = ubrk_first(lines); b != UBRK_DONE; b = ubrk_next(lines))
        if (std::size_t(b) > 0 && std::size_t(b) < text.size() &&
            out[std::size_t(b)] == ui::TextBreak::Cluster)
            out[std::size_t(b)] = ui::TextBreak::Line;
    utext_close(ut);
    if (U_FAILURE(status)) ui::TextEngine::breaks(text, out);
#endif
}

} // namespace platform
