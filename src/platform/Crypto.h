#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const uint8_t> bytes);
std::string sha256Hex(std::string_view text);
// Standard Base64 with padding and no line breaks.
std::string base64Encode(std::span<const uint8_t> bytes);
// count bytes from the operating system's secure random source.
std::vector<uint8_t> secureRandomBytes(size_t count);
// Nothing when the text is not valid Base64.
[[nodiscard]] std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

} // namespace platform
