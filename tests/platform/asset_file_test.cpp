// The game's own files read whole through SDL's file access.

#include "TempDir.h"
#include "platform/AssetFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(AssetFile, AFileIsReadWholeByteForByte) {
    TempDir dir;
    // Every byte value, and sizes around the read's chunk and a sheet's few megabytes.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65535), std::size_t(65537),
                             std::size_t(3 << 20) + 7}) {
        std::string bytes(size, '\0');
        // The first 256 bytes take every value once, and i / 977 shifts the pattern so that chunks
        // differ: byte 0 is 0 but byte 65536 is 67.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 977) & 0xff);
        const fs::path file = dir.path() / ("f" + std::to_string(size));
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the reads.
        std::ofstream(file, std::ios::binary) << bytes;

        const auto text = platform::readAssetText(file.string());
        // At size 0 this tells an empty file, which counts as read, from a failure.
        ASSERT_TRUE(text) << size;
        EXPECT_TRUE(*text == bytes) << size;
        const auto raw = platform::readAssetFile(file.string());
        ASSERT_TRUE(raw) << size;
        EXPECT_TRUE(std::string(raw->begin(), raw->end()) == bytes) << size;
    }
}

TEST(AssetFile, WhatCannotBeReadGivesNothing) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    // The folder is a separate case because some systems let a directory be opened and fail only
    // on reading.
    for (const fs::path& path : {dir.path() / "missing.png", dir.path() / "folder"}) {
        EXPECT_FALSE(platform::readAssetFile(path.string())) << path;
        EXPECT_FALSE(platform::readAssetText(path.string())) << path;
    }
}

} // namespace
