#pragma once

// The whitelists that stand between a request and the file system, and the small text
// helpers of the server. Every value from a request is checked here after it has been
// percent-decoded, so an encoded "../" is refused exactly like a plain one, and nothing
// that fails these checks is ever joined into a path.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mimbletserver {

// Exactly 64 ASCII hex digits (either case): the device identifier, a SHA-256 in hex.
bool isIdentifier(std::string_view s);

// At most this many characters in a published photo's file name.
inline constexpr std::size_t kMaxPhotoNameLength = 32;

// One or more ASCII digits, then optionally a '-' and one or more digits, then ".jpg", at
// most kMaxPhotoNameLength in all. The game names photos after the date and time; when that
// name is taken already it adds a '-' and a counter, so nothing else is ever needed.
bool isPhotoName(std::string_view s);

// One path segment of a static file under the more-games folder or the page's: ASCII
// letters, digits, '_', '-', '.' and '@' (the denser art's "@2x"), not starting with a dot
// (no "..", no hidden files), at most 64 long.
bool isStaticSegment(std::string_view s);

// Compares a secret without an early exit, so the time taken does not tell how much of a
// guess was right. Only the length of the expected value can leak.
bool constantTimeEquals(std::string_view given, std::string_view expected);

// True when the bytes look like a whole JPEG file: the start-of-image marker followed by
// another marker (FF D8 FF) and the end-of-image marker (FF D9) as the last two bytes.
bool looksLikeJpeg(std::string_view body);

// The width and height a JPEG's frame header gives, or nothing when no frame header comes
// before the image data or a segment runs past the end.
struct PictureSize {
    int width = 0, height = 0;
    bool operator==(const PictureSize&) const = default;
};
std::optional<PictureSize> jpegSize(std::string_view bytes);

// Decodes %XX escapes once and turns '+' into a space, as a form would have encoded it.
// A malformed escape (not two hex digits) is kept as it stands. Returns raw bytes, so a
// "%00" becomes a NUL character that the whitelists then refuse.
std::string percentDecode(std::string_view s);

// Encodes every byte but ASCII letters, digits and "-._~" as %XX, so that the value reads
// back unchanged through percentDecode whatever it holds.
std::string percentEncode(std::string_view s);

// Splits a raw query string on '&' into key and value at the first '=' of each pair, and
// decodes both. Keeps repeated keys and empty values, in order. The game writes a full
// address as a value without encoding it, so a value may itself contain '=' or '/'.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;
QueryPairs parseQuery(std::string_view rawQuery);

// The query part of a request target ("/a?b=c" gives "b=c"), empty when there is none.
std::string_view queryOf(std::string_view target);

// Looks a key up in decoded pairs. Missing gives nullopt; a key given more than once sets
// *repeated (when given) and gives the first value.
std::optional<std::string> queryValue(const QueryPairs& q, std::string_view key,
                                      bool* repeated = nullptr);

// Escapes &, <, >, " and ' for HTML and XML text and attribute values.
std::string escapeMarkup(std::string_view s);

// The text with every occurrence of `what` (not empty) replaced by `with`, built in one pass,
// so a feed with thousands of addresses to fill in takes no longer than copying it.
std::string replaceEvery(std::string_view text, std::string_view what, std::string_view with);

// Makes a value safe for a one-line log entry: control characters, backslashes and bytes
// outside printable ASCII are written as \xHH, and the result is cut to maxLength.
std::string printableForLog(std::string_view s, std::size_t maxLength = 200);

} // namespace mimbletserver
