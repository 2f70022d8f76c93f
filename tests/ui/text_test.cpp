#include "TestDoubles.h"

#include "ui/BitmapRenderer.h"
#include "ui/Label.h"
#include "ui/Stage.h"
#include "ui/TextArea.h"
#include "ui/TextStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

struct LayoutCase {
    const char* name;
    const char* text;
    float width;
    int maxLines;
    std::vector<std::string> lines;
    bool truncated;
};

// Glyphs are 10 px, so a width of 100 holds 10 characters.
TEST(TextLayout, WrapsAndTruncates) {
    FakeTextEngine engine;
    const LayoutCase cases[] = {
        {"fits", "hello", 100, 0, {"hello"}, false},
        {"no width: no wrap",
         "a long line of text here",
         0,
         0,
         {"a long line of text here"},
         false},
        {"wraps between words",
         "the cat sat on the mat",
         100,
         0,
         {"the cat", "sat on the", "mat"},
         false},
        {"newlines always break", "ab\ncd", 100, 0, {"ab", "cd"}, false},
        {"empty line kept", "ab\n\ncd", 100, 0, {"ab", "", "cd"}, false},
        {"long word broken",
         "abcdefghijklmnopqrstuvwxy",
         100,
         0,
         {"abcdefghij", "klmnopqrst", "uvwxy"},
         false},
        {"limit with ellipsis", "the cat sat on the mat", 100, 2, {"the cat", "sat on..."}, true},
        {"ellipsis cuts the last line back", "abcdefghij klm", 100, 1, {"abcdefg..."}, true},
        {"one line, no width", "one\ntwo", 0, 1, {"one..."}, true},
        {"exactly at the limit is not truncated", "ab\ncd", 100, 2, {"ab", "cd"}, false},
        {"multibyte characters count once",
         "\xc3\xa9\xc3\xa9\xc3\xa9",
         20,
         0,
         {"\xc3\xa9\xc3\xa9", "\xc3\xa9"},
         false},
        // Texts longer than the engine is asked to measure in one go.
        {"a long text that fits keeps its spaces",
         "the cat sat on the mat and looked at the dog that sat on the log, then slept ",
         1000,
         0,
         {"the cat sat on the mat and looked at the dog that sat on the log, then slept "},
         false},
        {"a long word is broken where each piece is full",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         250,
         0,
         {"abcdefghijklmnopqrstuvwxy", "zabcdefghijklmnopqrstuvwx", "yzabcdefghijklmnopqrstuvw",
          "xyz"},
         false},
        {"a long wrapped line is cut back before its ellipsis",
         "one two three four five six seven eight nine ten eleven twelve thirteen",
         400,
         1,
         {"one two three four five six seven eig..."},
         true},
    };
    for (const auto& c : cases) {
        const TextLayout l = TextLayout::make(engine, "Duzuv", 12, c.text, c.width, c.maxLines);
        EXPECT_EQ(l.lines, c.lines) << c.name;
        EXPECT_EQ(l.truncated, c.truncated) << c.name;
        if (c.width <= 0) continue;
        for (const auto& line : l.lines) {
            EXPECT_LE(engine.measure("", 0, line), c.width) << c.name << ": " << line;
        }
    }
}

// '+' stands for a mark that belongs to the character before it: no line is cut between
// them, nor is the last line cut back between them before its "...".
TEST(TextLayout, NeverCutsACluster) {
    ClusterTextEngine engine;
    const LayoutCase cases[] = {
        {"a long word is broken between clusters",
         "a+b+c+d+",
         30,
         0,
         {"a+", "b+", "c+", "d+"},
         false},
        {"words wrap as before", "a+ b+ c+", 50, 0, {"a+ b+", "c+"}, false},
        {"a cut-back line keeps its clusters", "a+b+c+d+ e", 60, 1, {"a+..."}, true},
        {"a mark run longer than a line", "a+++++ b", 30, 0, {"a+++++", "b"}, false},
    };
    for (const auto& c : cases) {
        const TextLayout l = TextLayout::make(engine, "Duzuv", 12, c.text, c.width, c.maxLines);
        EXPECT_EQ(l.lines, c.lines) << c.name;
        EXPECT_EQ(l.truncated, c.truncated) << c.name;
    }
}

// An engine that counts what it is asked to measure: how many times, and how many bytes in
// all.
class CountingTextEngine : public FakeTextEngine {
  public:
    float measure(std::string_view face, float size, std::string_view text) override {
        ++measurements;
        measuredBytes += text.size();
        return FakeTextEngine::measure(face, size, text);
    }
    std::size_t measurements = 0;
    std::size_t measuredBytes = 0;
};

// A label with a line limit does the same work for a text of 200 000 characters as for one
// a few lines past its limit: it wraps no further than the limit, and never measures much
// more than a line holds. Both texts give the same lines.
TEST(Label, ALineLimitBoundsTheWorkWhateverTheTextLength) {
    const struct {
        const char* name;
        std::string unit; // repeated to make the text
        bool truncated;
    } cases[] = {
        {"one endless word", "x", true},
        {"short words", "ab ", true},
        {"words longer than a line", "abcdefghijklmnopqrstuvwxyz ", true},
        {"only spaces", " ", false}, // they make one empty line
        {"only newlines", "\n", true},
        {"multibyte letters", "\xc3\xa9", true},
    };
    auto repeated = [](const std::string& unit, std::size_t chars) {
        std::string text;
        for (std::size_t n = 0; n < chars; n += utf8::length(unit))
            text += unit;
        return text;
    };
    struct Work {
        std::vector<std::string> lines;
        std::size_t measurements, measuredBytes;
    };
    auto layOut = [](const std::string& text, bool truncated) {
        CountingTextEngine engine;
        TextStyles::setEngine(&engine);
        Label label("lblTitle", text);
        label.setWidth(100); // ten characters
        label.setMaxLines(2);
        EXPECT_EQ(label.layoutLines().truncated, truncated);
        EXPECT_FLOAT_EQ(label.height(), truncated ? 40 : 20);
        Work work{label.layoutLines().lines, engine.measurements, engine.measuredBytes};
        TextStyles::setEngine(nullptr);
        return work;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Work shortText = layOut(repeated(c.unit, 100), c.truncated);
        const Work longText = layOut(repeated(c.unit, 200'000), c.truncated);
        EXPECT_EQ(longText.lines, shortText.lines);
        EXPECT_LE(longText.measurements, 2 * shortText.measurements);
        EXPECT_LE(longText.measuredBytes, 2 * shortText.measuredBytes);
    }
}

TEST(Label, MeasuresItsLinesAndUsesTheNamedStyle) {
    FakeTextScope text;
    TextStyles::define("duzuvFont", "Duzuv");
    Label label("lblTitle", "the cat sat on the mat");
    label.setStyleName("duzuvFont");
    EXPECT_FLOAT_EQ(label.width(), 220); // one line without a width
    EXPECT_FLOAT_EQ(label.height(), 20);
    label.setWidth(100);
    EXPECT_EQ(label.layoutLines().lines.size(), 3u);
    EXPECT_FLOAT_EQ(label.height(), 60);
    label.setMaxLines(2);
    EXPECT_FLOAT_EQ(label.height(), 40);
    EXPECT_EQ(label.layoutLines().lines.back(), "sat on...");
    EXPECT_EQ(label.describeText(), std::optional<std::string>("the cat sat on the mat"));
    EXPECT_EQ(TextStyles::resolve("duzuvFont"), "Duzuv");
    EXPECT_EQ(TextStyles::resolve("Ravie"), "Ravie"); // unknown styles are taken as faces
}

TEST(Label, RendersEachLineOnceUntilItChanges) {
    FakeTextScope text;
    TextStyles::define("duzuvFont", "Duzuv");
    Stage stage(200, 100);
    auto* label = stage.root().add<Label>("l", "ab\ncd");
    label->setStyleName("duzuvFont");
    CountingRenderer r;
    stage.draw(r);
    stage.draw(r);
    EXPECT_EQ(text.engine.rendered, (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(text.engine.faces[0], "Duzuv");
    EXPECT_EQ(r.bitmaps, 4);
    label->setColor(0xff0000);
    stage.draw(r);
    EXPECT_EQ(text.engine.rendered.size(), 4u);
    label->setText("xyz");
    stage.draw(r);
    EXPECT_EQ(text.engine.rendered.back(), "xyz");
}

// On a screen of density 2 the text is rasterised at twice the size and laid out by its
// logical size: a right-aligned line ends at the label's right edge, not half way.
TEST(Label, DenseScreenRasterisesTwiceAsLargeAndAlignsByLogicalSize) {
    FakeTextScope text;
    Stage stage(100, 60);
    auto* label = stage.root().add<Label>("l", "ab");
    label->setWidth(100);
    label->setTextAlign(TextAlign::Right);
    label->setColor(0xff0000);
    auto* area = stage.root().add<TextArea>("txtInput");
    area->setPosition(0, 30);
    area->setSize(100, 30);
    area->setText("cd");
    auto screen = std::make_shared<Bitmap>(200, 120, Bitmap::Kind::Opaque, 0xffffffff);
    screen->setDensity(2);
    BitmapRenderer dense(screen);
    stage.draw(dense);
    EXPECT_EQ(text.engine.scales, (std::vector<float>{2, 2}));
    EXPECT_FLOAT_EQ(label->width(), 100);
    EXPECT_FLOAT_EQ(label->height(), 20);
    // "ab" is 20 units wide: pixels 160..199 of the first 40 rows.
    EXPECT_EQ(screen->getPixel32(199, 39), 0xffff0000u);
    EXPECT_EQ(screen->getPixel32(160, 0), 0xffff0000u);
    EXPECT_EQ(screen->getPixel32(159, 20), 0xffffffffu);
    EXPECT_EQ(screen->getPixel32(180, 40), 0xffffffffu);

    // Drawn again on a 1x target (a photo at logical size), the lines are made again at 1.
    auto photo = std::make_shared<Bitmap>(100, 60, Bitmap::Kind::Opaque, 0xffffffff);
    BitmapRenderer plain(photo);
    stage.draw(plain);
    EXPECT_EQ(text.engine.scales, (std::vector<float>{2, 2, 1, 1}));
    EXPECT_EQ(photo->getPixel32(80, 0), 0xffff0000u);
    EXPECT_EQ(photo->getPixel32(79, 0), 0xffffffffu);
}

struct TextAreaTest : ::testing::Test {
    FakeTextScope text;
    Stage stage{400, 300};
    TextArea* area = nullptr;
    int changes = 0;

    void SetUp() override {
        area = stage.root().add<TextArea>("txtInput");
        area->setSize(200, 100);
        area->on_change = [this] { ++changes; };
        stage.setFocus(area);
    }
};

TEST_F(TextAreaTest, TypingAndKeysEditAtTheCaret) {
    stage.textInput("helo");
    stage.keyDown(Key::Left);
    stage.textInput("l");
    EXPECT_EQ(area->text(), "hello");
    EXPECT_EQ(area->caret(), 4u);
    stage.keyDown(Key::Right);
    stage.keyDown(Key::Enter);
    stage.textInput("cat");
    EXPECT_EQ(area->text(), "hello\ncat");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(area->text(), "hello\nca");
    for (int i = 0; i < 3; ++i)
        stage.keyDown(Key::Left);
    stage.keyDown(Key::Delete);
    EXPECT_EQ(area->text(), "helloca");
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(area->describeText(), std::optional<std::string>("helloca"));
}

// '+' belongs to the character before it (see ClusterTextEngine): keys and limits take the
// two together, as a player expects of an emoji with a skin tone.
TEST(TextAreaClusters, KeysAndLimitsTakeWholeClusters) {
    ClusterTextEngine engine;
    TextStyles::setEngine(&engine);
    Stage stage{400, 300};
    auto* area = stage.root().add<TextArea>("txtInput");
    area->setSize(200, 100);
    stage.setFocus(area);
    stage.textInput("a+b++c");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(area->text(), "a+b++");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(area->text(), "a+");
    stage.textInput("bc");
    stage.keyDown(Key::Left);
    stage.keyDown(Key::Left);
    EXPECT_EQ(area->caret(), 2u);
    stage.keyDown(Key::Left);
    EXPECT_EQ(area->caret(), 0u);
    stage.keyDown(Key::Delete);
    EXPECT_EQ(area->text(), "bc");
    area->setCaret(1);
    area->setText("x+y");
    area->setCaret(1); // inside "x+"
    EXPECT_EQ(area->caret(), 0u);
    // A limit never keeps half a cluster: what does not fit whole is refused.
    area->setMaxChars(4);
    area->setText("ab");
    area->insertText("c+");
    EXPECT_EQ(area->text(), "abc+");
    area->setText("abc");
    area->insertText("d++");
    EXPECT_EQ(area->text(), "abc");
    area->setText("a+b++");
    EXPECT_EQ(area->text(), "a+");
    TextStyles::setEngine(nullptr);
}

TEST_F(TextAreaTest, EditsAtTheEndsChangeNothing) {
    area->setText("ab");
    area->setCaret(0);
    area->backspace();
    area->caretLeft();
    area->setCaret(2);
    area->deleteForward();
    area->caretRight();
    EXPECT_EQ(area->text(), "ab");
    EXPECT_EQ(area->caret(), 2u);
    EXPECT_EQ(changes, 0); // setText is not an edit either
}

TEST_F(TextAreaTest, MultibyteCharactersAreEditedWhole) {
    stage.textInput("a\xc3\xa9"
                    "b");
    area->caretLeft();
    area->backspace();
    EXPECT_EQ(area->text(), "ab");
    area->setCaret(1);
    area->insertText("\xe2\x82\xac");
    area->setCaret(2); // inside the euro sign: moved back to its start
    EXPECT_EQ(area->caret(), 1u);
}

TEST_F(TextAreaTest, MaxCharsRefusesWhatDoesNotFit) {
    area->setMaxChars(5);
    stage.textInput("abc");
    stage.textInput("defg");
    EXPECT_EQ(area->text(), "abcde");
    stage.textInput("x");
    EXPECT_EQ(area->text(), "abcde");
    area->setText("0123456789");
    EXPECT_EQ(area->text(), "01234");
    area->setMaxChars(3);
    EXPECT_EQ(area->text(), "012");
}

TEST_F(TextAreaTest, TextGoesOnlyToTheFocusedArea) {
    stage.setFocus(nullptr);
    EXPECT_FALSE(area->hasFocus());
    stage.textInput("lost");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(area->text(), "");
    area->setEditable(false);
    stage.setFocus(area);
    EXPECT_EQ(stage.focused(), nullptr); // a read-only area takes no focus
}

TEST_F(TextAreaTest, CaretFollowsWrappedLines) {
    const float pad = area->skin().padding();
    area->setText("abc");
    EXPECT_EQ(area->caretRect(), (Rect{pad + 30, pad, 1, 20}));
    area->setText("abc\nde");
    EXPECT_EQ(area->caretRect(), (Rect{pad + 20, pad + 20, 1, 20}));
    area->setCaret(0);
    EXPECT_EQ(area->caretRect(), (Rect{pad, pad, 1, 20}));
}

TEST_F(TextAreaTest, SkinIsReplaceable) {
    struct Flat : TextAreaSkin {
        int backgrounds = 0, carets = 0;
        float padding() const override { return 0; }
        void drawBackground(Renderer&, const DrawContext&, const TextArea&) override {
            ++backgrounds;
        }
        void drawCaret(Renderer&, const DrawContext&, const TextArea&, const Rect&) override {
            ++carets;
        }
    };
    auto skin = std::make_unique<Flat>();
    Flat* flat = skin.get();
    area->setSkin(std::move(skin));
    area->setText("x");
    EXPECT_EQ(area->caretRect().x, 10);
    CountingRenderer r;
    stage.draw(r);
    stage.setFocus(nullptr);
    stage.draw(r);
    EXPECT_EQ(flat->backgrounds, 2);
    EXPECT_EQ(flat->carets, 1); // only while focused
}
