// Run under node by build-libs.sh before it keeps a prefix: one program linked against every
// library of the prefix that uses each of them once the way the game does, so a library that
// compiled but does not work (a font driver left out, a codec not built in, a wrong
// configuration header) stops the build here rather than in the page.
//
// Arguments: an OpenType font with CFF outlines, and an Ogg Vorbis file.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <hb.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <toml++/toml.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

// A failed check is counted but does not stop the run, so callers must still guard a pointer
// before using it further.
void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// Converts the whole surface on every call, so the result reads 0xAARRGGBB whatever format the
// surface has. The point must lie inside the surface, and a failed conversion gives 0, the same as
// a fully transparent black pixel.
uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return 0;
    // The pitch is in bytes and a pixel takes four, so at a pitch of 64 the point (12, 4) is
    // element 4 * 64 / 4 + 12 = 76.
    const uint32_t p = static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
    SDL_FreeSurface(argb);
    return p;
}

// Compares the four bytes one by one, alpha included. With a tolerance of 24, 0xffc04040 and
// 0xffb04040 are near, being 16 apart in red and equal elsewhere.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    return true;
}

void exceptions() {
    bool caught = false;
    try {
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "thrown";
    }
    check(caught, "a C++ exception is caught");
}

void zlibRoundTrip() {
    const std::string text(1000, 'm');
    std::vector<Bytef> packed(compressBound(uLong(text.size())));
    // Goes in as the room available and comes out as the bytes written, so uncompress is handed
    // only the filled part of the buffer.
    uLongf packedSize = uLongf(packed.size());
    std::vector<Bytef> back(text.size());
    uLongf backSize = uLongf(back.size());
    const bool ok =
        compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                 uLong(text.size())) == Z_OK &&
        uncompress(back.data(), &backSize, packed.data(), packedSize) == Z_OK &&
        std::string(back.begin(), back.begin() + long(backSize)) == text;
    // A thousand equal letters pack to far less than 100 bytes, so merely storing them would fail
    // here.
    check(ok && packedSize < 100, "zlib packs and unpacks");
}

void sqliteInMemory() {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT);"
                           "INSERT INTO kv VALUES('GameSound', 'true');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string value;
    sqlite3_stmt* st = nullptr;
    // The column's text belongs to the statement and is gone once that is finalized, so it is
    // copied into value first.
    if (ok &&
        sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = 'GameSound'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // Finalized before the close, since SQLite refuses to close a connection with a statement
    // outstanding. When an earlier step failed, st is still null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    check(ok && value == "true", "sqlite stores and reads a row");
}

void textFormats() {
    pugi::xml_document doc;
    const bool parsed = doc.load_string("<Group><Game name='Mimblet' x='3'/></Group>");
    check(parsed && doc.child("Group").child("Game").attribute("x").as_int() == 3,
          "pugixml reads an attribute");

    const auto table = toml::parse("volume = 0.75\nname = \"Mimblet\"\n");
    // 0.75 here and 1.5 below are exact in binary, so == can compare them. A missing key falls
    // back to 0.0 or an empty string and fails the check.
    check(table["volume"].value_or(0.0) == 0.75 &&
              table["name"].value_or(std::string()) == "Mimblet",
          "toml++ reads a float and a string");

    const auto json = nlohmann::json::parse(R"({"page": 3, "scale": 1.5})");
    check(json.at("page") == 3 && json.at("scale") == 1.5, "nlohmann-json reads numbers");

    bool refused = false;
    try {
        (void)toml::parse("volume = = 1");
    } catch (const toml::parse_error&) {
        refused = true;
    }
    check(refused, "toml++ throws on a malformed file");
}

// A 16 x 16 picture: red rising to the right, green rising downwards.
std::vector<unsigned char> gradient() {
    // Rows follow one another without padding, which is what the pitch of 0 in pictures tells the
    // encoder.
    std::vector<unsigned char> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            rgb[(y * 16 + x) * 3 + 0] = static_cast<unsigned char>(x * 16);
            rgb[(y * 16 + x) * 3 + 1] = static_cast<unsigned char>(y * 16);
            rgb[(y * 16 + x) * 3 + 2] = 0x40;
        }
    return rgb;
}

void pictures() {
    // JPEG: written by libturbojpeg at the game's quality, read back by SDL_image.
    std::vector<unsigned char> rgb = gradient();
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // jpeg starts null with size 0, so libturbojpeg allocates the output itself and tjFree must
    // release it.
    const bool encoded = tj && tjCompress2(tj, rgb.data(), 16, 0, 16, TJPF_RGB, &jpeg, &jpegSize,
                                           TJSAMP_420, 80, 0) == 0;
    check(encoded && jpegSize > 100, "libturbojpeg encodes a JPEG");
    SDL_Surface* fromJpeg =
        encoded ? IMG_Load_RW(SDL_RWFromConstMem(jpeg, int(jpegSize)), 1) : nullptr;
    // The pixel at (12, 4) was made with red 12 * 16 = 0xc0, green 4 * 16 = 0x40 and blue 0x40.
    // JPEG is lossy, so each channel may be off by 24; alpha is opaque because JPEG carries none.
    check(fromJpeg && fromJpeg->w == 16 && fromJpeg->h == 16 &&
              near(pixelAt(fromJpeg, 12, 4), 0xffc04040, 24),
          "SDL_image decodes that JPEG");
    if (fromJpeg) SDL_FreeSurface(fromJpeg);
    tjFree(jpeg);
    if (tj) tjDestroy(tj);

    // PNG with alpha: written and read back by SDL_image through libpng, exactly.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(picture, nullptr, 0x80ff8000);
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The last argument, 0, leaves the stream open, since its position afterwards is the length of
    // the PNG.
    const bool saved = IMG_SavePNG_RW(picture, out, 0) == 0;
    const Sint64 pngSize = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_Surface* fromPng =
        saved ? IMG_Load_RW(SDL_RWFromConstMem(buffer.data(), int(pngSize)), 1) : nullptr;
    check(fromPng && fromPng->w == 8 && pixelAt(fromPng, 3, 3) == 0x80ff8000,
          "SDL_image writes and reads a PNG with alpha");
    if (fromPng) SDL_FreeSurface(fromPng);

    // The software renderer draws into a surface without a window.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(picture);
    const bool drawn = renderer && SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255) == 0 &&
                       SDL_RenderClear(renderer) == 0;
    // SDL may queue drawing commands; presenting carries them out before the pixel is read.
    if (renderer) SDL_RenderPresent(renderer);
    check(drawn && pixelAt(picture, 5, 5) == 0xff0000ff, "SDL's software renderer fills a surface");
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(picture);
}

void text(const char* fontPath) {
    check(TTF_Init() == 0, "SDL_ttf starts");
    TTF_Font* font = TTF_OpenFont(fontPath, 24);
    check(font != nullptr, std::string("SDL_ttf opens ") + fontPath +
                               (font ? "" : ": " + std::string(TTF_GetError())));
    if (!font) return;
    // Only a HarfBuzz build can set a direction.
    check(TTF_SetFontDirection(font, TTF_DIRECTION_LTR) == 0, "SDL_ttf shapes with HarfBuzz");
    check(std::string(hb_version_string()).size() > 0, "HarfBuzz answers");
    int w = 0, h = 0;
    check(TTF_SizeUTF8(font, "Mimblet", &w, &h) == 0 && w > 40 && h > 20,
          "SDL_ttf measures a word");
    SDL_Surface* word = TTF_RenderUTF8_Blended(font, "Mimblet", SDL_Color{0, 0, 0, 255});
    // Blended text lies on a transparent background, so pixels with any alpha are the ink. If
    // rendering failed, the count stays 0 and the check below fails.
    int inked = 0;
    if (word) {
        for (int y = 0; y < word->h; ++y)
            for (int x = 0; x < word->w; ++x)
                if (pixelAt(word, x, y) >> 24) ++inked;
        SDL_FreeSurface(word);
    }
    check(inked > 50, "SDL_ttf draws a word");
    TTF_CloseFont(font);
    TTF_Quit();
}

void sound(const char* oggPath) {
    // Mix_Init returns a set of bits for the formats that are ready, hence the test of the one
    // bit.
    const int formats = Mix_Init(MIX_INIT_OGG);
    check((formats & MIX_INIT_OGG) != 0, "SDL_mixer has Ogg Vorbis");
    const bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    check(open, std::string("SDL_mixer opens the page's audio") +
                    (open ? "" : ": " + std::string(Mix_GetError())));
    if (!open) return;
    // Despite its name this also decodes Ogg, whole and into memory, while Mix_LoadMUS below opens
    // the file to be decoded as it plays.
    Mix_Chunk* effect = Mix_LoadWAV(oggPath);
    check(effect && effect->alen > 0,
          std::string("SDL_mixer decodes ") + oggPath + " as an effect");
    if (effect) Mix_FreeChunk(effect);
    Mix_Music* music = Mix_LoadMUS(oggPath);
    check(music && Mix_GetMusicType(music) == MUS_OGG,
          std::string("SDL_mixer opens ") + oggPath + " as music");
    if (music) Mix_FreeMusic(music);
    // The effect and the music are freed before this, while the mixer is still open; the audio
    // subsystem under it is shut down last.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

int main(int argc, char** argv) {
    // argc counts the program's own name, so 3 means two arguments. Status 2 keeps wrong use apart
    // from the 1 of a failed check.
    if (argc != 3) {
        std::fprintf(stderr, "usage: check-libs FONT.otf SOUND.ogg\n");
        return 2;
    }
    exceptions();
    zlibRoundTrip();
    sqliteInMemory();
    textFormats();
    pictures();
    text(argv[1]);
    sound(argv[2]);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
