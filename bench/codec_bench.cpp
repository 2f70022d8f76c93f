// The picture paths the game takes on every photo and every start: encoding the photo as a
// JPEG at quality 80, decoding it back (the gallery, the share), and decoding a sprite sheet
// PNG (start-up). The picture is of the game's size, with gradients and edges like a photo.

#include "platform/PictureCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

ui::Bitmap scene(int width, int height, ui::Bitmap::Kind kind) {
    ui::Bitmap bitmap(width, height, kind);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t r = uint32_t(x * 255 / width), g = uint32_t(y * 255 / height);
            const uint32_t b = ((x / 40 + y / 40) % 2) ? 220u : 30u;
            const uint32_t a = kind == ui::Bitmap::Kind::Opaque ? 0xffu : uint32_t((x + y) % 256);
            bitmap.setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return bitmap;
}

void BM_EncodeJpeg_800x480_q80(benchmark::State& state) {
    platform::PictureCodec codec;
    const ui::Bitmap photo = scene(800, 480, ui::Bitmap::Kind::Opaque);
    size_t bytes = 0;
    for (auto _ : state) {
        auto jpeg = codec.encodeJpeg(photo, 80);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.counters["jpeg_KB"] = double(bytes) / 1024;
}

void BM_DecodeJpeg_800x480(benchmark::State& state) {
    platform::PictureCodec codec;
    const auto jpeg = codec.encodeJpeg(scene(800, 480, ui::Bitmap::Kind::Opaque), 80);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decode(jpeg));
}

void BM_DecodePng_1024x1024(benchmark::State& state) {
    platform::PictureCodec codec;
    const auto path = std::filesystem::temp_directory_path() /
                      ("mimblet-codec-bench-" + std::to_string(getpid()) + ".png");
    if (!codec.savePng(scene(1024, 1024, ui::Bitmap::Kind::Transparent), path.string()))
        state.SkipWithError("the picture could not be written");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decode(png));
    state.counters["png_KB"] = double(png.size()) / 1024;
}

// What a refusal costs: a small file that declares a picture far over the limits.
void BM_RefuseHugeDeclaredPng(benchmark::State& state) {
    platform::PictureCodec codec;
    std::vector<uint8_t> png = {0x89, 'P',  'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0,    0, 0,
                                13,   'I',  'H', 'D', 'R',  0,    0,    0x75, 0x30, 0, 0,
                                0x75, 0x30, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decode(png));
}

BENCHMARK(BM_EncodeJpeg_800x480_q80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg_800x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng_1024x1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseHugeDeclaredPng)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
