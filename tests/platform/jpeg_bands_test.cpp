#include "platform/JpegBands.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using platform::PictureCodec;
using Bytes = std::vector<uint8_t>;

namespace {

enum class Content { GradientAndEdges, Noise };

// Smooth ramps crossed by hard edges on both axes, so a band seam that is not clean shows
// as a changed pixel near it; or noise, where every block is busy and the data is long.
ui::Bitmap picture(int width, int height, Content content) {
    ui::Bitmap bitmap(width, height, ui::Bitmap::Kind::Opaque);
    uint32_t seed = 12345u + uint32_t(width * 31 + height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t r, g, b;
            if (content == Content::Noise) {
                seed = seed * 1664525u + 1013904223u;
                r = seed >> 24;
                g = (seed >> 16) & 0xff;
                b = (seed >> 8) & 0xff;
            } else {
                r = uint32_t(x * 255 / std::max(width - 1, 1));
                g = uint32_t(y * 255 / std::max(height - 1, 1));
                b = ((x / 7) + (y / 5)) % 2 ? 230u : 20u;
            }
            bitmap.setPixel32(x, y, 0xff000000u | (r << 16) | (g << 8) | b);
        }
    }
    return bitmap;
}

// libjpeg-turbo itself, in one pass, with the settings the game uses.
Bytes onePass(const ui::Bitmap& bitmap, int quality = 80, int flags = 0) {
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(tj, bitmap.data(), bitmap.width(), bitmap.width() * 4, bitmap.height(),
                    TJPF_RGBA, &jpeg, &size, TJSAMP_420, quality, flags);
    Bytes out;
    if (rc == 0) out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// Decoded by plain TurboJPEG with its other code paths (fast upsampling and IDCT), as RGB.
Bytes turboDecode(const Bytes& jpeg, int width, int height) {
    tjhandle tj = tjInitDecompress();
    Bytes pixels(size_t(width) * size_t(height) * 3);
    const int rc = tjDecompress2(tj, jpeg.data(), jpeg.size(), pixels.data(), width, width * 3,
                                 height, TJPF_RGB, TJFLAG_FASTUPSAMPLE | TJFLAG_FASTDCT);
    const int warning = rc == 0 ? 0 : tjGetErrorCode(tj);
    tjDestroy(tj);
    if (rc != 0)
        ADD_FAILURE() << "tjDecompress2: " << (warning == TJERR_WARNING ? "warning" : "error");
    return pixels;
}

Bytes pixelsOf(const ui::BitmapPtr& bitmap) {
    if (!bitmap) return {};
    return {bitmap->data(), bitmap->data() + size_t(bitmap->width()) * bitmap->height() * 4};
}

// The file's markers in order, the ones inside the compressed data too (RSTn, EOI), with
// what the frame and the restart interval say.
struct Walk {
    std::vector<uint8_t> markers;
    int width = 0, height = 0, interval = 0;
    bool whole = false; // the walk reached an EOI that ends the file
};

Walk walk(const Bytes& jpeg) {
    Walk w;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return w;
    w.markers.push_back(0xD8);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        const size_t length = (size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        if (at + 2 + length > jpeg.size()) return w;
        w.markers.push_back(marker);
        if (marker == 0xC0) {
            w.height = (jpeg[at + 5] << 8) | jpeg[at + 6];
            w.width = (jpeg[at + 7] << 8) | jpeg[at + 8];
        }
        if (marker == 0xDD) w.interval = (jpeg[at + 4] << 8) | jpeg[at + 5];
        at += 2 + length;
        if (marker == 0xDA) break;
    }
    for (; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] == 0x00) continue;
        w.markers.push_back(jpeg[at + 1]);
        if (jpeg[at + 1] == 0xD9) {
            w.whole = at + 2 == jpeg.size();
            break;
        }
        ++at;
    }
    return w;
}

// The markers a file must walk through: its headers as the one-pass file has them, a
// restart interval before the scan, one RSTn between bands (0 to 7, in turn), the end.
std::vector<uint8_t> expectedMarkers(const Bytes& onePassFile, int bands) {
    std::vector<uint8_t> markers = walk(onePassFile).markers;
    // Too few markers for a file at all: the comparison with them fails as it should.
    if (markers.size() < 2) return markers;
    markers.pop_back(); // the EOI
    if (bands > 1) {
        markers.insert(markers.end() - 1, 0xDD);
        for (int i = 1; i < bands; ++i)
            markers.push_back(uint8_t(0xD0 + (i - 1) % 8));
    }
    markers.push_back(0xD9);
    return markers;
}

std::string hex(const std::vector<uint8_t>& markers) {
    std::string out;
    for (uint8_t m : markers) {
        static const char* digits = "0123456789ABCDEF";
        out += digits[m >> 4];
        out += digits[m & 15];
        out += ' ';
    }
    return out;
}

} // namespace

TEST(JpegBands, ABandedFileIsOneBaselineJpegThatDecodesToTheOnePassPixels) {
    const struct {
        int width, height, bandRows;
        int bands; // 1: the picture is encoded in one pass
    } cases[] = {
        {800, 480, 128, 4},  {801, 479, 128, 4}, // neither side a whole number of MCUs
        {17, 33, 16, 3},                         // the last band a single row
        {1600, 960, 256, 4}, {800, 129, 128, 2}, // just over one band
        {800, 127, 128, 1},                      // just under one band: nothing to split
        {64, 160, 16, 10}, // more bands than restart markers, so RST0 comes round again
        {800, 480, 20, 1}, // a band height that does not start bands on MCU rows
    };
    PictureCodec codec;
    for (const auto& c : cases) {
        for (const Content content : {Content::GradientAndEdges, Content::Noise}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                         " in bands of " + std::to_string(c.bandRows) +
                         (content == Content::Noise ? ", noise" : ", gradient"));
            const ui::Bitmap bitmap = picture(c.width, c.height, content);
            const Bytes banded = codec.encodeJpegInBands(bitmap, 80, c.bandRows);
            const Bytes reference = onePass(bitmap);
            ASSERT_FALSE(banded.empty());

            const Walk w = walk(banded);
            EXPECT_TRUE(w.whole);
            EXPECT_EQ(hex(w.markers), hex(expectedMarkers(reference, c.bands)));
            EXPECT_EQ(w.width, c.width);
            EXPECT_EQ(w.height, c.height);
            if (c.bands > 1) {
                EXPECT_EQ(w.interval, (c.width + 15) / 16 * (c.bandRows / 16));
            }

            // Our decoder stops on any warning (a restart marker out of place is one).
            const Bytes ours = pixelsOf(codec.decode(banded));
            ASSERT_EQ(ours.size(), size_t(c.width) * c.height * 4);
            EXPECT_TRUE(ours == pixelsOf(codec.decode(reference)));
            EXPECT_TRUE(turboDecode(banded, c.width, c.height) ==
                        turboDecode(reference, c.width, c.height));

            // Each seam costs a marker, at most a byte of padding, and the first blocks' DC
            // values written whole rather than as a step from the block before: a few bytes.
            EXPECT_LE(double(banded.size()),
                      double(reference.size()) * 1.002 + 6 + 32 * double(c.bands - 1));
        }
    }
}

TEST(JpegBands, ALargePictureIsEncodedInBandsAndASmallOneInOnePass) {
    PictureCodec codec;
    const Bytes large = codec.encodeJpeg(picture(800, 480, Content::GradientAndEdges), 80);
    const Bytes small = codec.encodeJpeg(picture(17, 33, Content::GradientAndEdges), 80);
    const auto hasRestarts = [](const Bytes& jpeg) {
        const auto markers = walk(jpeg).markers;
        return std::find(markers.begin(), markers.end(), 0xDD) != markers.end();
    };
    EXPECT_EQ(hasRestarts(large), codec.encodeThreads() > 1);
    EXPECT_FALSE(hasRestarts(small));
    EXPECT_TRUE(codec.decode(large) && codec.decode(small));
    EXPECT_GE(codec.encodeThreads(), 1);
    EXPECT_LE(codec.encodeThreads(), PictureCodec::kMaxEncodeThreads);
}

TEST(JpegBands, BandsAreWholeMcuRowsAndNoMoreThanTheThreads) {
    // What the plan gives the pictures a player makes.
    EXPECT_EQ(PictureCodec::bandRowsFor(800, 480, 4), 128);
    EXPECT_EQ(PictureCodec::bandRowsFor(800, 480, 2), 240);
    EXPECT_EQ(PictureCodec::bandRowsFor(2048, 1536, 4), 384);
    // One thread, a short picture or a narrow one: one pass.
    for (const auto& [w, h, t] :
         {std::tuple{800, 480, 1}, {800, 100, 4}, {40, 400, 4}, {0, 480, 4}})
        EXPECT_EQ(PictureCodec::bandRowsFor(w, h, t), 0) << w << " x " << h << " on " << t;
    for (int threads = 1; threads <= 8; ++threads) {
        for (int height = 1; height <= 1200; ++height) {
            const int rows = PictureCodec::bandRowsFor(800, height, threads);
            if (rows == 0) continue;
            ASSERT_EQ(rows % 16, 0) << height << " on " << threads;
            ASSERT_LT(rows, height) << height << " on " << threads;
            ASSERT_LE((height + rows - 1) / rows, threads) << height << " on " << threads;
        }
    }
}

TEST(JpegBands, BandsThatDoNotMatchAreNotJoined) {
    const ui::Bitmap bitmap = picture(64, 48, Content::GradientAndEdges);
    const auto rows = [&](int top, int count, int width = 64) {
        ui::Bitmap part(width, count, ui::Bitmap::Kind::Opaque);
        for (int y = 0; y < count; ++y)
            std::memcpy(part.mutableData() + size_t(y) * width * 4,
                        bitmap.data() + size_t(top + y) * 64 * 4, size_t(width) * 4);
        return part;
    };
    const Bytes top = onePass(rows(0, 16)), middle = onePass(rows(16, 16)),
                bottom = onePass(rows(32, 16));
    ASSERT_TRUE(platform::JpegBands::join(std::vector{top, middle, bottom}));

    // A restart interval written into a band's headers, before its scan.
    Bytes restarting = middle;
    const uint8_t sosMarker[] = {0xFF, 0xDA};
    const auto at = std::search(restarting.begin(), restarting.end(), sosMarker, sosMarker + 2);
    restarting.insert(at, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x04});
    // A marker inside the compressed data.
    Bytes marked = middle;
    marked.insert(marked.end() - 10, {0xFF, 0xD3});
    const Bytes cut(middle.begin(), middle.end() - 2);

    const struct {
        const char* what;
        std::vector<Bytes> bands;
    } cases[] = {
        {"no band at all", {}},
        {"another quality, so other tables", {top, onePass(rows(16, 16), 70), bottom}},
        {"another width", {top, onePass(rows(16, 16, 48)), bottom}},
        {"a progressive band", {top, onePass(rows(16, 16), 80, TJFLAG_PROGRESSIVE), bottom}},
        {"a band that restarts on its own", {top, restarting, bottom}},
        {"a band with a marker in its data", {top, marked, bottom}},
        {"a band without its end", {top, cut, bottom}},
        {"a band that is not whole MCU rows, with one after it", {onePass(rows(0, 17)), middle}},
        {"a last band taller than the others", {top, onePass(rows(16, 32))}},
        {"not a JPEG", {top, Bytes{0x89, 'P', 'N', 'G'}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::JpegBands::join(c.bands)) << c.what;
}

// A caller that spreads an encode over time makes the bands one by one and joins them: the
// file must be the codec's own, byte for byte, whichever band layout it uses.
TEST(JpegBands, BandsMadeOneByOneJoinToTheCodecsOwnFile) {
    PictureCodec codec;
    const struct { int width, height; } sizes[] = {{800, 480}, {801, 479}, {1688, 780}, {17, 33}};
    for (const auto& s : sizes) {
        const ui::Bitmap bitmap = picture(s.width, s.height, Content::GradientAndEdges);
        for (const int rows : {PictureCodec::sliceBandRowsFor(s.width, s.height),
                               codec.jpegBandRows(s.width, s.height), 0}) {
            SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height) +
                         " in bands of " + std::to_string(rows));
            std::vector<Bytes> bands;
            const int step = rows > 0 ? rows : s.height;
            for (int top = 0; top < s.height; top += step)
                bands.push_back(
                    codec.encodeJpegBand(bitmap, top, std::min(step, s.height - top), 80));
            const auto joined = codec.joinJpegBands(bands);
            ASSERT_TRUE(joined);
            EXPECT_TRUE(*joined == codec.encodeJpegInBands(bitmap, 80, rows));
        }
    }
    // The codec's own layout is what encodeJpeg() makes.
    const ui::Bitmap photo = picture(800, 480, Content::Noise);
    EXPECT_TRUE(codec.encodeJpeg(photo, 80) ==
                codec.encodeJpegInBands(photo, 80, codec.jpegBandRows(800, 480)));
    // Rows outside the picture make no band, and a missing band no file.
    EXPECT_TRUE(codec.encodeJpegBand(photo, 400, 96, 80).empty());
    EXPECT_TRUE(codec.encodeJpegBand(photo, -16, 16, 80).empty());
    EXPECT_FALSE(
        codec.joinJpegBands(std::vector{codec.encodeJpegBand(photo, 0, 240, 80), Bytes{}}));
    EXPECT_FALSE(codec.joinJpegBands(std::vector<Bytes>{Bytes{}}));
}

TEST(JpegBands, SliceBandsAreWholeMcuRowsOfAboutSixtyFourThousandPixels) {
    for (const auto& [w, h, rows] : {std::tuple{1688, 780, 32},
                                     {2048, 1536, 32},
                                     {800, 480, 80},
                                     {8192, 64, 16},
                                     {100, 50, 0},
                                     {800, 80, 0},
                                     {0, 480, 0}})
        EXPECT_EQ(PictureCodec::sliceBandRowsFor(w, h), rows) << w << " x " << h;
}
