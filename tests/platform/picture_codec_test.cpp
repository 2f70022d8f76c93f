/*
 * Checks that pictures survive encoding and decoding, and that damaged, oversized or foreign data
 * is refused. The fixture gives each test its own codec and temporary directory; most inputs are
 * made by the codec itself and then cut or patched. PNG kinds that need exact control of the
 * stored bytes are assembled by hand, with their own checksums, so a refusal or a wrong pixel can
 * be traced to the one thing a case changes.
 */
#include "TempDir.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::DecodeLimits;
using platform::PictureCodec;

namespace {

// A picture with smooth gradients and one sharp edge: what a photo of the cat looks like to
// a JPEG encoder.
ui::Bitmap photo(int width, int height) {
    ui::Bitmap bitmap(width, height, ui::Bitmap::Kind::Opaque);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Both sides must be at least 2, or this divides by zero. The ramp reaches exactly 255
            // in the last column.
            const uint32_t r = uint32_t(x * 255 / (width - 1));
            const uint32_t g = uint32_t(y * 255 / (height - 1));
            const uint32_t b = x < width / 2 ? 40u : 200u;
            bitmap.setPixel32(x, y, 0xff000000u | (r << 16) | (g << 8) | b);
        }
    }
    return bitmap;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string text = TempDir::read(path);
    return {text.begin(), text.end()};
}

// The CRC that PNG chunks carry, one bit at a time. The subtraction turns the low bit into a mask
// of all ones or all zeros, so the polynomial is applied only when a 1 is shifted out.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A PNG file written by hand, in any colour type and depth: the rows (each with its filter
// byte) go into a zlib stream of stored blocks, and the optional chunks before the pixels.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

// The rows must already be packed for the given depth and colour type, and nothing here checks
// that they fit the width and height. All of them go into one stored block, whose 16-bit length
// allows at most 65535 bytes.
std::vector<uint8_t> handMadePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour,
                                 const std::vector<uint8_t>& rows,
                                 const std::vector<PngChunk>& before = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The length counts the data alone, while the checksum covers type and data; that is why start
    // is taken after the length has been written.
    auto chunk = [&out](const std::string& type, const std::vector<uint8_t>& data) {
        uint8_t size[4];
        putBigEndian(size, uint32_t(data.size()));
        out.insert(out.end(), size, size + 4);
        const size_t start = out.size();
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        uint8_t crc[4];
        putBigEndian(crc, crc32(&out[start], out.size() - start));
        out.insert(out.end(), crc, crc + 4);
    };
    // The last three bytes stay 0: standard compression, standard filtering, no interlacing.
    std::vector<uint8_t> header(13, 0);
    putBigEndian(&header[0], width);
    putBigEndian(&header[4], height);
    header[8] = depth;
    header[9] = colour;
    chunk("IHDR", header);
    // A palette and its transparency have to precede the pixel data, so the extra chunks go in
    // between the header and IDAT.
    for (const auto& c : before)
        chunk(c.type, c.data);
    // Two bytes of zlib header, then a block marked as final and stored, its length with the low
    // byte first and the complement of that length. Three row bytes give 03 00 FC FF.
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              0x01,
                              uint8_t(rows.size()),
                              uint8_t(rows.size() >> 8),
                              uint8_t(~rows.size()),
                              uint8_t(~rows.size() >> 8)};
    z.insert(z.end(), rows.begin(), rows.end());
    // Adler-32 over the uncompressed rows, which ends a zlib stream. For the rows 0, 0, 200 the
    // sums finish at a = 201 and b = 203, written as 00 CB 00 C9.
    uint32_t a = 1, b = 0;
    for (uint8_t v : rows) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    uint8_t adler[4];
    putBigEndian(adler, (b << 16) | a);
    z.insert(z.end(), adler, adler + 4);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

class PictureCodecTest : public ::testing::Test {
  protected:
    // A real PNG file of the given bitmap, as bytes.
    std::vector<uint8_t> pngOf(const ui::Bitmap& bitmap) {
        // Every call overwrites the same file, which works because the bytes are read back before
        // the next call.
        const std::string path = (dir.path() / "picture.png").string();
        EXPECT_TRUE(codec.savePng(bitmap, path));
        return readBytes(path);
    }

    PictureCodec codec;
    TempDir dir;
};

TEST_F(PictureCodecTest, JpegRoundTripKeepsThePicture) {
    const ui::Bitmap original = photo(160, 96);
    const std::vector<uint8_t> jpeg = codec.encodeJpeg(original, 80);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);

    const ui::BitmapPtr decoded = codec.decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 160);
    ASSERT_EQ(decoded->height(), 96);
    EXPECT_TRUE(decoded->opaque());
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 160; ++x) {
            const uint32_t a = original.getPixel32(x, y), b = decoded->getPixel32(x, y);
            EXPECT_EQ(b >> 24, 0xffu);
            // Blue, green and red in turn; alpha has its own check above, as it must be exact.
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
                total += d;
                worst = std::max(worst, d);
            }
        }
    }
    // Quality 80 with 4:2:0 chroma: small errors everywhere, larger only at the sharp edge.
    EXPECT_LT(double(total) / (160 * 96 * 3), 3.0);
    // The step in blue is 160, so even the worst pixel may be off by less than half of it.
    EXPECT_LT(worst, 80);
}

TEST_F(PictureCodecTest, PngKeepsStraightAlphaExactly) {
    ui::Bitmap original(3, 2);
    // Low and middling alphas show up a premultiplied detour. With 0x80c86432, red 200 would
    // become 100 at alpha 128 and come back as 199.
    const uint32_t pixels[] = {0x00000000, 0x80c86432, 0xff112233,
                               0x01ffffff, 0x7f0000ff, 0xfe808080};
    for (int i = 0; i < 6; ++i)
        original.setPixel32(i % 3, i / 3, pixels[i]);

    const ui::BitmapPtr decoded = codec.decode(pngOf(original));
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->opaque());
    for (int i = 0; i < 6; ++i) {
        // Half-transparent pixels keep their colour: nothing was premultiplied on the way.
        EXPECT_EQ(decoded->getPixel32(i % 3, i / 3), pixels[i]) << i;
    }
}

TEST_F(PictureCodecTest, PngWithoutTransparencyDecodesOpaque) {
    const ui::BitmapPtr decoded = codec.decode(pngOf(photo(20, 10)));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->opaque());
    // PNG is lossless, so the corner pixel must match exactly, unlike in the JPEG test.
    EXPECT_EQ(decoded->getPixel32(19, 9), photo(20, 10).getPixel32(19, 9));
}

TEST_F(PictureCodecTest, BytesThatAreNotAWholePictureAreRefused) {
    const std::vector<uint8_t> jpeg = codec.encodeJpeg(photo(64, 64), 80);
    const std::vector<uint8_t> png = pngOf(photo(64, 64));
    const std::string text = "<html>not a picture</html>";
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // The cuts fall at different depths. 33 bytes are the PNG signature (8) and the whole IHDR
    // chunk (4 + 4 + 13 + 4), so that header is valid but no pixels follow; the JPEG without its
    // end lacks only the two-byte EOI marker.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"gif", gif},
        {"jpeg signature only", {0xff, 0xd8, 0xff}},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)}},
        {"jpeg without its end", {jpeg.begin(), jpeg.end() - 2}},
        {"png cut in half", {png.begin(), png.begin() + long(png.size() / 2)}},
        {"png header only", {png.begin(), png.begin() + 33}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(codec.decode(c.bytes)) << c.name;
}

TEST_F(PictureCodecTest, HugeDeclaredSizeIsRefusedFromTheHeader) {
    // A genuine small PNG whose header, checksum included, claims 30000 x 30000 pixels: a
    // decoder that trusted it would ask for 3.6 GB before finding the data missing.
    std::vector<uint8_t> png = pngOf(photo(8, 8));
    // After the 8-byte signature and the 4-byte length, the type starts at 12, the width at 16,
    // the height at 20 and the checksum at 29.
    putBigEndian(&png[16], 30000);
    putBigEndian(&png[20], 30000);
    // The checksum spans 17 bytes, type and 13 of data. Were it left stale, the file could be
    // refused for that and the size would go untested.
    putBigEndian(&png[29], crc32(&png[12], 17));
    EXPECT_EQ(PictureCodec::readHeader(png).width, 30000);
    EXPECT_EQ(PictureCodec::readHeader(png).height, 30000);
    EXPECT_FALSE(codec.decode(png));

    // The same for a JPEG: the frame header is rewritten to 30000 x 30000.
    std::vector<uint8_t> jpeg = codec.encodeJpeg(photo(8, 8), 80);
    // In the frame segment the height is at offset 5 from the marker and the width at 7, high byte
    // first; 30000 is 0x75 0x30. If no frame header were found, the width check below would fail,
    // as the file would still say 8.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = 30000 >> 8;
            jpeg[i + 6] = 30000 & 0xff;
            jpeg[i + 7] = 30000 >> 8;
            jpeg[i + 8] = 30000 & 0xff;
            break;
        }
    }
    EXPECT_EQ(PictureCodec::readHeader(jpeg).width, 30000);
    EXPECT_FALSE(codec.decode(jpeg));
}

TEST_F(PictureCodecTest, LimitsApplyToEachSideAndToTheArea) {
    const std::vector<uint8_t> jpeg = codec.encodeJpeg(photo(100, 50), 80);
    const std::vector<uint8_t> png = pngOf(photo(100, 50));
    // The limits are inclusive: 100 x 50 is exactly 5000 pixels and passes. Each refused case
    // lowers one limit by one, so each limit is shown to work alone.
    const struct {
        DecodeLimits limits;
        bool accepted;
    } cases[] = {
        {{100, 50, 5000}, true},
        {{99, 50, 5000}, false},
        {{100, 49, 5000}, false},
        {{100, 50, 4999}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bool(codec.decode(jpeg, c.limits)), c.accepted) << c.limits.maxWidth;
        EXPECT_EQ(bool(codec.decode(png, c.limits)), c.accepted) << c.limits.maxWidth;
    }
}

TEST_F(PictureCodecTest, LoadReadsAFileAndRefusesAMissingOne) {
    const std::string path = (dir.path() / "shot.png").string();
    ASSERT_TRUE(codec.savePng(photo(12, 7), path));
    const ui::BitmapPtr loaded = codec.load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 12);
    EXPECT_EQ(loaded->height(), 7);
    EXPECT_FALSE(codec.load((dir.path() / "missing.png").string()));
    // Saving does not create missing directories; it reports failure instead.
    EXPECT_FALSE(codec.savePng(photo(12, 7), (dir.path() / "no" / "such" / "x.png").string()));
}

} // namespace

// Whatever a file holds comes out as straight R, G, B, A: grey, grey with alpha, a palette
// with its transparency, one-bit grey, sixteen-bit colour, colour with a transparent key.
TEST_F(PictureCodecTest, EveryKindOfPngComesOutAsStraightRgba) {
    const struct {
        const char* name;
        // Each row begins with filter byte 0, meaning unfiltered. One-bit pixels fill a byte from
        // the high bit, so 0x40 is black then white. Sixteen-bit samples keep their high byte:
        // 0x1234 becomes 0x12.
        std::vector<uint8_t> png;
        // Written as 0xAARRGGBB. In the palette case tRNS covers entry 0 only, so index 1 comes
        // out opaque and index 0 gets alpha 0x33. The transparent key 4, 5, 6 clears the second
        // pixel's alpha but leaves its colour.
        std::vector<uint32_t> pixels; // left to right, two pixels
        bool opaque;
    } cases[] = {
        {"grey", handMadePng(2, 1, 8, 0, {0, 0x00, 0xc8}), {0xff000000u, 0xffc8c8c8u}, true},
        {"grey with alpha",
         handMadePng(2, 1, 8, 4, {0, 0x40, 0x80, 0xff, 0xff}),
         {0x80404040u, 0xffffffffu},
         false},
        {"palette with transparency",
         handMadePng(2, 1, 8, 3, {0, 1, 0},
                     {{"PLTE", {0x10, 0x20, 0x30, 0xa0, 0xb0, 0xc0}}, {"tRNS", {0x33}}}),
         {0xffa0b0c0u, 0x33102030u},
         false},
        {"one-bit grey", handMadePng(2, 1, 1, 0, {0, 0x40}), {0xff000000u, 0xffffffffu}, true},
        {"sixteen-bit colour",
         handMadePng(2, 1, 16, 2,
                     {0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xff, 0xff, 0, 0, 0x01, 0x02}),
         {0xff12569au, 0xffff0001u},
         true},
        {"colour with a transparent key",
         handMadePng(2, 1, 8, 2, {0, 1, 2, 3, 4, 5, 6}, {{"tRNS", {0, 4, 0, 5, 0, 6}}}),
         {0xff010203u, 0x00040506u},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::BitmapPtr decoded = codec.decode(c.png);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width(), 2);
        ASSERT_EQ(decoded->height(), 1);
        EXPECT_EQ(decoded->opaque(), c.opaque);
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(decoded->getPixel32(x, 0), c.pixels[size_t(x)]) << x;
    }
    // A chunk whose checksum does not match is refused, the pixels' chunk included.
    std::vector<uint8_t> damaged = handMadePng(2, 1, 8, 0, {0, 0x00, 0xc8});
    // Counting from the end: 12 bytes of IEND, then 4 of IDAT's checksum, 4 of Adler-32 and the
    // pixel itself. Changing 0xc8 to 0xc9 puts both checksums out, while every length still fits.
    damaged[damaged.size() - 12 - 9] ^= 0x01; // the last pixel byte, inside the IDAT chunk
    EXPECT_FALSE(codec.decode(damaged));
}
