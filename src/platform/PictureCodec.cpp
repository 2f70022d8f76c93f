#include "platform/PictureCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <turbojpeg.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace platform {

namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

int readBigEndianSize(const uint8_t* p) {
    const uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                       uint32_t(p[3]);
    return v > uint32_t(INT_MAX) ? INT_MAX : int(v);
}

ui::BitmapPtr decodeJpeg(std::span<const uint8_t> bytes, int width, int height) {
    TjHandle tj(tjInitDecompress());
    if (!tj) return nullptr;
    auto bitmap = std::make_shared<ui::Bitmap>(width, height, ui::Bitmap::Kind::Opaque);
    // Stopping on a warning is what turns a truncated file into a refusal.
    const int rc = tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                                 bitmap->mutableData(), width, width * 4, height, TJPF_RGBA,
                                 TJFLAG_STOPONWARNING);
    return rc == 0 ? bitmap : nullptr;
}

// SDL keeps an error message per thread, made on the first failure, and frees it only for
// threads SDL started itself. Pictures are decoded on the game's own worker threads, so each
// thread that calls SDL here hands that data back when it ends.
void releaseSdlThreadDataAtExit() {
    struct Release {
        ~Release() { SDL_TLSCleanup(); }
    };
    thread_local Release release;
    (void)release;
}

ui::BitmapPtr decodePng(std::span<const uint8_t> bytes) {
    releaseSdlThreadDataAtExit();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    SurfacePtr loaded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!loaded) return nullptr;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) return nullptr;

    const int width = rgba->w;
    const int height = rgba->h;
    const auto* in = static_cast<const uint8_t*>(rgba->pixels);
    const size_t pitch = size_t(rgba->pitch);
    const size_t rowBytes = size_t(width) * 4;
    // A picture without any see-through pixel is marked opaque, which lets a renderer skip
    // blending it.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const uint8_t* row = in + size_t(y) * pitch;
        for (int x = 0; x < width && opaque; ++x) opaque = row[x * 4 + 3] == 0xff;
    }
    auto bitmap = std::make_shared<ui::Bitmap>(
        width, height, opaque ? ui::Bitmap::Kind::Opaque : ui::Bitmap::Kind::Transparent);
    uint8_t* out = bitmap->mutableData();
    for (int y = 0; y < height; ++y) std::memcpy(out + size_t(y) * rowBytes, in + size_t(y) * pitch, rowBytes);
    SDL_UnlockSurface(rgba.get());
    return bitmap;
}

} // namespace

PictureCodec::PictureCodec() {
    // Loading the PNG library lazily on the first decode is not thread-safe, so it is done here.
    IMG_Init(IMG_INIT_PNG);
}

PictureCodec::~PictureCodec() = default;

PictureCodec::Header PictureCodec::readHeader(std::span<const uint8_t> bytes) {
    Header header;
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), pngSignature, 8) == 0 &&
        std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        header.format = Format::Png;
        header.width = readBigEndianSize(bytes.data() + 16);
        header.height = readBigEndianSize(bytes.data() + 20);
        return header;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        TjHandle tj(tjInitDecompress());
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        if (tj && tjDecompressHeader3(tj.get(), bytes.data(),
                                      static_cast<unsigned long>(bytes.size()), &width, &height,
                                      &subsampling, &colorspace) == 0) {
            header.format = Format::Jpeg;
            header.width = width;
            header.height = height;
        }
    }
    return header;
}

ui::BitmapPtr PictureCodec::decode(std::span<const uint8_t> bytes, DecodeLimits limits) {
    if (bytes.size() > size_t(INT_MAX)) return nullptr;
    const Header header = readHeader(bytes);
    if (header.format == Format::Unknown) return nullptr;
    if (!limits.admits(header.width, header.height)) return nullptr;
    if (header.format == Format::Jpeg) return decodeJpeg(bytes, header.width, header.height);
    ui::BitmapPtr bitmap = decodePng(bytes);
    // The decoder's own idea of the size has the last word.
    if (bitmap && !limits.admits(bitmap->width(), bitmap->height())) return nullptr;
    return bitmap;
}

ui::BitmapPtr PictureCodec::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::vector<uint8_t> PictureCodec::encodeJpeg(const ui::Bitmap& bitmap, int quality) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return {};
    TjHandle tj(tjInitCompress());
    if (!tj) return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    const int rc = tjCompress2(tj.get(), bitmap.data(), bitmap.width(), bitmap.width() * 4,
                               bitmap.height(), TJPF_RGBA, &jpeg, &jpegSize, TJSAMP_420, q, 0);
    std::vector<uint8_t> out;
    if (rc == 0) out.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    return out;
}

bool PictureCodec::savePng(const ui::Bitmap& bitmap, const std::string& path) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return false;
    releaseSdlThreadDataAtExit();
    // SDL only reads these pixels while saving; the cast does not let it change them.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(bitmap.data()), bitmap.width(), bitmap.height(), 32,
        bitmap.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return false;
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

} // namespace platform
