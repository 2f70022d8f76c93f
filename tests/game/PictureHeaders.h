#pragma once

// Tiny files that are only the start of a picture and declare its size: what a hostile or
// damaged file looks like to anything that reads the header first. A few dozen bytes can
// claim gigabytes of pixels.

#include <cstdint>
#include <string>

// A PNG signature and an IHDR chunk with a correct checksum, declaring w x h RGBA pixels;
// no picture data follows.
inline std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr));
}

// A JPEG start marker and a baseline frame header declaring w x h pixels in three
// components, then the scan header (a JPEG reader reports the size only once it has found
// where the scan begins); no tables and no scan data follow. JPEG sides go up to 65535.
inline std::string jpegHeaderOnly(uint16_t w, uint16_t h) {
    auto be16 = [](uint16_t v) { return std::string{char(v >> 8), char(v & 0xff)}; };
    const std::string sof0 = std::string("\xFF\xC0", 2) + be16(17) + char(8) + be16(h) + be16(w) +
                             std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    const std::string sos = std::string("\xFF\xDA", 2) + be16(12) +
                            std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10);
    return std::string("\xFF\xD8", 2) + sof0 + sos;
}
