/*
 * An editable text box that keeps its text as UTF-8 and its caret as a byte offset into it. Typed
 * text and editing keys end in edited(), which drops the cached layout and line pictures through
 * restyled() and then calls on_change. The layout is rebuilt by lines() when next asked for, and
 * the pictures by drawContent. Edits and caret moves go by whole clusters, so a letter with its
 * accents or an emoji with its modifiers is not split.
 */
#include "ui/TextArea.h"

#include "ui/TextBoundaries.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {

// Cluster boundaries as the engine sees them; without an engine, each character is one.
std::size_t clusterAfter(std::string_view text, std::size_t i) {
    if (TextEngine* engine = TextStyles::engine())
        return TextBoundaries(*engine, text).nextCluster(i);
    return utf8::next(text, i);
}

std::size_t clusterBefore(std::string_view text, std::size_t i) {
    if (TextEngine* engine = TextStyles::engine())
        return TextBoundaries(*engine, text).prevCluster(i);
    return utf8::prev(text, i);
}

std::size_t clusterFloor(std::string_view text, std::size_t i) {
    if (TextEngine* engine = TextStyles::engine())
        return TextBoundaries(*engine, text).floorCluster(i);
    return utf8::floor(text, i);
}

} // namespace

void TextAreaSkin::drawBackground(Renderer& renderer, const DrawContext& ctx,
                                  const TextArea& area) {
    const Rect r = ctx.transform.apply(Rect{0, 0, area.width(), area.height()});
    renderer.fillRect(r, 0xff999999, ctx.alpha);
    // Leaves a border one unit wide: 100 by 30 of grey gets 98 by 28 of white. The inset is
    // applied after the transform, so it does not scale with the view.
    renderer.fillRect({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 0xffffffff, ctx.alpha);
}

void TextAreaSkin::drawCaret(Renderer& renderer, const DrawContext& ctx, const TextArea& area,
                             const Rect& caret) {
    // The colour is held as plain RGB, so the opaque top byte is added here: 0x336699 becomes
    // 0xff336699.
    renderer.fillRect(ctx.transform.apply(caret), 0xff000000 | area.color(), ctx.alpha);
}

TextArea::TextArea(std::string id) : View(std::move(id)), skin_(std::make_unique<TextAreaSkin>()) {}

void TextArea::setText(std::string text) {
    // A limit of 0 means none. The limit counts characters but the cut falls back to a cluster
    // boundary, so the result may be shorter than the limit. on_change is not called for text set
    // by code.
    if (maxChars_ > 0) text.resize(clusterFloor(text, utf8::offsetOf(text, maxChars_)));
    text_ = std::move(text);
    caret_ = text_.size();
    restyled();
}

void TextArea::setCaret(std::size_t byteOffset) {
    caret_ = clusterFloor(text_, byteOffset);
    invalidate();
}

void TextArea::setMaxChars(std::size_t n) {
    maxChars_ = n;
    if (n > 0 && utf8::length(text_) > n) {
        text_.resize(clusterFloor(text_, utf8::offsetOf(text_, n)));
        // A caret beyond the cut moves to the new end: cut to 4 bytes, a caret at 7 goes to 4 and
        // one at 2 stays.
        caret_ = std::min(caret_, text_.size());
        restyled();
    }
}

void TextArea::setStyleName(std::string style) {
    style_ = std::move(style);
    restyled();
}

void TextArea::setFontSize(float size) {
    size_ = size;
    restyled();
}

void TextArea::setColor(uint32_t rgb) {
    color_ = rgb;
    // Colour is baked into the line pictures but does not affect the layout, which is kept.
    rendered_.clear();
    invalidate();
}

void TextArea::setTextAlign(TextAlign a) {
    // Alignment is worked out while drawing, so neither the layout nor the pictures need to be
    // dropped.
    align_ = a;
    invalidate();
}

void TextArea::setSkin(std::unique_ptr<TextAreaSkin> skin) {
    // Null brings back the default skin, so skin_ can be used without a check. The padding may
    // differ, hence the new layout.
    skin_ = skin ? std::move(skin) : std::make_unique<TextAreaSkin>();
    restyled();
}

void TextArea::restyled() {
    layoutValid_ = false;
    // Needed even when the number of lines stays the same: drawContent compares only that number
    // and the density, so "cat" changed to "dog" would keep its old picture.
    rendered_.clear();
    invalidateSize();
}

void TextArea::edited() {
    restyled();
    if (on_change) on_change();
}

void TextArea::insertText(std::string_view text) {
    if (!editable_ || text.empty()) return;
    if (maxChars_ > 0) {
        const std::size_t have = utf8::length(text_);
        // Also guards the unsigned subtraction below, which would wrap around to a huge number if
        // the text were over the limit. With a limit of 10 and 8 characters present, "hello" goes
        // in as "he".
        if (have >= maxChars_) return;
        // What is cut off is cut between clusters: no emoji loses its skin tone.
        text = text.substr(0, clusterFloor(text, utf8::offsetOf(text, maxChars_ - have)));
        // Room for one character cannot hold a cluster made of two, so nothing may be left.
        if (text.empty()) return;
    }
    text_.insert(caret_, text);
    caret_ += text.size();
    edited();
}

void TextArea::backspace() {
    if (!editable_ || caret_ == 0) return;
    const std::size_t from = clusterBefore(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    edited();
}

void TextArea::deleteForward() {
    if (!editable_ || caret_ >= text_.size()) return;
    // The caret stays where it is, as only text after it goes.
    text_.erase(caret_, clusterAfter(text_, caret_) - caret_);
    edited();
}

void TextArea::caretLeft() {
    setCaret(clusterBefore(text_, caret_));
}
void TextArea::caretRight() {
    setCaret(clusterAfter(text_, caret_));
}

void TextArea::onFocusIn() {
    focused_ = true;
    invalidate();
}

void TextArea::onFocusOut() {
    focused_ = false;
    invalidate();
}

void TextArea::onKeyDown(KeyEvent& e) {
    switch (e.key) {
    case Key::Backspace:
        backspace();
        break;
    case Key::Delete:
        deleteForward();
        break;
    case Key::Enter:
        newline();
        break;
    case Key::Left:
        caretLeft();
        break;
    case Key::Right:
        caretRight();
        break;
    default:
        break;
    }
}

void TextArea::onTextInput(std::string_view text) {
    insertText(text);
}

bool TextArea::hitsContent(Point local) const {
    return Rect{0, 0, width(), height()}.contains(local);
}

const TextLayout& TextArea::lines() const {
    if (layoutValid_) return layout_;
    layout_ = {};
    if (TextEngine* engine = TextStyles::engine()) {
        // A width of 200 with padding 4 wraps at 192. The floor of 1 keeps a very narrow box from
        // passing 0, the value used for no wrapping.
        const float wrap = hasExplicitWidth() ? std::max(1.0f, width() - 2 * skin_->padding()) : 0;
        layout_ = TextLayout::make(*engine, TextStyles::resolve(style_), size_, text_, wrap, 0);
    }
    layoutValid_ = true;
    return layout_;
}

Size TextArea::measure() const {
    TextEngine* engine = TextStyles::engine();
    const float pad = 2 * skin_->padding();
    if (!engine) return {pad, pad};
    const std::string face = TextStyles::resolve(style_);
    float w = 0;
    for (const auto& line : lines().lines)
        w = std::max(w, engine->measure(face, size_, line));
    // Empty text still counts as one line, so an empty box keeps its height.
    return {w + pad, engine->lineHeight(face, size_) *
                             float(std::max<std::size_t>(1, lines().lines.size())) +
                         pad};
}

Rect TextArea::caretRect() const {
    TextEngine* engine = TextStyles::engine();
    const float pad = skin_->padding();
    if (!engine) return {pad, pad, 1, size_};
    // The caret sits at the end of the text before it, wrapped the same way.
    const std::string face = TextStyles::resolve(style_);
    const float wrap = hasExplicitWidth() ? std::max(1.0f, width() - 2 * pad) : 0;
    const TextLayout before =
        TextLayout::make(*engine, face, size_, std::string_view(text_).substr(0, caret_), wrap, 0);
    const float lh = engine->lineHeight(face, size_);
    const std::string& last = before.lines.back();
    const std::size_t row = before.lines.size() - 1;
    // Right-to-left letters put the caret where the whole line's order says.
    const TextLayout& shown = lines();
    // Text cut at the caret can wrap differently from the whole: "a lo" may fit on a row where "a
    // long" does not. The shown row then does not start with it, and the plain measured width is
    // used.
    const float x =
        row < shown.lines.size() && shown.lines[row].starts_with(last)
            ? engine->caretX(face, size_, shown.lines[row], last.size(), shown.directions[row])
            : engine->measure(face, size_, last);
    return {pad + x, pad + lh * float(row), 1, lh};
}

void TextArea::drawContent(Renderer& renderer, const DrawContext& ctx) {
    skin_->drawBackground(renderer, ctx, *this);
    TextEngine* engine = TextStyles::engine();
    if (!engine) return;
    const std::string face = TextStyles::resolve(style_);
    const TextLayout& l = lines();
    const float density = renderer.density();
    if (rendered_.size() != l.lines.size() || renderedDensity_ != density) {
        rendered_.clear();
        renderedDensity_ = density;
        // An empty line gets an entry without a bitmap, so that index i means the same line in
        // rendered_ and in the layout.
        for (std::size_t i = 0; i < l.lines.size(); ++i)
            rendered_.push_back(l.lines[i].empty()
                                    ? RenderedLine{}
                                    : engine->renderLine(face, size_, l.lines[i], color_, density,
                                                         l.directions[i]));
    }
    const float pad = skin_->padding(), lh = engine->lineHeight(face, size_);
    const float room = width() - 2 * pad;
    // Pushed after the early return above, so each push meets its popClip.
    renderer.pushClip(ctx.transform.apply(Rect{0, 0, width(), height()}));
    for (std::size_t i = 0; i < rendered_.size(); ++i) {
        const RenderedLine& r = rendered_[i];
        if (!r.bitmap) continue;
        const float bw = float(r.bitmap->width()), bh = float(r.bitmap->height());
        float x = pad;
        if (align_ != TextAlign::Left) {
            const float advance = engine->measure(face, size_, l.lines[i]);
            x += align_ == TextAlign::Center ? (room - advance) / 2 : room - advance;
        }
        // The bitmap is in pixels and the layout is not: at scale 2, 80 by 40 pixels are drawn as
        // 40 by 20.
        renderer.drawBitmap(*r.bitmap, {0, 0, bw, bh},
                            ctx.transform.apply(Rect{x + r.x, pad + lh * float(i) + r.y,
                                                     bw / r.scale, bh / r.scale}),
                            ctx.style(true));
    }
    if (focused_) skin_->drawCaret(renderer, ctx, *this, caretRect());
    renderer.popClip();
}

} // namespace ui
