// The whitelists and the query reader, on the inputs where a naive version goes wrong.

#include "Validation.h"

#include <gtest/gtest.h>

#include <vector>

namespace mimbletserver {
namespace {

TEST(Validation, PhotoNames) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"201335974.jpg", true},
        {"20131231235959.jpg", true},
        {"1.jpg", true},
        {std::string(28, '9') + ".jpg", true}, // 32 characters, the longest allowed
        {std::string(29, '9') + ".jpg", false},
        {".jpg", false},
        {"..jpg", false},
        {"1.jpg.php", false},
        {"1.jpg/", false},
        {"12a.jpg", false},
        {std::string("1\0.jpg", 6), false},
        {"\xD9\xA1.jpg", false},
        // A taken name gets a '-' and a counter; nothing else may use the dash.
        {"201335974-2.jpg", true},
        {"20131231235959-999.jpg", true},
        {std::string(26, '9') + "-9.jpg", true}, // 32 characters
        {std::string(27, '9') + "-9.jpg", false},
        {"-2.jpg", false},
        {"1-.jpg", false},
        {"-.jpg", false},
        {"1--2.jpg", false},
        {"1-2-3.jpg", false},
        {"1_2.jpg", false},
        {"1-a.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPhotoName(c.name), c.ok) << c.name;
}

TEST(Validation, StaticSegments) {
    for (const char* ok : {"componenta.xml", "icons", "frog_2-b.png"})
        EXPECT_TRUE(isStaticSegment(ok)) << ok;
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", ".hidden", "a/b", "a\\b",
                                                           "a b", std::string(65, 'a')})
        EXPECT_FALSE(isStaticSegment(bad)) << bad;
}

TEST(Validation, SecretsCompareOnlyWhenWhollyEqual) {
    EXPECT_TRUE(constantTimeEquals("MB7K2Q9XA", "MB7K2Q9XA"));
    for (const char* guess : {"", "MB7K2Q9X", "MB7K2Q9XAA", "MB7K2Q9XB", "mb7k2q9xa"})
        EXPECT_FALSE(constantTimeEquals(guess, "MB7K2Q9XA")) << guess;
    // A server misconfigured with an empty key must not accept an empty guess.
    EXPECT_FALSE(constantTimeEquals("", ""));
}

TEST(Validation, JpegFraming) {
    EXPECT_TRUE(looksLikeJpeg("\xFF\xD8\xFF\xE0\xFF\xD9"));
    for (std::string bad : {std::string(), std::string("\xFF\xD8\xFF\xD9"),
                            std::string("\xFF\xD8\xFF\xE0xx"), std::string("\x89PNG\xFF\xD9")})
        EXPECT_FALSE(looksLikeJpeg(bad));
}

TEST(Validation, QueryKeepsWholeAddressesAndRepeatedKeys) {
    QueryPairs q = parseQuery(
        "s=100&p[title]=Mimblet&p[summary]=&p[url]=http://h:1/?a=b&x&p[images][0]=http://h/i.jpg"
        "&k=1&k=%2e%2e%2f&bad=%zz%4");
    bool repeated = false;
    EXPECT_EQ(queryValue(q, "p[title]"), "Mimblet");
    EXPECT_EQ(queryValue(q, "p[summary]"), "");
    EXPECT_EQ(queryValue(q, "p[url]"), "http://h:1/?a=b");
    EXPECT_EQ(queryValue(q, "x"), "");
    EXPECT_EQ(queryValue(q, "p[images][0]"), "http://h/i.jpg");
    EXPECT_EQ(queryValue(q, "missing"), std::nullopt);
    EXPECT_EQ(queryValue(q, "k", &repeated), "1");
    EXPECT_TRUE(repeated);
    EXPECT_EQ(queryValue(q, "bad"), "%zz%4");
}

TEST(Validation, DecodingHappensOnce) {
    EXPECT_EQ(percentDecode("%2e%2E%2f"), "../");
    EXPECT_EQ(percentDecode("%252e"), "%2e");
    EXPECT_EQ(percentDecode("a+b%00c"), std::string("a b\0c", 5));
}

TEST(Validation, EveryPlaceholderIsFilledInOnce) {
    const struct {
        std::string text, with, want;
    } cases[] = {
        {"", "http://h", ""},
        {"no placeholder", "http://h", "no placeholder"},
        {"{{BASE}}", "http://h", "http://h"},
        {"{{BASE}}{{BASE}}/x{{BASE}}", "h", "hh/xh"},
        {"a{{BASE}}b{{BASE}}", "", "ab"},
        // The replacement is not searched again, and a cut-off placeholder is left as it is.
        {"{{BASE}}/{{BA", "{{BASE}}", "{{BASE}}/{{BA"},
        {"{{{BASE}}}}", "h", "{h}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceEvery(c.text, "{{BASE}}", c.with), c.want) << c.text;
}

TEST(Validation, LogValuesStayOnOneLine) {
    EXPECT_EQ(printableForLog("/a\r\nb\\c\x01"), "/a\\x0d\\x0ab\\x5cc\\x01");
    EXPECT_EQ(printableForLog(std::string(300, 'a'), 10), "aaaaaaaaaa...");
}

} // namespace
} // namespace mimbletserver
