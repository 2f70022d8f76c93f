// Writes the picture seeds of the icon and favourite fuzz targets into the build tree: small
// PNG and JPEG files made by the game's own codec, a greyscale PNG, pictures cut short, and
// headers that claim far more pixels than any decoder would take. Pictures are made at build
// time like every other picture of the game; only hand-written inputs are committed.
//
//   make_seeds OUTDIR   writes OUTDIR/icon_decode/* and OUTDIR/favourite_decode/*.b64

#include "PictureHeaders.h"
#include "platform/Crypto.h"
#include "platform/PictureCodec.h"
#include "ui/Bitmap.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc32Of(type + data));
}

// A greyscale PNG (a colour type the codec never writes), its pixels in one stored deflate
// block.
Bytes greyPng(int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(0); // no filter
        for (int x = 0; x < w; ++x)
            raw += char(40 * x + 20 * y);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const auto len = uint16_t(raw.size());
    std::string zlib = std::string("\x78\x01\x01", 3) + char(len & 0xff) + char(len >> 8) +
                       char(~len & 0xff) + char((~len >> 8) & 0xff) + raw + be32((b << 16) | a);
    const std::string ihdr = be32(uint32_t(w)) + be32(uint32_t(h)) + std::string{8, 0, 0, 0, 0};
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
                            chunk("IDAT", zlib) + chunk("IEND", "");
    return Bytes(png.begin(), png.end());
}

ui::Bitmap gradient(int w, int h, ui::Bitmap::Kind kind) {
    ui::Bitmap b(w, h, kind);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel32(x, y,
                         0xff000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 |
                             0x60u);
    return b;
}

Bytes pngOf(platform::PictureCodec& codec, const ui::Bitmap& bitmap, const fs::path& scratch) {
    if (!codec.savePng(bitmap, scratch.string())) return {};
    std::ifstream in(scratch, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The same JPEG, its frame header claiming w x h.
Bytes claiming(Bytes jpeg, uint16_t w, uint16_t h) {
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h);
            jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
            break;
        }
    return jpeg;
}

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

bool write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "icon_decode");
    fs::create_directories(out / "favourite_decode");
    platform::PictureCodec codec;
    const Bytes tinyJpeg = codec.encodeJpeg(gradient(8, 8, ui::Bitmap::Kind::Opaque), 80);
    const Bytes oddJpeg = codec.encodeJpeg(gradient(13, 7, ui::Bitmap::Kind::Opaque), 80);
    const Bytes tinyPng =
        pngOf(codec, gradient(6, 4, ui::Bitmap::Kind::Transparent), out / "scratch.png");
    const Bytes widePng =
        pngOf(codec, gradient(300, 120, ui::Bitmap::Kind::Transparent), out / "scratch.png");
    fs::remove(out / "scratch.png");
    if (tinyJpeg.empty() || oddJpeg.empty() || tinyPng.empty() || widePng.empty()) {
        std::fprintf(stderr, "make_seeds: the codec made no picture\n");
        return 1;
    }
    const Bytes grey = greyPng(5, 5);
    const Bytes truncated(tinyJpeg.begin(), tinyJpeg.begin() + long(tinyJpeg.size() / 2));
    const Bytes hugeJpeg = claiming(tinyJpeg, 65500, 65500);
    const Bytes hugePng = bytesOf(pngHeaderOnly(2147483647u, 2147483647u));

    const struct {
        const char* name;
        const Bytes& bytes;
    } icons[] = {{"tiny.jpg", tinyJpeg},
                 {"tiny.png", tinyPng},
                 {"grey.png", grey},
                 {"truncated.jpg", truncated},
                 {"wider-than-a-tile.png", widePng},
                 {"huge-header.jpg", hugeJpeg},
                 {"huge-header.png", hugePng}};
    const struct {
        const char* name;
        const Bytes& bytes;
    } favourites[] = {{"photo-jpeg.b64", tinyJpeg},      {"photo-odd-size.b64", oddJpeg},
                      {"photo-png.b64", tinyPng},        {"photo-grey-png.b64", grey},
                      {"truncated-jpeg.b64", truncated}, {"huge-jpeg-header.b64", hugeJpeg},
                      {"huge-png-header.b64", hugePng}};
    bool ok = true;
    for (const auto& s : icons)
        ok = write(out / "icon_decode" / s.name, s.bytes) && ok;
    // A stored favourite is the Base64 text of its file.
    for (const auto& s : favourites)
        ok = write(out / "favourite_decode" / s.name, bytesOf(platform::base64Encode(s.bytes))) &&
             ok;
    return ok ? 0 : 1;
}
