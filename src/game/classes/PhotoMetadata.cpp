/*
 * Puts a text description into a JPEG and reads it back, working on the bytes without decoding the
 * picture. Both directions walk the header segments from the start marker to the start of the
 * scan, using each segment's length to find the next. describe() drops old EXIF and XMP segments
 * and writes fresh ones, so describing a file twice leaves one description, not two.
 * descriptionOf() reads the EXIF copy only. No state is kept between calls.
 */
#include "classes/PhotoMetadata.h"

#include <cstring>

namespace PhotoMetadata {
namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8, kSos = 0xDA, kApp0 = 0xE0, kApp1 = 0xE1;
// The lengths are given because both identifiers contain NUL bytes, at which a plain string
// constructor would stop. These NULs are part of what startsWith() compares.
constexpr std::string_view kExifId{"Exif\0\0", 6};
constexpr std::string_view kXmpId{"http://ns.adobe.com/xap/1.0/\0", 29};

bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

void put16(std::vector<uint8_t>& out, std::size_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v & 0xff));
}
void put32(std::vector<uint8_t>& out, std::size_t v) {
    put16(out, (v >> 16) & 0xffff);
    put16(out, v & 0xffff);
}

// The length field counts its own two bytes but not the marker, so a payload may have at most
// 65533 bytes. kMaxDescriptionBytes keeps both callers below that, even if XML escaping makes each
// byte six.
void putSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& payload) {
    out.push_back(kMarker);
    out.push_back(marker);
    put16(out, payload.size() + 2);
    out.insert(out.end(), payload.begin(), payload.end());
}

// A big-endian TIFF structure of one directory with one entry, the description as text.
std::vector<uint8_t> exifPayload(const std::string& text) {
    // Offsets inside the structure count from the "MM" that follows this identifier, not from the
    // start of the payload.
    std::vector<uint8_t> p(kExifId.begin(), kExifId.end());
    const std::size_t count = text.size() + 1; // with its closing NUL
    p.insert(p.end(), {'M', 'M', 0x00, 0x2A});
    put32(p, 8); // the directory follows the header
    put16(p, 1);
    put16(p, 0x010E); // ImageDescription
    put16(p, 2);      // ASCII
    put32(p, count);
    // A value of up to four bytes, NUL included, sits in the entry itself in place of an offset.
    // "Hi" has count 3 and is stored as 48 69 00 00, the padding supplying the NUL.
    if (count <= 4) {
        std::vector<uint8_t> inline4(text.begin(), text.end());
        inline4.resize(4, 0);
        p.insert(p.end(), inline4.begin(), inline4.end());
        put32(p, 0); // no next directory
    } else {
        // Header, entry count, one entry and the next-directory offset come to 26 bytes, so the
        // text starts at offset 26.
        put32(p, 8 + 2 + 12 + 4); // the text right after the directory
        put32(p, 0);
        p.insert(p.end(), text.begin(), text.end());
        p.push_back(0);
    }
    return p;
}

// Goes byte by byte. The bytes of multi-byte UTF-8 characters are 0x80 or more and pass through
// unchanged; the cast to unsigned char matters, as a signed char would make them negative and turn
// them into spaces.
std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

// The text must be escaped before it goes in, since a bare "<" or "&" from a bubble's words would
// break the XML around it.
std::vector<uint8_t> xmpPayload(const std::string& text) {
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
        xmlEscaped(text) +
        "</rdf:li></rdf:Alt></dc:description>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>"
        "<?xpacket end=\"w\"?>";
    std::vector<uint8_t> p(kXmpId.begin(), kXmpId.end());
    p.insert(p.end(), packet.begin(), packet.end());
    return p;
}

} // namespace

std::string descriptionOf(std::span<const uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != kMarker || jpeg[1] != kSoi) return {};
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kSos) {
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        // A length below 2 would make the payload size wrap round, and one past the end would read
        // beyond the buffer.
        if (length < 2 || at + 2 + length > jpeg.size()) return {};
        const auto payload = jpeg.subspan(at + 4, length - 2);
        // The first EXIF segment decides the answer: if it holds no usable description, the result
        // is empty and later segments are not searched.
        if (jpeg[at + 1] == kApp1 && startsWith(payload, kExifId)) {
            const auto tiff = payload.subspan(kExifId.size());
            if (tiff.size() < 8) return {};
            const bool big = tiff[0] == 'M';
            // Reads in the byte order the header names, "M" for big-endian. An offset past the end
            // reads as 0, so a directory offset outside the data yields no entries.
            auto u16 = [&](std::size_t o) -> std::size_t {
                if (o + 2 > tiff.size()) return 0;
                return big ? (std::size_t(tiff[o]) << 8 | tiff[o + 1])
                           : (std::size_t(tiff[o + 1]) << 8 | tiff[o]);
            };
            auto u32 = [&](std::size_t o) -> std::size_t {
                return big ? (u16(o) << 16 | u16(o + 2)) : (u16(o + 2) << 16 | u16(o));
            };
            const std::size_t ifd = u32(4), entries = u16(ifd);
            for (std::size_t e = 0; e < entries; ++e) {
                // Entries are 12 bytes each after the two-byte count: tag at 0, type at 2, count
                // at 4, value or offset at 8.
                const std::size_t entry = ifd + 2 + 12 * e;
                if (entry + 12 > tiff.size()) return {};
                if (u16(entry) != 0x010E || u16(entry + 2) != 2) continue;
                const std::size_t count = u32(entry + 4);
                // Mirrors exifPayload(): a short value is read from the entry itself, a longer one
                // from the offset stored there.
                const std::size_t from = count <= 4 ? entry + 8 : u32(entry + 8);
                if (count == 0 || from + count > tiff.size()) return {};
                std::string text(tiff.begin() + long(from), tiff.begin() + long(from + count));
                while (!text.empty() && text.back() == '\0')
                    text.pop_back();
                return text;
            }
            return {};
        }
        at += 2 + length;
    }
    return {};
}

std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte left out, and it exists because text is longer than maxBytes.
    // "né" is 6E C3 A9; cut to 2 bytes, A9 is a continuation byte, so end moves back to 1 and "n"
    // remains.
    std::size_t end = maxBytes;
    // Back to the first byte of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::vector<uint8_t> describe(std::span<const uint8_t> jpeg, std::string_view description) {
    if (jpeg.size() < 4 || jpeg[0] != kMarker || jpeg[1] != kSoi) return {jpeg.begin(), jpeg.end()};
    const std::string text = cutUtf8(description, kMaxDescriptionBytes);

    std::vector<uint8_t> out{kMarker, kSoi};
    std::vector<uint8_t> kept; // the header segments after the JFIF one, in order
    bool jfifWritten = false;
    std::size_t at = 2;
    // Walks the header segments up to the start of the compressed data; everything from
    // there on is copied as it is.
    while (at + 4 <= jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kSos) {
        const uint8_t marker = jpeg[at + 1];
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        // A broken length gives the input back whole, so a half-built file is never returned.
        if (length < 2 || at + 2 + length > jpeg.size()) return {jpeg.begin(), jpeg.end()};
        const auto segment = jpeg.subspan(at, 2 + length);
        const auto payload = segment.subspan(4);
        // Dropped EXIF and XMP segments do not fill kept, so a JFIF segment that came after them
        // still moves to the front.
        if (marker == kApp0 && !jfifWritten && kept.empty()) {
            // JFIF readers want their segment first.
            out.insert(out.end(), segment.begin(), segment.end());
            jfifWritten = true;
        } else if (!(marker == kApp1 &&
                     (startsWith(payload, kExifId) || startsWith(payload, kXmpId)))) {
            // Other APP1 segments, with neither identifier, are kept too.
            kept.insert(kept.end(), segment.begin(), segment.end());
        }
        at += 2 + length;
    }
    putSegment(out, kApp1, exifPayload(text));
    putSegment(out, kApp1, xmpPayload(text));
    out.insert(out.end(), kept.begin(), kept.end());
    // at stands where the walk stopped, normally the start-of-scan marker, so the compressed data
    // follows the kept headers byte for byte.
    out.insert(out.end(), jpeg.begin() + long(at), jpeg.end());
    return out;
}

} // namespace PhotoMetadata
