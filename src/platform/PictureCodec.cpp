#include "platform/PictureCodec.h"

#include "platform/AssetFile.h"
#include "platform/JpegBands.h"
#include "platform/WorkerPool.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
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

// 4:2:0 packs 16 x 16 pixels into one MCU; a band must start on an MCU row.
constexpr int kMcuRows = 16;
// Below these a band's own start-up costs more than its share of the work saves.
constexpr int kMinBandRows = 64;
constexpr long kMinBandPixels = 32 * 1024;

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

int readBigEndianSize(const uint8_t* p) {
    const uint32_t v =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return v > uint32_t(INT_MAX) ? INT_MAX : int(v);
}

// Rows of RGBA pixels to a JPEG file: baseline, standard Huffman tables, 4:2:0. Each
// thread keeps its compressor, so a band does not pay for setting one up.
std::vector<uint8_t> compressRows(const uint8_t* pixels, int width, int rows, int quality) {
    thread_local TjHandle tj(tjInitCompress());
    if (!tj) return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int rc = tjCompress2(tj.get(), pixels, width, width * 4, rows, TJPF_RGBA, &jpeg,
                               &jpegSize, TJSAMP_420, quality, 0);
    std::vector<uint8_t> out;
    if (rc == 0) out.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    return out;
}

ui::BitmapPtr decodeJpeg(std::span<const uint8_t> bytes, int width, int height) {
    TjHandle tj(tjInitDecompress());
    if (!tj) return nullptr;
    // Every pixel is written by the decoder, so the bitmap is not cleared first.
    auto bitmap = ui::Bitmap::uncleared(width, height, ui::Bitmap::Kind::Opaque);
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

// libpng reads the file from memory through this; running past the end is an error, so a
// cut file is refused rather than finished with made-up rows.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// libpng reports errors by a long jump back to the function that set it up: these two keep
// every C++ object outside, so the jump skips no destructor.
bool readPngInfo(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Whatever the file holds (a palette, grey, fewer or more bits, a transparent colour,
    // interlacing) comes out as 8-bit R, G, B, A, the bitmap's own layout.
    const int colour = png_get_color_type(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(*width) * 4;
}

bool readPngRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

ui::BitmapPtr decodePng(std::span<const uint8_t> bytes, DecodeLimits limits) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return nullptr;
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    } release{png, info};
    if (info == nullptr) return nullptr;
    PngSource source{bytes.data(), bytes.size()};
    png_set_read_fn(png, &source, readPngBytes);
    // Every chunk, the compressed pixels too, carries a CRC that libpng checks; the zlib
    // stream's own checksum over the same bytes again adds time and no safety.
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_uint_32 width = 0, height = 0;
    if (!readPngInfo(png, info, &width, &height)) return nullptr;
    // The decoder's own idea of the size has the last word.
    if (width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX) ||
        !limits.admits(int(width), int(height)))
        return nullptr;
    // The decoder writes every row, so the bitmap is not cleared first; its kind is settled
    // once the pixels are known.
    auto rgba = ui::Bitmap::uncleared(int(width), int(height), ui::Bitmap::Kind::Transparent);
    uint8_t* out = rgba->mutableData();
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out + size_t(y) * size_t(width) * 4;
    if (!readPngRows(png, rows.data())) return nullptr;
    // A picture without any see-through pixel is marked opaque, which lets a renderer skip
    // blending it.
    rgba->markOpaqueWhenNothingShowsThrough();
    return rgba;
}

} // namespace

PictureCodec::PictureCodec()
    : encodeThreads_(1 + WorkerPool::helpersFor(WorkerPool::usableCores(), kMaxEncodeThreads - 1)) {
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
        if (tj &&
            tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                                &width, &height, &subsampling, &colorspace) == 0) {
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
    return decodePng(bytes, limits);
}

ui::BitmapPtr PictureCodec::load(const std::string& path) {
    const auto bytes = readAssetFile(path);
    if (!bytes) return nullptr;
    return decode(*bytes);
}

std::vector<uint8_t> PictureCodec::encodeJpeg(const ui::Bitmap& bitmap, int quality) {
    return encodeJpegInBands(bitmap, quality, jpegBandRows(bitmap.width(), bitmap.height()));
}

int PictureCodec::jpegBandRows(int width, int height) const {
    if (encodeThreads_ > 1) return bandRowsFor(width, height, encodeThreads_);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // Without threads the photo is encoded a band a frame, and the bands joined cost a copy:
    // every encode makes the same bands, so the file is the same whichever way it was made.
    return sliceBandRowsFor(width, height);
#else
    return 0;
#endif
}

int PictureCodec::sliceBandRowsFor(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const int rows = std::max(kMcuRows, int(kSliceBandPixels / width) / kMcuRows * kMcuRows);
    return rows < height ? rows : 0;
}

std::vector<uint8_t> PictureCodec::encodeJpegBand(const ui::Bitmap& bitmap, int top, int rows,
                                                  int quality) {
    const int width = bitmap.width(), height = bitmap.height();
    if (width <= 0 || top < 0 || rows <= 0 || rows > height - top) return {};
    const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    return compressRows(bitmap.data() + size_t(top) * size_t(width) * 4, width, rows, q);
}

std::optional<std::vector<uint8_t>>
PictureCodec::joinJpegBands(std::span<const std::vector<uint8_t>> bands) {
    if (bands.size() == 1) {
        if (bands[0].empty()) return std::nullopt;
        return bands[0];
    }
    return JpegBands::join(bands);
}

int PictureCodec::bandRowsFor(int width, int height, int threads) {
    if (width <= 0 || height <= 0) return 0;
    const long bands = std::min(
        {long(threads), long(height / kMinBandRows), long(width) * height / kMinBandPixels});
    if (bands < 2) return 0;
    const int rows = int((height + bands - 1) / bands + kMcuRows - 1) / kMcuRows * kMcuRows;
    return rows < height ? rows : 0;
}

std::vector<uint8_t> PictureCodec::encodeJpegInBands(const ui::Bitmap& bitmap, int quality,
                                                     int bandRows) {
    const int width = bitmap.width(), height = bitmap.height();
    if (width <= 0 || height <= 0) return {};
    const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    if (bandRows <= 0 || bandRows % kMcuRows != 0 || bandRows >= height)
        return compressRows(bitmap.data(), width, height, q);
    const int count = (height + bandRows - 1) / bandRows;
    std::vector<std::vector<uint8_t>> bands(static_cast<size_t>(count));
    pool().forEach(count, [&](int i) {
        const int top = i * bandRows;
        bands[size_t(i)] = compressRows(bitmap.data() + size_t(top) * size_t(width) * 4, width,
                                        std::min(bandRows, height - top), q);
    });
    if (auto joined = JpegBands::join(bands)) return std::move(*joined);
    // A band failed or came out unlike the others: the one pass never depends on them.
    return compressRows(bitmap.data(), width, height, q);
}

WorkerPool& PictureCodec::pool() {
    std::call_once(poolStarted_,
                   [this] { pool_ = std::make_unique<WorkerPool>(encodeThreads_ - 1); });
    return *pool_;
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
