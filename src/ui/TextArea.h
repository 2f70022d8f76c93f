#pragma once

#include "ui/Bitmap.h"
#include "ui/DrawContext.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TextArea;

// The look of a text area around its text: background and caret. Replace it to restyle the
// area; the default draws a white box with a grey border and a one-pixel caret.
class TextAreaSkin {
  public:
    virtual ~TextAreaSkin() = default;
    // Space between the area's edge and its text.
    virtual float padding() const { return 4; }
    virtual void drawBackground(Renderer& renderer, const DrawContext& context,
                                const TextArea& area);
    // Only called while the area has the focus; caret is in the area's coordinates.
    virtual void drawCaret(Renderer& renderer, const DrawContext& context, const TextArea& area,
                           const Rect& caret);
};

// Multi-line text editing: typed text goes in at the caret, Backspace and Delete remove a
// grapheme cluster (a letter with its accents, an emoji with its skin tone) on either side,
// Enter starts a new line, Left and Right move the caret a cluster. The
// text wraps to the area's width. maxChars (in characters, 0 = no limit) refuses what would
// not fit. Pressing the area takes the keyboard focus.
class TextArea : public View {
  public:
    explicit TextArea(std::string id = {});

    const std::string& text() const { return text_; }
    // Sets the text (cut to maxChars) with the caret at its end; no on_change.
    void setText(std::string text);
    std::size_t caret() const { return caret_; } // byte offset into text()
    void setCaret(std::size_t byteOffset);       // moved back to a cluster boundary
    std::size_t maxChars() const { return maxChars_; }
    void setMaxChars(std::size_t n);
    bool editable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }

    const std::string& styleName() const { return style_; }
    void setStyleName(std::string style);
    float fontSize() const { return size_; }
    void setFontSize(float size);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    TextAlign textAlign() const { return align_; }
    void setTextAlign(TextAlign a);

    void setSkin(std::unique_ptr<TextAreaSkin> skin);
    TextAreaSkin& skin() const { return *skin_; }
    bool hasFocus() const { return focused_; }

    // Editing at the caret, as the keys do; each change calls on_change.
    void insertText(std::string_view text);
    void backspace();
    void deleteForward();
    void newline() { insertText("\n"); }
    void caretLeft();
    void caretRight();

    std::function<void()> on_change;
    std::optional<std::string> describeText() const override { return text_; }

  protected:
    bool acceptsFocus() const override { return editable_; }
    void onFocusIn() override;
    void onFocusOut() override;
    void onKeyDown(KeyEvent& e) override;
    void onTextInput(std::string_view text) override;
    void drawContent(Renderer& renderer, const DrawContext& context) override;
    Size measure() const override;
    bool hitsContent(Point local) const override;
    void onSizeChanged() override { restyled(); }

  private:
    void edited();
    void restyled();
    const TextLayout& lines() const;

  public:
    // Where the caret is drawn, in the area's coordinates.
    Rect caretRect() const;

  private:
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t maxChars_ = 0;
    bool editable_ = true;
    bool focused_ = false;
    std::string style_;
    float size_ = 12;
    uint32_t color_ = 0x000000;
    TextAlign align_ = TextAlign::Left;
    std::unique_ptr<TextAreaSkin> skin_;
    mutable bool layoutValid_ = false;
    mutable TextLayout layout_;
    std::vector<RenderedLine> rendered_;
    float renderedDensity_ = 0; // the renderer density the lines were rasterised for
};

} // namespace ui
