#include "platform/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <array>

namespace platform {

std::string sha256Hex(std::span<const uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::string sha256Hex(std::string_view text) {
    return sha256Hex(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock takes an int length; photos are far below that, but a larger input is
    // encoded in pieces of whole three-byte groups all the same.
    constexpr size_t chunk = 3 * (1u << 28);
    size_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const size_t n = std::min(chunk, bytes.size() - at);
        written += static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            bytes.data() + at, static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

namespace {

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '/';
}

} // namespace

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    // EVP_DecodeBlock is lenient where a stored favourite must not be: it skips surrounding
    // white space and accepts '=' in odd places. So the text is checked first: whole groups of
    // four, the alphabet only, and at most two '=' at the very end.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (size_t i = 0; i + padding < text.size(); ++i) {
        if (!isBase64Digit(text[i])) return std::nullopt;
    }
    std::vector<uint8_t> out(text.size() / 4 * 3);
    if (text.empty()) return out;
    // Decoded in pieces of whole four-character groups, for the same int limit as above.
    constexpr size_t chunk = 4 * (1u << 28);
    size_t written = 0;
    for (size_t at = 0; at < text.size(); at += chunk) {
        const size_t n = std::min(chunk, text.size() - at);
        const int got = EVP_DecodeBlock(out.data() + written,
                                        reinterpret_cast<const unsigned char*>(text.data() + at),
                                        static_cast<int>(n));
        if (got < 0) return std::nullopt;
        written += static_cast<size_t>(got);
    }
    // EVP_DecodeBlock counts the padding as zero bytes; they are not part of the data.
    out.resize(written - padding);
    return out;
}

std::vector<uint8_t> secureRandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    // OpenSSL draws from the kernel's generator; it fails only when that cannot be read, and
    // a predictable value must never stand in for a random one.
    if (count > 0 && RAND_bytes(bytes.data(), int(count)) != 1) throw std::runtime_error("no secure random source");
    return bytes;
}

} // namespace platform
