#pragma once

#include "ui/Bitmap.h"
#include "ui/TextEngine.h"
#include "ui/View.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class TextAlign { Left, Center, Right };

// The lines a text breaks into: at every newline, and where the engine allows a line break
// (between words, between ideographs) when a line would get wider than maxWidth (a single
// word wider than that is broken between grapheme clusters). With maxLines > 0, lines past
// the limit are dropped and the last kept line ends in "..." (cut back, a whole cluster at a
// time, until it fits). Wrapping stops one line past the limit, and no measurement asked of
// the engine is much longer than a line holds, so a text of any length costs about what a
// few lines do.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<TextDirection> directions; // of each line's paragraph
    bool truncated = false;

    static TextLayout make(TextEngine& engine, std::string_view face, float size,
                           std::string_view text, float maxWidth /* <= 0: no wrap */,
                           int maxLines /* 0: no limit */);
};

// A simple text: a named style, a size in pixels, a colour 0xRRGGBB, alignment, an optional
// line limit. With an explicit width the text wraps to it; otherwise it is as wide as its
// longest line. Rendered lines are cached until the text or its look changes. A label takes
// no pointer hits (a caption over a button leaves the press to the button) unless
// setHitWhereEmpty(true) is called.
class Label : public View {
  public:
    explicit Label(std::string id = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& styleName() const { return style_; }
    void setStyleName(std::string style);
    float fontSize() const { return size_; }
    void setFontSize(float size);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    int maxLines() const { return maxLines_; }
    void setMaxLines(int n);
    TextAlign textAlign() const { return align_; }
    void setTextAlign(TextAlign a);

    // The lines as shown (after wrapping and truncation).
    const TextLayout& layoutLines() const;
    std::optional<std::string> describeText() const override { return text_; }

  protected:
    Size measure() const override;
    void drawContent(Renderer& renderer, const DrawContext& context) override;
    void onSizeChanged() override { changed(); }

  private:
    void changed();

    std::string text_;
    std::string style_;
    float size_ = 12;
    uint32_t color_ = 0x000000;
    int maxLines_ = 0;
    TextAlign align_ = TextAlign::Left;

    mutable bool layoutValid_ = false;
    mutable TextLayout layout_;
    mutable float layoutWidth_ = -1;
    mutable float lineHeight_ = 0;
    mutable std::vector<float> lineWidths_;
    std::vector<RenderedLine> rendered_; // one per line, made at the first draw after a change
    float renderedDensity_ = 0;          // the renderer density the lines were rasterised for
};

} // namespace ui
