#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes what a photo shows into its JPEG file, where photo tools and screen readers look for
// it: the EXIF ImageDescription and the XMP dc:description. The picture's own segments and
// its compressed data are copied unchanged; only the description segments are new.
namespace PhotoMetadata {

// Longest description written, in bytes: an EXIF segment holds at most 64 kB, and no
// sentence about one cat comes near this.
inline constexpr std::size_t kMaxDescriptionBytes = 4000;

// The JPEG with its description set to text (UTF-8): any EXIF or XMP segment it had is
// replaced, the rest kept in order. Bytes that are not a JPEG come back unchanged.
[[nodiscard]] std::vector<uint8_t> describe(std::span<const uint8_t> jpeg, std::string_view text);

// The EXIF ImageDescription of a JPEG, or empty when it has none.
std::string descriptionOf(std::span<const uint8_t> jpeg);

// text cut to at most maxBytes without splitting a UTF-8 character.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);

} // namespace PhotoMetadata
