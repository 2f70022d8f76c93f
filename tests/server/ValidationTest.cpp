// The whitelists and the query reader, on the inputs where a naive version goes wrong.

#include "Validation.h"

#include <gtest/gtest.h>

#include <vector>

namespace mimbletserver {
namespace {

// A good name is ASCII digits, then optionally one dash and more digits, then ".jpg". The limit of
// 32 counts the extension and the counter: 28 + 4 and 26 + 2 + 4 both just fit. The explicit
// length 6 keeps the embedded zero byte in the string; a plain literal would end there and test
// only "1".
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
    // The denser art of the browser build is named like the desktop's: "ears@2x.png".
    for (const char* ok : {"componenta.xml", "icons", "frog_2-b.png", "ears@2x.png"})
        EXPECT_TRUE(isStaticSegment(ok)) << ok;
    // These are single path segments, so a slash of either direction fails, and so does a leading
    // dot, which covers "." and ".." as well as hidden names. The element type is std::string so
    // that the 65-character entry can sit among the literals.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", ".hidden", "a/b", "a\\b",
                                                           "a b", std::string(65, 'a')})
        EXPECT_FALSE(isStaticSegment(bad)) << bad;
}

TEST(Validation, SecretsCompareOnlyWhenWhollyEqual) {
    EXPECT_TRUE(constantTimeEquals("MB7K2Q9XA", "MB7K2Q9XA"));
    // The guesses are one character short, one character long, wrong in the last character only,
    // and right but for case. A comparison that stopped at the shorter length would accept the
    // first two of these, and the empty guess too.
    for (const char* guess : {"", "MB7K2Q9X", "MB7K2Q9XAA", "MB7K2Q9XB", "mb7k2q9xa"})
        EXPECT_FALSE(constantTimeEquals(guess, "MB7K2Q9XA")) << guess;
    // A server misconfigured with an empty key must not accept an empty guess.
    EXPECT_FALSE(constantTimeEquals("", ""));
}

TEST(Validation, JpegFraming) {
    EXPECT_TRUE(looksLikeJpeg("\xFF\xD8\xFF\xE0\xFF\xD9"));
    // The four-byte case has the opening FF D8 FF and the closing FF D9, but they share the third
    // byte. Start and end must not overlap, so checking both without a minimum length would let it
    // through.
    for (std::string bad : {std::string(), std::string("\xFF\xD8\xFF\xD9"),
                            std::string("\xFF\xD8\xFF\xE0xx"), std::string("\x89PNG\xFF\xD9")})
        EXPECT_FALSE(looksLikeJpeg(bad));
}

TEST(Validation, JpegSizeComesFromTheFrameHeader) {
    // Builds a one-component frame header. The length 0x000B counts itself: 2 length bytes, 1
    // precision, 2 height, 2 width, 1 component count and 3 for the component make 11. Height is
    // stored before width, high byte first, so 640 becomes 02 80. The strings holding zero bytes
    // need explicit lengths or they would be cut short.
    auto sof = [](unsigned char marker, int w, int h) {
        return std::string("\xFF") + static_cast<char>(marker) + std::string("\x00\x0B\x08", 3) +
               static_cast<char>(h >> 8) + static_cast<char>(h & 0xFF) + static_cast<char>(w >> 8) +
               static_cast<char>(w & 0xFF) + std::string("\x01\x01\x11\x00", 4);
    };
    const std::string soi = "\xFF\xD8", eoi = "\xFF\xD9";
    const std::string app = std::string("\xFF\xE1\x00\x04xy", 6);
    // The marker C4 lies among the frame markers C0 to CF but carries Huffman tables. Its length
    // 11 is 2 for itself plus the 9 filler bytes, so a reader that took it for a frame would find
    // enough bytes and report a wrong size.
    const std::string huffman = std::string("\xFF\xC4\x00\x0B", 4) + std::string(9, '\x02');
    const std::string scan = std::string("\xFF\xDA\x00\x02", 4);
    const std::string restartInterval = std::string("\xFF\xDD\x00\x04\x00\x32", 6);
    // An empty want means that no size may be reported. The frame cut to 7 bytes ends after the
    // height, just before the width, and the overlong segment claims 0x7FFF = 32767 bytes with
    // only the end marker behind it. In the restart case "cd" is a separate literal because the
    // hex escape before it would otherwise swallow both letters.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<PictureSize> want;
    } cases[] = {
        {"baseline", soi + sof(0xC0, 640, 480) + eoi, PictureSize{640, 480}},
        {"progressive after an APP segment", soi + app + sof(0xC2, 65535, 1) + eoi,
         PictureSize{65535, 1}},
        {"Huffman tables are not a frame", soi + huffman + sof(0xC1, 2, 3) + eoi,
         PictureSize{2, 3}},
        {"a restart interval before the frame, restart markers after it",
         soi + restartInterval + sof(0xC0, 800, 480) + scan + "ab\xFF\xD0" + "cd" + eoi,
         PictureSize{800, 480}},
        {"fill bytes before a marker", soi + "\xFF\xFF" + sof(0xC0, 7, 9) + eoi, PictureSize{7, 9}},
        {"scan before any frame", soi + scan + sof(0xC0, 7, 9), std::nullopt},
        {"no frame at all", soi + app + eoi, std::nullopt},
        {"frame cut short", soi + sof(0xC0, 640, 480).substr(0, 7), std::nullopt},
        {"segment longer than the file", soi + std::string("\xFF\xE1\x7F\xFF", 4) + eoi,
         std::nullopt},
        {"zero width", soi + sof(0xC0, 0, 480) + eoi, std::nullopt},
        {"garbage between segments", soi + "xx" + sof(0xC0, 7, 9), std::nullopt},
        {"not a JPEG", "\x89PNG\r\n\x1a\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jpegSize(c.bytes), c.want) << c.what;
}

TEST(Validation, EncodedValuesReadBackUnchanged) {
    // The length 31 is needed to keep the zero byte and the FF after it. The sample also holds a
    // percent sign, which has to be encoded itself or decoding would not give the same text back.
    const std::string raw = std::string("http://h:1/a b?c=d&e#f[0]+%\"<\x00\xFF", 31);
    const std::string enc = percentEncode(raw);
    EXPECT_EQ(enc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                    "0123456789-._~%"),
              std::string::npos)
        << enc;
    EXPECT_EQ(percentDecode(enc), raw);
}

TEST(Validation, QueryKeepsWholeAddressesAndRepeatedKeys) {
    // Pairs split at '&' and then at the first '=' only, so p[url] keeps its own "?a=b". A key
    // without '=' reads as empty, while an absent key gives nullopt.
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
    // The first of the repeated values is returned and the flag tells the caller that there were
    // more. The second, "../" once decoded, must not replace it.
    EXPECT_EQ(queryValue(q, "k", &repeated), "1");
    EXPECT_TRUE(repeated);
    // An escape without two hex digits stays as written, both in the middle and cut off at the
    // end.
    EXPECT_EQ(queryValue(q, "bad"), "%zz%4");
}

TEST(Validation, DecodingHappensOnce) {
    EXPECT_EQ(percentDecode("%2e%2E%2f"), "../");
    // Only "%25" is decoded here, giving "%2e". A second pass would turn that into a dot, which a
    // check made on the once-decoded text would have missed.
    EXPECT_EQ(percentDecode("%252e"), "%2e");
    // A plus reads as a space, and "%00" becomes a real zero byte inside the string, hence the
    // expected length of 5.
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
    // In "{{{BASE}}}}" the match begins at the second brace, so one brace is left before the value
    // and two after it.
    for (const auto& c : cases)
        EXPECT_EQ(replaceEvery(c.text, "{{BASE}}", c.with), c.want) << c.text;
}

TEST(Validation, LogValuesStayOnOneLine) {
    // The backslash is escaped too, as \x5c, so text that already contains "\x0a" cannot be
    // mistaken for an escaped line break.
    EXPECT_EQ(printableForLog("/a\r\nb\\c\x01"), "/a\\x0d\\x0ab\\x5cc\\x01");
    // The limit applies to the value and the dots come on top, so the result is 13 characters
    // long.
    EXPECT_EQ(printableForLog(std::string(300, 'a'), 10), "aaaaaaaaaa...");
}

} // namespace
} // namespace mimbletserver
