#pragma once

#include "ui/Bitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What may happen at a byte boundary of a text: it falls inside a character or a grapheme
// cluster (a letter with its marks, an emoji with its skin tone) and must never be cut;
// it falls between clusters, where a long word may be broken; or a line may break there.
enum class TextBreak : unsigned char { Inside, Cluster, Line };

// The direction of a paragraph, which orders the runs of its lines: found from its first
// letter that has one (Hebrew or Arabic: right to left). Auto leaves it to each line.
enum class TextDirection : unsigned char { Auto, LeftToRight, RightToLeft };

// One line as drawn: a bitmap of pixels, and where it sits against the line's box in
// logical units. The bitmap may start above the line's top or before its left edge when a
// glyph reaches past the face's own ascent (a Thai mark, an accent on a capital); scale is
// the number of bitmap pixels per logical unit.
struct RenderedLine {
    BitmapPtr bitmap;
    float x = 0;
    float y = 0;
    float scale = 1;
};

// What the toolkit needs from a font library. Faces are registered by name ("Duzuv",
// "Segoe UI Bold"); sizes are in logical pixels. Text is UTF-8. An engine draws every
// character it can: a character the named face lacks comes from another face that has it.
class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual bool hasFace(std::string_view face) const = 0;
    // Width of one line of text, in pixels.
    virtual float measure(std::string_view face, float size, std::string_view text) = 0;
    // Distance from one baseline to the next.
    virtual float lineHeight(std::string_view face, float size) = 0;
    // One line rendered in colour 0xRRGGBB onto a transparent bitmap of its own size.
    virtual BitmapPtr render(std::string_view face, float size, std::string_view text,
                             uint32_t rgb) = 0;
    // One line rendered for a screen of `scale` pixels per logical unit, as a line of a
    // paragraph of the given direction: at a scale above 1 the glyphs are rasterised that
    // many times larger and the bitmap carries the scale as its density, so its logical size
    // stays the size measured at scale 1. The default draws render()'s bitmap at its own size.
    virtual RenderedLine renderLine(std::string_view face, float size, std::string_view text,
                                    uint32_t rgb, float scale = 1,
                                    TextDirection paragraph = TextDirection::Auto) {
        (void)scale;
        (void)paragraph;
        return {render(face, size, text, rgb)};
    }
    // Where a caret before the byte `offset` of a line is drawn, from the line's left edge:
    // in a right-to-left run it is at the right of the letters before it. The default
    // measures the text before it.
    virtual float caretX(std::string_view face, float size, std::string_view line,
                         std::size_t offset, TextDirection paragraph = TextDirection::Auto) {
        (void)paragraph;
        return measure(face, size, line.substr(0, offset));
    }
    // The direction of a paragraph (no newline in it). The default knows only left to right.
    virtual TextDirection direction(std::string_view paragraph) {
        (void)paragraph;
        return TextDirection::LeftToRight;
    }
    // The boundaries of text (out gets text.size() + 1 entries, one before each byte and
    // one at the end; both ends are Line). The default knows only UTF-8 and spaces: each
    // character is a cluster and a line may break after a space. Engines that know the
    // Unicode rules replace it.
    virtual void breaks(std::string_view text, std::vector<TextBreak>& out);
};

} // namespace ui
