/*
 * Decides whether text and bytes from a request have an accepted form, and converts text between
 * raw, percent-encoded, markup-escaped and loggable forms. The functions share no state; the
 * converters return new strings, while queryOf returns a view into its argument, which must
 * outlive it. A query goes through queryOf, then parseQuery, then queryValue. The name checks
 * expect decoded text and refuse any '%' that is left.
 */
#include "Validation.h"

#include <algorithm>

namespace mimbletserver {

namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiHex(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isAsciiAlnum(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
    if (isAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

bool isIdentifier(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), isAsciiHex);
}

bool isPhotoName(std::string_view s) {
    constexpr std::string_view ext = ".jpg";
    if (s.size() <= ext.size() || s.size() > kMaxPhotoNameLength || !s.ends_with(ext)) return false;
    std::string_view stem = s.substr(0, s.size() - ext.size());
    auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), isAsciiDigit);
    };
    // Only the first dash splits, so in "12-3-4" the second part is "3-4" and fails the digit
    // test; "12-" and "-3" fail on their empty part.
    const std::size_t dash = stem.find('-');
    if (dash == std::string_view::npos) return digits(stem);
    return digits(stem.substr(0, dash)) && digits(stem.substr(dash + 1));
}

bool isStaticSegment(std::string_view s) {
    // A dot is allowed in the list below, so the test of the first character is what refuses "."
    // and "..".
    if (s.empty() || s.size() > 64 || s.front() == '.') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return isAsciiAlnum(c) || c == '_' || c == '-' || c == '.' || c == '@';
    });
}

bool constantTimeEquals(std::string_view given, std::string_view expected) {
    // Walk the whole expected value whatever the guess is, folding every difference into
    // one accumulator; a different length is one more difference, not an early return.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A guess shorter than the expected value is compared as if padded with zeros, which keeps
        // the index in range; the length difference already in diff still makes it fail.
        unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
        diff |= g ^ static_cast<unsigned char>(expected[i]);
    }
    // An empty expected value matches nothing, not even an empty guess, so an unset secret never
    // counts as matched.
    return diff == 0 && !expected.empty();
}

bool looksLikeJpeg(std::string_view body) {
    // Five bytes keep the three leading and two trailing marker bytes apart: in FF D8 FF D9 both
    // tests would share the second FF.
    if (body.size() < 5) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(body[i]); };
    std::size_t n = body.size();
    return byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF && byte(n - 2) == 0xFF &&
           byte(n - 1) == 0xD9;
}

std::optional<PictureSize> jpegSize(std::string_view bytes) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Four bytes cover the 0xFF, the marker code and the two length bytes read below. Each turn
    // that goes on moves at least one byte forward, so the loop ends.
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF) return std::nullopt;
        const unsigned marker = byte(at + 1);
        // Any number of 0xFF may pad the space before a marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Markers that stand alone, without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The image data starts, or the image ends, before any frame header.
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;
        // The length is big-endian and counts its own two bytes but not the marker, so a value
        // under 2 is malformed and the next marker lies at + 2 + length.
        const std::size_t length = byte(at + 2) * 256u + byte(at + 3);
        if (length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
        // C0 to CF are the frame headers, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Eight covers the length, precision, height, width and component count, and keeps the
            // reads below inside the segment. Height comes first: bytes 01 E0 02 80 give 480 high
            // and 640 wide.
            if (length < 8) return std::nullopt;
            PictureSize size{byte(at + 7) * 256 + byte(at + 8), byte(at + 5) * 256 + byte(at + 6)};
            if (size.width == 0 || size.height == 0) return std::nullopt;
            return size;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::string percentEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
    }
    return out;
}

// The output is not scanned again, so "%2541" becomes "%41" and not "A".
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%' && i + 2 < s.size() && isAsciiHex(s[i + 1]) && isAsciiHex(s[i + 2])) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else if (c == '+') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

QueryPairs parseQuery(std::string_view rawQuery) {
    QueryPairs pairs;
    std::size_t start = 0;
    // With `<=`, a trailing '&' gives one last empty pair, which is skipped; after that start is
    // size + 1 and the loop stops.
    while (start <= rawQuery.size()) {
        std::size_t end = rawQuery.find('&', start);
        if (end == std::string_view::npos) end = rawQuery.size();
        std::string_view pair = rawQuery.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string_view key = pair.substr(0, eq);
            std::string_view value =
                eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
            // Decoding comes after the split, so an encoded %26 or %3D stays inside its key or
            // value.
            pairs.emplace_back(percentDecode(key), percentDecode(value));
        }
        start = end + 1;
    }
    return pairs;
}

std::string_view queryOf(std::string_view target) {
    std::size_t q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = target.substr(q + 1);
    // A fragment is never sent by a well-behaved client; if one is, it is not query.
    return rest.substr(0, rest.find('#'));
}

// Only ever sets *repeated to true, so the caller must start it at false; one flag can then cover
// several lookups.
std::optional<std::string> queryValue(const QueryPairs& q, std::string_view key, bool* repeated) {
    std::optional<std::string> found;
    for (const auto& [k, v] : q) {
        if (k != key) continue;
        if (found) {
            if (repeated) *repeated = true;
        } else {
            found = v;
        }
    }
    return found;
}

std::string escapeMarkup(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char c : s) {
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
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string replaceEvery(std::string_view text, std::string_view what, std::string_view with) {
    // An empty `what` would be found again at the same position forever.
    if (what.empty()) return std::string(text);
    std::string out;
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++count;
    // This is the exact final length: for "aXbX" with "X" replaced by "yz" it is 4 - 2 + 4 = 6.
    out.reserve(text.size() - count * what.size() + count * with.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string printableForLog(std::string_view s, std::size_t maxLength) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a real newline, written \x0a, cannot be confused with
        // those four characters in the input.
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        }
        // One escape adds four characters, so the text can overshoot and be cut inside an escape.
        // The dots come on top of maxLength, which makes up to 203 characters at the default.
        if (out.size() >= maxLength) {
            out.resize(maxLength);
            out += "...";
            break;
        }
    }
    return out;
}

} // namespace mimbletserver
