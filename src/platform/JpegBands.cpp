#include "platform/JpegBands.h"

#include <algorithm>
#include <cstring>

namespace platform::JpegBands {
namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kRst0 = 0xD0, kSof0 = 0xC0, kDht = 0xC4, kDqt = 0xDB,
                  kSos = 0xDA, kDri = 0xDD, kCom = 0xFE;

// Where one band's pieces are, and what its frame says.
struct Band {
    size_t sof = 0;       // start of the frame header segment
    size_t sos = 0;       // start of the scan header segment
    size_t dataStart = 0; // first byte of the compressed data, right after the scan header
    size_t dataEnd = 0;   // the EOI marker that closes the data
    int width = 0;
    int height = 0;
    int mcuWidth = 0;
    int mcuHeight = 0;
};

int read16(std::span<const uint8_t> b, size_t at) {
    return (int(b[at]) << 8) | int(b[at + 1]);
}

// True when the compressed data holds no marker: every 0xFF is a stuffed 0xFF 0x00.
bool onlyStuffedBytes(std::span<const uint8_t> data) {
    const uint8_t* p = data.data();
    const uint8_t* end = p + data.size();
    while ((p = static_cast<const uint8_t*>(std::memchr(p, kMarker, size_t(end - p)))) != nullptr) {
        if (p + 1 == end || p[1] != 0x00) return false;
        p += 2;
    }
    return true;
}

// The band's layout, or nothing when it is not a baseline JPEG of the one kind the encoder
// writes: tables, one frame of three components, one scan of all three, no restarts.
std::optional<Band> parse(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != kMarker || b[1] != kSoi) return std::nullopt;
    Band band;
    bool haveFrame = false;
    size_t at = 2;
    for (;;) {
        if (at + 4 > b.size() || b[at] != kMarker) return std::nullopt;
        const uint8_t marker = b[at + 1];
        const size_t length = size_t(read16(b, at + 2));
        if (length < 2 || at + 2 + length > b.size()) return std::nullopt;
        const size_t payload = at + 4;
        if (marker == kSof0) {
            if (haveFrame || length != 8 + 3 * 3 || b[payload] != 8 || b[payload + 5] != 3)
                return std::nullopt;
            band.sof = at;
            band.height = read16(b, payload + 1);
            band.width = read16(b, payload + 3);
            int hMax = 0, vMax = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int h = b[payload + 7 + 3 * c] >> 4, v = b[payload + 7 + 3 * c] & 0x0F;
                if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
                hMax = std::max(hMax, h);
                vMax = std::max(vMax, v);
            }
            band.mcuWidth = 8 * hMax;
            band.mcuHeight = 8 * vMax;
            haveFrame = true;
        } else if (marker == kSos) {
            // All three components in one baseline scan: spectral 0 to 63, no approximation.
            if (!haveFrame || length != 6 + 2 * 3 || b[payload] != 3) return std::nullopt;
            const size_t tail = payload + 1 + 2 * 3;
            if (b[tail] != 0 || b[tail + 1] != 63 || b[tail + 2] != 0) return std::nullopt;
            band.sos = at;
            band.dataStart = at + 2 + length;
            break;
        } else if (!(marker == kDqt || marker == kDht || marker == kCom ||
                     (marker >= 0xE0 && marker <= 0xEF))) {
            // A restart interval, another kind of frame, arithmetic coding, a second image:
            // none of it is what the encoder was asked for.
            return std::nullopt;
        }
        at += 2 + length;
    }
    if (band.width == 0 || band.height == 0 || b.size() < band.dataStart + 2) return std::nullopt;
    band.dataEnd = b.size() - 2;
    if (b[band.dataEnd] != kMarker || b[band.dataEnd + 1] != kEoi) return std::nullopt;
    if (!onlyStuffedBytes(b.subspan(band.dataStart, band.dataEnd - band.dataStart)))
        return std::nullopt;
    return band;
}

} // namespace

std::optional<std::vector<uint8_t>> join(std::span<const std::vector<uint8_t>> bands) {
    if (bands.empty()) return std::nullopt;
    std::vector<Band> parsed;
    parsed.reserve(bands.size());
    for (const auto& bytes : bands) {
        auto band = parse(bytes);
        if (!band) return std::nullopt;
        parsed.push_back(*band);
    }
    const Band& first = parsed.front();
    const std::vector<uint8_t>& head = bands.front();
    const int bandRows = first.height;
    if (bands.size() > 1 && bandRows % first.mcuHeight != 0) return std::nullopt;
    long totalHeight = 0;
    size_t totalBytes = first.dataStart + 6 + 2;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const Band& band = parsed[i];
        const std::vector<uint8_t>& bytes = bands[i];
        // The same headers byte for byte, apart from the frame's height.
        if (band.sof != first.sof || band.dataStart != first.dataStart ||
            std::memcmp(bytes.data(), head.data(), first.sof + 5) != 0 ||
            std::memcmp(bytes.data() + first.sof + 7, head.data() + first.sof + 7,
                        first.dataStart - first.sof - 7) != 0)
            return std::nullopt;
        const bool last = i + 1 == parsed.size();
        if (last ? band.height > bandRows : band.height != bandRows) return std::nullopt;
        totalHeight += band.height;
        totalBytes += band.dataEnd - band.dataStart + 2;
    }
    const long mcusPerRow = (first.width + first.mcuWidth - 1) / first.mcuWidth;
    const long interval = mcusPerRow * (bandRows / first.mcuHeight);
    if (totalHeight > 0xFFFF || interval < 1 || interval > 0xFFFF) return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(totalBytes);
    out.insert(out.end(), head.begin(), head.begin() + long(first.sof + 5));
    out.push_back(uint8_t(totalHeight >> 8));
    out.push_back(uint8_t(totalHeight & 0xFF));
    out.insert(out.end(), head.begin() + long(first.sof + 7), head.begin() + long(first.sos));
    out.insert(out.end(),
               {kMarker, kDri, 0x00, 0x04, uint8_t(interval >> 8), uint8_t(interval & 0xFF)});
    out.insert(out.end(), head.begin() + long(first.sos), head.begin() + long(first.dataStart));
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (i > 0) out.insert(out.end(), {kMarker, uint8_t(kRst0 + (i - 1) % 8)});
        const auto& bytes = bands[i];
        out.insert(out.end(), bytes.begin() + long(parsed[i].dataStart),
                   bytes.begin() + long(parsed[i].dataEnd));
    }
    out.insert(out.end(), {kMarker, kEoi});
    return out;
}

} // namespace platform::JpegBands
