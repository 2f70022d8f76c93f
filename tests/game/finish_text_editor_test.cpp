// The speech bubble editor on the finish screen of the whole game: its defaults, the
// placeholder, the colour chart, the font and bubble choices, cancel and done.

#include "finish_fixture.h"

#include "renderers/myTxtInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for the editor tests. Before each test the game is built, brought to the finish screen
// and the editor opened, so a test can go straight to the field, the chart or the rows. Choices
// are checked in two places: the Globals that hold them and the cat's own text and bubble picture.
class TextEditorTest : public FinishFixture {
  protected:
    void SetUp() override {
        FinishFixture::SetUp();
        build();
        toFinishScreen();
        play("tap btnPnlText\n");
        // Called to empty the list of started sounds, not for its result. Later checks compare the
        // whole list, for example exactly one SND_SELECT after a tap on a font row, and a sound
        // left over from the set-up would break them.
        effects();
    }

    // Gives one flag for each picture, in the order passed in. A name other than check_box_on
    // reads as false, so a box with an unexpected picture looks the same as one that is off.
    std::vector<bool> checks(const std::vector<ui::Image*>& boxes) {
        std::vector<bool> on;
        for (auto* box : boxes)
            on.push_back(box->sourceName() == "check_box_on");
        return on;
    }
    // Index 0 stands for font row 1, so a choice of row 3 reads {false, false, true}.
    std::vector<bool> fontChecks() {
        return checks({editor_->chk[0], editor_->chk[1], editor_->chk[2]});
    }
    std::vector<bool> bubbleChecks() {
        return checks({editor_->chkB[0], editor_->chkB[1], editor_->chkB[2], editor_->chkB[3]});
    }
    // A point of the chart on the stage, from a point in the chart's own coordinates.
    ui::Point chartPoint(float x, float y) { return editor_->spectrum->localToGlobal({x, y}); }
};

TEST_F(TextEditorTest, StartsWithTheFirstFontAndBubbleAndThePlaceholder) {
    EXPECT_TRUE(editor_->effectivelyVisible());
    EXPECT_EQ(editor_->txtField->text(), "[type here...]");
    EXPECT_EQ(Globals::DSPTEXT_STYLE.get(), "duzuvFont");
    EXPECT_EQ(Globals::DSPTEXT_FONTSIZE.get(), 18);
    EXPECT_EQ(Globals::DSPTEXT_BUBBLE.get(), "bubble1");
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), 0x8E175Bu);
    EXPECT_EQ(fontChecks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(bubbleChecks(), (std::vector<bool>{true, false, false, false}));
    // The first place of the bubble is 22 from the top, not the 30 of choosing bubble 1.
    EXPECT_EQ(cat_->bubble->x(), 285);
    EXPECT_EQ(cat_->bubble->y(), 22);
    EXPECT_EQ(cat_->bubble->sourceName(), "bubble1");
    EXPECT_FALSE(cat_->displayText->visible());
    // The chart copy is as large as the chart and opaque.
    ASSERT_TRUE(editor_->chartCopy());
    // The chart's size is a float and the bitmap's is whole pixels, so the cast cuts off any
    // fraction before comparing.
    EXPECT_EQ(editor_->chartCopy()->width(), int(editor_->spectrum->width()));
    EXPECT_EQ(editor_->chartCopy()->height(), int(editor_->spectrum->height()));
    EXPECT_TRUE(editor_->chartCopy()->opaque());
    // There is no colour text until a point of the chart has been read; opening the editor does
    // not read one.
    EXPECT_FALSE(editor_->hexColor());
}

// Done with an untouched placeholder still closes the editor and leaves the bubble hidden, so the
// prompt never shows up as the cat's words.
TEST_F(TextEditorTest, ThePlaceholderGoesOnFocusAndComesBackOnAnEmptyField) {
    play("focus txtField\n");
    EXPECT_EQ(editor_->txtField->text(), "");
    play("blur\n");
    EXPECT_EQ(editor_->txtField->text(), "[type here...]");
    play("tap btnDone\n");
    EXPECT_FALSE(cat_->displayText->visible());
    EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), "[type here...]");
    EXPECT_FALSE(editor_->visible());
}

// The placeholder is recognised by its text, not by whether the player typed: typing exactly those
// characters counts as having written nothing, though the text still reaches the cat.
TEST_F(TextEditorTest, TypedTextOtherThanThePlaceholderShowsTheBubble) {
    struct Case {
        const char* typed;
        bool shown;
    };
    for (const Case& c : {Case{"[type here...]", false}, Case{"Purr!", true}}) {
        SCOPED_TRACE(c.typed);
        // Start hidden and at a spot that neither outcome would produce by itself, so that a group
        // left alone (x stays 3) can be told from one that was placed.
        cat_->displayText->setVisible(false);
        cat_->displayText->setPosition(3, 4);
        play(std::string("tap btnPnlText\nfocus txtField\ntype ") + c.typed +
             "\nblur\ntap btnDone\n");
        EXPECT_EQ(cat_->txt->text(), c.typed);
        EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), c.typed);
        EXPECT_EQ(cat_->displayText->visible(), c.shown);
        // The placeholder leaves the group where it was; a text puts it a quarter of the
        // holder's own width from the left, at the same height.
        EXPECT_EQ(cat_->displayText->x(), c.shown ? cat_->catHolder->width() / 4 : 3);
        EXPECT_EQ(cat_->displayText->y(), 4);
        // Put the prompt back so that the next focus clears the field and the typed words become
        // the whole text.
        editor_->txtField->setText(popupText::kPlaceholder);
    }
}

// Done sets x again but not y. Dragged by 60 and -40, the group stands at quarter + 60 and -40;
// the second Done returns x to the quarter and leaves y at -40.
TEST_F(TextEditorTest, ASecondDoneBringsTheDraggedBubbleBackAcrossButNotUp) {
    play("focus txtField\ntype Hello there\nblur\ntap btnDone\n");
    ASSERT_TRUE(cat_->displayText->visible());
    const float quarter = cat_->catHolder->width() / 4;
    ASSERT_EQ(cat_->displayText->x(), quarter);
    play("drag bubble 60 -40\n");
    EXPECT_EQ(cat_->displayText->x(), quarter + 60);
    const float dropped = cat_->displayText->y();
    EXPECT_EQ(dropped, -40);
    play("tap btnPnlText\ntap btnDone\n");
    EXPECT_EQ(cat_->displayText->x(), quarter);
    EXPECT_EQ(cat_->displayText->y(), dropped);
}

TEST_F(TextEditorTest, TheChartGivesThePixelUnderThePointerOnAClickOnly) {
    // A click before any move over the chart gives black.
    Globals::DSPTEXT_COLOR = 0x123456;
    // Calls the handler directly, with no pointer event before it, so the colour comes from the
    // initial reading and not from a point of the chart.
    editor_->spectrumClick();
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), 0u);

    const auto& copy = *editor_->chartCopy();
    const int x = copy.width() * 3 / 4, y = copy.height() / 3;
    // The mask drops the alpha byte: an opaque 0xFF8E175B becomes 0x8E175B, the form in which the
    // chosen colour is stored.
    const uint32_t expected = copy.getPixel32(x, y) & 0xffffff;
    // Black is also what a click without a reading gives, so a black sample here could not show
    // that the pixel was really read.
    ASSERT_NE(expected, 0u);
    Globals::DSPTEXT_COLOR = 0x123456;
    // A point inside the pixel is cut to it.
    const ui::Point p = chartPoint(float(x) + 0.7f, float(y) + 0.9f);
    // Goes through the stage rather than the handler, so finding the chart under the pointer and
    // converting to its coordinates are tested too.
    game_->stage().pointerMove(p);
    EXPECT_EQ(editor_->hexColor(), popupText::hexOf(expected));
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), 0x123456u) << "a move alone changes nothing";
    game_->stage().pointerDown(p);
    game_->stage().pointerUp(p);
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), expected);
    EXPECT_EQ(cat_->txt->color(), expected);
    EXPECT_TRUE(effects().empty()) << "the chart plays no sound";

    // Off the copy reads as black.
    editor_->spectrumMove({-1, 5});
    EXPECT_EQ(editor_->hexColor(), "0x0");
    // Columns run from 0 to width - 1, so x equal to the width is the first one outside.
    editor_->spectrumMove({float(copy.width()), 5});
    EXPECT_EQ(editor_->hexColor(), "0x0");
}

// On a touch screen the finger sends no move before it touches: the colour comes from the
// point pressed, and from where it is dragged on the chart, never from an older point.
TEST_F(TextEditorTest, APressOrADragOnTheChartChoosesTheColourUnderTheFinger) {
    const auto& copy = *editor_->chartCopy();
    // The middles of two pixels of different colours.
    const int qx = copy.width() / 5, qy = copy.height() / 4;
    const int px = copy.width() * 4 / 5, py = copy.height() * 2 / 3;
    const uint32_t q = copy.getPixel32(qx, qy) & 0xffffff;
    const uint32_t p = copy.getPixel32(px, py) & 0xffffff;
    // With equal colours, a gesture that kept the older point would pass unnoticed.
    ASSERT_NE(p, q);
    // The half pixel aims at the middle, so a small rounding error in the conversion to the stage
    // and back cannot land on a neighbouring pixel.
    const ui::Point qLocal{float(qx) + 0.5f, float(qy) + 0.5f};
    const ui::Point P = chartPoint(float(px) + 0.5f, float(py) + 0.5f);
    const ui::Point Q = chartPoint(qLocal.x, qLocal.y);
    // 30 to the left of the chart, on the same row as P.
    const ui::Point off = chartPoint(-30, float(py));
    ui::Stage& stage = game_->stage();

    struct Case {
        const char* gesture;
        std::function<void()> run;
    };
    // Every gesture must end with the colour at P. Between them they cover a choice made on the
    // press, on a move while pressed and on the release.
    const Case cases[] = {
        {"a tap",
         [&] {
             stage.pointerDown(P);
             stage.pointerUp(P);
         }},
        {"a press held still", [&] { stage.pointerDown(P); }},
        {"a drag from another colour",
         [&] {
             stage.pointerDown(Q);
             stage.pointerMove(P);
         }},
        {"a drag released there",
         [&] {
             stage.pointerDown(Q);
             stage.pointerMove(P);
             stage.pointerUp(P);
         }},
        {"a touch that comes up away from its last move",
         [&] {
             stage.pointerDown(Q);
             stage.pointerUp(P);
         }},
        {"a press that slides off the chart",
         [&] {
             // The colour is taken on the press. Reading a point off the chart gives black, so the
             // slide and the release outside must not choose again.
             stage.pointerDown(P);
             stage.pointerMove(off);
             stage.pointerUp(off);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        // Some gestures leave the pointer down, such as the held press, so end any open press
        // before the next one begins.
        stage.pointerCancel();
        // The last point read is another colour, as after an earlier use of the chart.
        editor_->spectrumMove(qLocal);
        // A value unlike p, so the check fails if the gesture chooses nothing.
        Globals::DSPTEXT_COLOR = 0x123456;
        c.run();
        EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), p) << std::hex << Globals::DSPTEXT_COLOR.get();
        EXPECT_EQ(cat_->txt->color(), p);
    }

    // A mouse moving over the chart without a press still only reads it.
    stage.pointerCancel();
    Globals::DSPTEXT_COLOR = 0x123456;
    stage.pointerMove(Q);
    stage.pointerMove(P);
    EXPECT_EQ(Globals::DSPTEXT_COLOR.get(), 0x123456u);
    EXPECT_EQ(editor_->hexColor(), popupText::hexOf(p));
}

// Small values are not padded to six digits: 255 gives 0xff, not 0x0000ff. Zero keeps its single
// digit, and zeros at the end stay, as in 0x1000.
TEST(TextEditorColour, HexTextHasNoLeadingZeros) {
    const std::pair<uint32_t, const char*> cases[] = {{0, "0x0"},
                                                      {255, "0xff"},
                                                      {4096, "0x1000"},
                                                      {0x8E175B, "0x8e175b"},
                                                      {0xffffff, "0xffffff"}};
    for (auto [rgb, text] : cases)
        EXPECT_EQ(popupText::hexOf(rgb), text);
}

TEST_F(TextEditorTest, FontRowsSetStyleAndSizeWithOneCheckBox) {
    struct Case {
        int row;
        const char* style;
        double size;
        std::vector<bool> checks;
    };
    // Row 1 is the font at opening, so it comes last; that way each tap really changes the choice.
    const Case cases[] = {
        {3, "ravieFont", 14, {false, false, true}},
        {2, "tektonProFont", 16, {false, true, false}},
        {1, "duzuvFont", 18, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        play("tap fontRow" + std::to_string(c.row) + "\n");
        EXPECT_EQ(Globals::DSPTEXT_STYLE.get(), c.style);
        EXPECT_EQ(Globals::DSPTEXT_FONTSIZE.get(), c.size);
        EXPECT_EQ(cat_->txt->styleName(), c.style);
        EXPECT_EQ(cat_->txt->fontSize(), float(c.size));
        EXPECT_EQ(fontChecks(), c.checks);
        EXPECT_EQ(effects(), std::vector<std::string>{"SND_SELECT"});
    }
}

// A font applies to the cat as soon as its row is tapped and Cancel does not undo it, while the
// text is handed over by Done.
TEST_F(TextEditorTest, FontThreeThenCancelKeepsTheFontAndLeavesTheTextInTheField) {
    play("focus txtField\ntype Meow\nblur\ntap fontRow3\ntap btnCancel\n");
    EXPECT_FALSE(editor_->visible());
    EXPECT_EQ(Globals::DSPTEXT_STYLE.get(), "ravieFont");
    EXPECT_EQ(Globals::DSPTEXT_FONTSIZE.get(), 14);
    EXPECT_EQ(cat_->txt->styleName(), "ravieFont");
    // The text did not reach the cat, and waits in the field for the next opening.
    EXPECT_FALSE(cat_->displayText->visible());
    EXPECT_NE(cat_->txt->text(), "Meow");
    play("tap btnPnlText\n");
    EXPECT_EQ(editor_->txtField->text(), "Meow");
    EXPECT_EQ(fontChecks(), (std::vector<bool>{false, false, true}));
}

TEST_F(TextEditorTest, BubbleAreasPlaceTheirPicture) {
    struct Case {
        int area;
        float x, y;
    };
    // Bubbles 2 and 3 share one place, so their picture names tell them apart. Bubble 1 comes last
    // because it is the one shown at opening, and its y of 30 differs from the opening 22.
    const Case cases[] = {{4, 245, 7}, {2, 275, 22}, {3, 275, 22}, {1, 285, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        play("tap bubbleArea" + std::to_string(c.area) + "\n");
        const std::string region = "bubble" + std::to_string(c.area);
        EXPECT_EQ(Globals::DSPTEXT_BUBBLE.get(), region);
        EXPECT_EQ(cat_->bubble->sourceName(), region);
        EXPECT_EQ(cat_->bubble->x(), c.x);
        EXPECT_EQ(cat_->bubble->y(), c.y);
        std::vector<bool> expected(4, false);
        // Areas count from 1 and the boxes from 0, so area 4 expects the flag at index 3.
        expected[size_t(c.area - 1)] = true;
        EXPECT_EQ(bubbleChecks(), expected);
        EXPECT_EQ(effects(), std::vector<std::string>{"SND_SELECT"});
    }
}

TEST_F(TextEditorTest, TheCatsTextWrapsInsideItsBubble) {
    play("focus txtField\ntype a rather long sentence for such a small bubble to hold\nblur\ntap "
         "btnDone\n");
    // The sentence is typed once and stays on the cat; Done closes the editor, so each pass opens
    // it again to pick the next bubble.
    for (int area : {1, 2, 3, 4}) {
        SCOPED_TRACE(area);
        play("tap btnPnlText\ntap bubbleArea" + std::to_string(area) + "\ntap btnDone\n");
        const ui::Rect bubble{cat_->bubble->x(), cat_->bubble->y(), cat_->bubble->width(),
                              cat_->bubble->height()};
        const ui::Label& txt = *cat_->txt;
        // The edge checks below look at the label's box, which could fit even if the text ran on
        // in one line, so the wrapping is checked separately.
        EXPECT_GT(txt.layoutLines().lines.size(), 1u);
        EXPECT_GE(txt.x(), bubble.x);
        EXPECT_GE(txt.y(), bubble.y);
        EXPECT_LE(txt.x() + txt.width(), bubble.x + bubble.w);
        EXPECT_LE(txt.y() + txt.height(), bubble.y + bubble.h);
    }
}

// The state combines two facts: editable or not picks normal or disabled, and an empty text adds
// WithPrompt. So an empty field that cannot be edited is disabledWithPrompt.
TEST(TextEditorSkin, StatesFollowEditingAndPromptAndDrawNoBox) {
    ui::TextArea area;
    const std::pair<bool, const char*> cases[] = {
        {true, ""}, {true, "x"}, {false, ""}, {false, "x"}};
    const char* expected[] = {"normalWithPrompt", "normal", "disabledWithPrompt", "disabled"};
    for (size_t i = 0; i < 4; ++i) {
        area.setEditable(cases[i].first);
        area.setText(cases[i].second);
        EXPECT_EQ(myTxtInput::stateOf(area), expected[i]);
        EXPECT_EQ(myTxtInput::inDisabledStates(expected[i]), !cases[i].first);
    }
    // Nothing of the skin is drawn around the text.
    auto target = std::make_shared<ui::Bitmap>(40, 20, ui::Bitmap::Kind::Transparent);
    ui::BitmapRenderer renderer(target);
    myTxtInput skin;
    // As large as the bitmap, so a background or border drawn at the area's bounds would fall on
    // pixels checked below.
    area.setSize(40, 20);
    skin.drawBackground(renderer, ui::DrawContext{}, area);
    // The bitmap starts fully transparent, so one nonzero pixel means the skin drew something. The
    // assertion stops at the first instead of reporting up to 800.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(target->getPixel32(x, y), 0u);
}

} // namespace
