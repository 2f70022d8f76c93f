#include "platform/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(platform::sha256Hex(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(platform::sha256Hex(std::string_view("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Two blocks of input, so the padding crosses a block boundary.
    EXPECT_EQ(platform::sha256Hex(
                  std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The byte and text forms hash the same bytes, a zero byte included.
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(platform::sha256Hex(bytesOf(withZero)), platform::sha256Hex(withZero));
    EXPECT_NE(platform::sha256Hex(withZero), platform::sha256Hex(std::string_view("a")));
}

// The test vectors of RFC 4648, section 10, both ways.
struct Base64Vector {
    const char* plain;
    const char* encoded;
};

class Base64Vectors : public ::testing::TestWithParam<Base64Vector> {};

TEST_P(Base64Vectors, EncodeAndDecode) {
    const auto& [plain, encoded] = GetParam();
    EXPECT_EQ(platform::base64Encode(bytesOf(plain)), encoded);
    EXPECT_EQ(platform::base64Decode(encoded), bytesOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
                         ::testing::Values(Base64Vector{"", ""}, Base64Vector{"f", "Zg=="},
                                           Base64Vector{"fo", "Zm8="}, Base64Vector{"foo", "Zm9v"},
                                           Base64Vector{"foob", "Zm9vYg=="},
                                           Base64Vector{"fooba", "Zm9vYmE="},
                                           Base64Vector{"foobar", "Zm9vYmFy"}));

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
    // All 256 values, with lengths that leave each of the three remainders.
    for (size_t length : {256u, 257u, 258u}) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = uint8_t(255 - i % 256);
        const std::string text = platform::base64Encode(bytes);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(platform::base64Decode(text), bytes) << length;
    }
}

TEST(Base64, InvalidTextIsRefused) {
    for (const char* text : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n",
                             " Zm9v", "Zm9-", "Zm9_", "Zm9v*A=="}) {
        EXPECT_EQ(platform::base64Decode(text), std::nullopt) << '"' << text << '"';
    }
    EXPECT_EQ(platform::base64Decode(std::string_view("Zm\0v", 4)), std::nullopt);
}

// OpenSSL is the oracle: our digest and encoding must give its results for every length
// around the block and group boundaries (55, 56 and 64 bytes are where SHA-256's padding
// changes shape), and for larger inputs of random bytes.
std::string opensslSha256(const std::vector<uint8_t>& bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::string opensslBase64(const std::vector<uint8_t>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

TEST(CryptoAgainstOpenSsl, DigestAndEncodingMatchForEveryLength) {
    std::mt19937 random(20261225);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 200; ++n)
        lengths.push_back(n);
    for (size_t n : {1000u, 4095u, 4096u, 65537u, 300000u})
        lengths.push_back(n);
    for (size_t length : lengths) {
        std::vector<uint8_t> bytes(length);
        for (auto& b : bytes)
            b = uint8_t(random());
        ASSERT_EQ(platform::sha256Hex(bytes), opensslSha256(bytes)) << length;
        const std::string text = platform::base64Encode(bytes);
        ASSERT_EQ(text, opensslBase64(bytes)) << length;
        ASSERT_EQ(platform::base64Decode(text), bytes) << length;
    }
}

TEST(Sha256, MillionAs) {
    // The long test vector of FIPS 180-2: many whole blocks before the padding.
    const std::string text(1000000, 'a');
    EXPECT_EQ(platform::sha256Hex(text),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SecureRandom, GivesTheCountAskedForAndDiffersEachTime) {
    // More than one call's worth of the system's source, so the pieces are all filled.
    EXPECT_TRUE(platform::secureRandomBytes(0).empty());
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 4; ++i) {
        const auto bytes = platform::secureRandomBytes(1000);
        ASSERT_EQ(bytes.size(), 1000u);
        // A piece left unfilled would stay zero; 64 zero bytes in a row from a real source
        // do not happen.
        for (size_t at = 0; at + 64 <= bytes.size(); at += 64) {
            EXPECT_NE(std::count(bytes.begin() + long(at), bytes.begin() + long(at) + 64, 0), 64)
                << at;
        }
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
