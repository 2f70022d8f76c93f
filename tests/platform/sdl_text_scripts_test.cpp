// Text of every script through the real engine: characters the game's face lacks come from
// a fallback face, right-to-left runs read right to left, clusters stay whole when lines
// wrap or are cut, and emoji keep their colours.
#include "platform/SdlTextEngine.h"

#include "ui/Label.h"
#include "ui/TextBoundaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using platform::SdlTextEngine;

namespace {

namespace fs = std::filesystem;

// The game's round hand: Latin letters only, so every other script needs a fallback. The
// file the build copied into its asset folder, else the Debian package's own.
fs::path latinOnlyFont() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(exe.parent_path() / "../../assets/fonts/ComicNeue-Bold.otf");
    candidates.push_back("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
    for (const auto& c : candidates)
        if (fs::is_regular_file(c)) return c;
    return {};
}

uint8_t alphaAt(const ui::Bitmap& b, int x, int y) {
    if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) return 0;
    return uint8_t(b.getPixel32(x, y) >> 24);
}

// How unlike a drawing is to the part of a line at column ax (and row ay) that it would
// cover: the summed difference of their coverage.
long difference(const ui::Bitmap& line, int ax, const ui::Bitmap& glyph, int ay = 0) {
    long sum = 0;
    for (int y = 0; y < std::max(line.height(), glyph.height()); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            sum += std::labs(long(alphaAt(line, ax + x, ay + y)) - long(alphaAt(glyph, x, y)));
    return sum;
}

long ink(const ui::Bitmap& b) {
    long sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            sum += alphaAt(b, x, y);
    return sum;
}

class ScriptsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path font = latinOnlyFont();
        ASSERT_FALSE(font.empty()) << "no font file found (fonts-comic-neue)";
        ASSERT_TRUE(text.registerFace("Duzuv", font.string()));
    }
    bool opened(const std::string& part) const {
        const auto files = text.openedFallbacks();
        return std::any_of(files.begin(), files.end(),
                           [&](const std::string& f) { return f.find(part) != std::string::npos; });
    }
    SdlTextEngine text;
};

TEST_F(ScriptsTest, ACharacterTheFaceLacksIsDrawnInAFallbackFaceThatHasIt) {
    const struct {
        const char* script;
        const char* text;
        const char* file; // part of the fallback's file name
    } cases[] = {
        {"Cyrillic", "Привет", "NotoSans-"},   {"Hebrew", "שלום", "NotoSansHebrew"},
        {"Arabic", "مرحبا", "NotoSansArabic"}, {"Thai", "สวัสดี", "NotoSansThai"},
        {"Chinese", "你好", "NotoSansCJK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SdlTextEngine boxes;
        ASSERT_TRUE(boxes.registerFace("Duzuv", latinOnlyFont().string()));
        boxes.setFallback(false);
        const auto drawn = text.renderLine("Duzuv", 24, c.text, 0);
        ASSERT_TRUE(opened(c.file));
        // Drawn in the fallback face, the text is as wide as that face draws it alone, and
        // unlike the row of missing-glyph boxes the game's face would draw.
        std::string file;
        for (const auto& f : text.openedFallbacks())
            if (f.find(c.file) != std::string::npos) file = f;
        SdlTextEngine alone;
        ASSERT_TRUE(alone.registerFace("Noto", file));
        EXPECT_FLOAT_EQ(text.measure("Duzuv", 24, c.text), alone.measure("Noto", 24, c.text));
        const auto tofu = boxes.render("Duzuv", 24, c.text, 0);
        EXPECT_GT(ink(*drawn.bitmap), 0);
        EXPECT_NE(difference(*drawn.bitmap, 0, *tofu), 0);
    }
}

TEST_F(ScriptsTest, TheGameFaceStaysFirstAndFallbacksOpenOnlyWhenNeeded) {
    SdlTextEngine own;
    ASSERT_TRUE(own.registerFace("Duzuv", latinOnlyFont().string()));
    own.setFallback(false);
    // Accented Latin the face has is drawn in it, pixel for pixel as without fallbacks.
    const char* latin = "Zażółć gęślą jaźń";
    const auto a = text.render("Duzuv", 24, latin, 0x336699);
    const auto b = own.render("Duzuv", 24, latin, 0x336699);
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    EXPECT_EQ(difference(*a, 0, *b), 0);
    EXPECT_TRUE(text.openedFallbacks().empty());
    // Mixed text: only the faces its characters need are opened; the large CJK one is not.
    text.render("Duzuv", 24, "Cat Привет", 0);
    EXPECT_TRUE(opened("NotoSans-"));
    EXPECT_FALSE(opened("CJK"));
    EXPECT_FLOAT_EQ(text.measure("Duzuv", 24, "Cat Привет"),
                    text.measure("Duzuv", 24, "Cat ") + text.measure("Duzuv", 24, "Привет"));
}

TEST(SdlTextEngineFallback, ABoldFaceFallsBackToABoldFace) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path bold = exe.parent_path() / "../../assets/fonts/OpenSans-Bold.ttf";
    if (ec || !fs::is_regular_file(bold))
        bold = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";
    SdlTextEngine text;
    ASSERT_TRUE(text.registerFace("Segoe UI Bold", bold.string()));
    text.render("Segoe UI Bold", 20, "שלום", 0);
    const auto files = text.openedFallbacks();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("NotoSansHebrew-Bold"), std::string::npos) << files[0];
}

// Each open size of the CJK face costs megabytes: texts in many sizes keep only a few open,
// and a size closed is opened again when it is wanted.
TEST_F(ScriptsTest, OnlyAFewSizesOfAFallbackFaceStayOpen) {
    const float first = text.measure("Duzuv", 12, "你好");
    for (int size = 12; size < 40; size += 2)
        text.render("Duzuv", float(size), "你好", 0);
    std::string cjk;
    for (const auto& f : text.openedFallbacks())
        if (f.find("CJK") != std::string::npos) cjk = f;
    ASSERT_FALSE(cjk.empty());
    EXPECT_LE(text.openSizes(cjk), 4u);
    EXPECT_FLOAT_EQ(text.measure("Duzuv", 12, "你好"), first);
}

// Marks above a letter make SDL_ttf's drawing of a run taller; the letters stay on the
// line's baseline all the same, and the line's bitmap starts higher to hold the marks.
TEST_F(ScriptsTest, TallMarksKeepTheLettersOnTheBaseline) {
    auto inkRows = [](const ui::RenderedLine& line) {
        int first = -1, last = -1;
        for (int y = 0; y < line.bitmap->height(); ++y)
            for (int x = 0; x < line.bitmap->width(); ++x)
                if (alphaAt(*line.bitmap, x, y) > 0) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::make_pair(first + int(line.y), last + int(line.y));
    };
    const struct {
        const char* name;
        const char* plain;
        const char* marked; // the same letters with marks above
    } cases[] = {
        {"Thai tone marks, from a fallback face", "xx ทน", "xx ที่นี่"},
        {"stacked Vietnamese accents", "xx OO", "xx ỖỖ"},
        {"a ring on a capital, in the game's face", "xxAA", "xxÅÅ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = inkRows(text.renderLine("Duzuv", 40, c.plain, 0));
        const auto marked = inkRows(text.renderLine("Duzuv", 40, c.marked, 0));
        EXPECT_EQ(marked.second, plain.second); // the same baseline
        EXPECT_LT(marked.first, plain.first);   // the marks are drawn, above the letters
    }
}

TEST_F(ScriptsTest, RightToLeftRunsAreDrawnRightToLeft) {
    // Shin then lamed, in logical order: lamed is drawn on the left.
    const auto shin = text.render("Duzuv", 40, "ש", 0);
    const auto lamed = text.render("Duzuv", 40, "ל", 0);
    const auto word = text.render("Duzuv", 40, "של", 0);
    ASSERT_GT(word->width(), lamed->width());
    EXPECT_LT(difference(*word, 0, *lamed), difference(*word, 0, *shin) / 2);
    EXPECT_LT(difference(*word, word->width() - shin->width(), *shin),
              difference(*word, word->width() - lamed->width(), *lamed) / 2);

    // A line that starts in Hebrew reads right to left as a whole: the Latin word after the
    // Hebrew one is drawn at its left end; a line that starts in Latin keeps it on the left.
    const auto abc = text.render("Duzuv", 40, "abc", 0);
    // The Hebrew face reaches higher than the game's: the line's bitmap starts above it.
    const auto hebrewFirst = text.renderLine("Duzuv", 40, "שלום abc", 0);
    const auto latinFirst = text.renderLine("Duzuv", 40, "abc שלום", 0);
    const int top1 = int(-hebrewFirst.y), top2 = int(-latinFirst.y);
    EXPECT_EQ(difference(*latinFirst.bitmap, 0, *abc, top2), 0);
    EXPECT_EQ(difference(*hebrewFirst.bitmap, 0, *abc, top1), 0);
    EXPECT_GT(
        difference(*hebrewFirst.bitmap, hebrewFirst.bitmap->width() - abc->width(), *abc, top1), 0);
}

// The paragraph's first letter sets the direction of all its lines: a wrapped line of a
// Hebrew paragraph that holds only Latin letters and an emoji still reads right to left.
TEST_F(ScriptsTest, EveryLineOfARightToLeftParagraphReadsRightToLeft) {
    const std::string para = "שלום abc 😺\nabc 😺";
    const ui::TextLayout layout =
        ui::TextLayout::make(text, "Duzuv", 40, para, text.measure("Duzuv", 40, "abc 😺") + 1, 0);
    ASSERT_EQ(layout.lines, (std::vector<std::string>{"שלום", "abc 😺", "abc 😺"}));
    ASSERT_EQ(layout.directions, (std::vector<ui::TextDirection>{ui::TextDirection::RightToLeft,
                                                                 ui::TextDirection::RightToLeft,
                                                                 ui::TextDirection::LeftToRight}));
    const auto abc = text.render("Duzuv", 40, "abc", 0);
    const auto rtl = text.renderLine("Duzuv", 40, "abc 😺", 0, 1, layout.directions[1]);
    const auto ltr = text.renderLine("Duzuv", 40, "abc 😺", 0, 1, layout.directions[2]);
    EXPECT_EQ(difference(*ltr.bitmap, 0, *abc, int(-ltr.y)), 0);
    EXPECT_GT(difference(*rtl.bitmap, 0, *abc, int(-rtl.y)), 0);
    EXPECT_EQ(difference(*rtl.bitmap, rtl.bitmap->width() - abc->width(), *abc, int(-rtl.y)), 0);
}

// The caret after the letters typed so far: at their right in Latin, at their left in
// Hebrew, where the line draws them.
TEST_F(ScriptsTest, TheCaretFollowsTheLettersWhereTheyAreDrawn) {
    const std::string hebrew = "שלום";
    const float word = text.measure("Duzuv", 24, hebrew);
    const float shin = text.measure("Duzuv", 24, "ש");
    EXPECT_NEAR(text.caretX("Duzuv", 24, hebrew, 0), word, 1);
    EXPECT_NEAR(text.caretX("Duzuv", 24, hebrew, std::string("ש").size()), word - shin, 1);
    EXPECT_NEAR(text.caretX("Duzuv", 24, hebrew, hebrew.size()), 0, 1);

    const std::string mixed = "abc שלום";
    const float abc = text.measure("Duzuv", 24, "abc ");
    EXPECT_FLOAT_EQ(text.caretX("Duzuv", 24, mixed, 2), text.measure("Duzuv", 24, "ab"));
    EXPECT_NEAR(text.caretX("Duzuv", 24, mixed, 4 + std::string("ש").size()), abc + word - shin, 1);
    EXPECT_NEAR(text.caretX("Duzuv", 24, mixed, mixed.size()), abc, 1);
}

// For a screen of two pixels per logical unit, a line is drawn with twice the pixels and
// keeps its size and place in logical units.
TEST_F(ScriptsTest, ALineIsRasterisedAtTheScreensScale) {
    for (const char* line : {"Mimblet", "Zażółć שלום 😺 你好"}) {
        SCOPED_TRACE(line);
        const ui::RenderedLine one = text.renderLine("Duzuv", 20, line, 0, 1);
        const ui::RenderedLine two = text.renderLine("Duzuv", 20, line, 0, 2);
        EXPECT_EQ(two.scale, 2);
        EXPECT_NEAR(float(two.bitmap->width()) / 2, float(one.bitmap->width()), 2);
        EXPECT_NEAR(float(two.bitmap->height()) / 2, float(one.bitmap->height()), 2);
        EXPECT_NEAR(two.y, one.y, 1);
        EXPECT_GT(ink(*two.bitmap), 3 * ink(*one.bitmap));
    }
}

TEST_F(ScriptsTest, EmojiAreDrawnInColourAtTheTextSize) {
    const float lineHeight = text.lineHeight("Duzuv", 24);
    for (const char* emoji : {"😺", "🌈", "👍🏽"}) {
        SCOPED_TRACE(emoji);
        const ui::RenderedLine line = text.renderLine("Duzuv", 24, emoji, 0x000000);
        ASSERT_TRUE(line.bitmap);
        EXPECT_LE(float(line.bitmap->height()), 1.3f * lineHeight);
        EXPECT_GT(line.bitmap->width(), 12);
        // Asked for black, an emoji keeps its own colours.
        int coloured = 0;
        for (int y = 0; y < line.bitmap->height(); ++y)
            for (int x = 0; x < line.bitmap->width(); ++x) {
                const uint32_t px = line.bitmap->getPixel32(x, y);
                const int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
                if ((px >> 24) > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 60) ++coloured;
            }
        EXPECT_GT(coloured, 20);
    }
    // A skin tone joins the hand into one emoji, not a hand and a swatch.
    EXPECT_LT(text.measure("Duzuv", 24, "👍🏽"), 1.3f * text.measure("Duzuv", 24, "👍"));
}

TEST_F(ScriptsTest, WrappingAndTruncationNeverSplitACluster) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"decomposed accents", "e\xcc\x81"
                               "e\xcc\x81"
                               "e\xcc\x81"
                               "a\xcc\x88"
                               "a\xcc\x88"
                               "o\xcc\x8a"
                               "o\xcc\x8a"
                               "u\xcc\x81"
                               "u\xcc\x81"},
        {"Thai", "สวัสดีแมวสวัสดีแมวสวัสดี"},
        {"skin tones and joined emoji",
         "👍🏽👍🏽👍🏽👩‍👩‍👧👩‍👩‍👧👍🏽"},
        {"Devanagari", "नमस्ते बिल्ली नमस्ते"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ui::TextBreak> kinds;
        text.breaks(c.text, kinds);
        for (float width : {30.f, 45.f, 70.f}) {
            for (int maxLines : {0, 1}) {
                const ui::TextLayout layout =
                    ui::TextLayout::make(text, "Duzuv", 24, c.text, width, maxLines);
                std::size_t at = 0;
                for (std::string line : layout.lines) {
                    if (maxLines > 0 && layout.truncated) {
                        ASSERT_GE(line.size(), 3u);
                        line.resize(line.size() - 3); // the "..."
                    }
                    ASSERT_EQ(c.text.compare(at, line.size(), line), 0) << line;
                    at += line.size();
                    EXPECT_NE(kinds[at], ui::TextBreak::Inside) << "cut inside a cluster: " << line;
                    while (at < c.text.size() && c.text[at] == ' ')
                        ++at;
                }
            }
        }
    }
}

TEST_F(ScriptsTest, LinesBreakByTheRulesOfTheScript) {
    // Ideographs break between any two, but a comma never starts a line; a Latin word in
    // them is kept whole.
    const std::string chinese = "你好，小猫你好，小猫";
    const float twoIdeographs = text.measure("Duzuv", 24, "你好") + 1;
    const ui::TextLayout cjk = ui::TextLayout::make(text, "Duzuv", 24, chinese, twoIdeographs, 0);
    ASSERT_GT(cjk.lines.size(), 3u);
    std::string joined;
    for (const auto& line : cjk.lines) {
        EXPECT_NE(line.rfind("，", 0), 0u) << line;
        EXPECT_LE(text.measure("Duzuv", 24, line), twoIdeographs) << line;
        joined += line;
    }
    EXPECT_EQ(joined, chinese);
    // Without spaces, kana and kanji wrap too instead of running off the line.
    const ui::TextLayout japanese = ui::TextLayout::make(text, "Duzuv", 24, "こんにちは世界",
                                                         text.measure("Duzuv", 24, "こんにち"), 0);
    EXPECT_EQ(japanese.lines, (std::vector<std::string>{"こんにち", "は世界"}));
}

} // namespace
