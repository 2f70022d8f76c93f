#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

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
                                           Base64Vector{"fo", "Zm8="},
                                           Base64Vector{"foo", "Zm9v"},
                                           Base64Vector{"foob", "Zm9vYg=="},
                                           Base64Vector{"fooba", "Zm9vYmE="},
                                           Base64Vector{"foobar", "Zm9vYmFy"}));

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
    // All 256 values, with lengths that leave each of the three remainders.
    for (size_t length : {256u, 257u, 258u}) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(255 - i % 256);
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

} // namespace
