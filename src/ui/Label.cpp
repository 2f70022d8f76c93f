#include "ui/Label.h"

#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {

constexpr std::string_view kEllipsis = "...";

// Greedy word wrap of one paragraph (no newlines in it).
void wrapParagraph(TextEngine& engine, std::string_view face, float size, std::string_view text,
                   float maxWidth, std::vector<std::string>& out) {
    if (maxWidth <= 0 || engine.measure(face, size, text) <= maxWidth) {
        out.emplace_back(text);
        return;
    }
    std::string line;
    auto fits = [&](std::string_view s) { return engine.measure(face, size, s) <= maxWidth; };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        std::string_view word = text.substr(i, end - i);
        i = end + 1;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fits(candidate)) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) out.push_back(std::move(line));
        line.clear();
        // A word longer than the whole line is broken between characters.
        while (!word.empty() && !fits(word)) {
            std::size_t cut = utf8::next(word, 0);
            while (cut < word.size() && fits(word.substr(0, utf8::next(word, cut))))
                cut = utf8::next(word, cut);
            out.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        line = std::string(word);
    }
    out.push_back(std::move(line));
}

} // namespace

TextLayout TextLayout::make(TextEngine& engine, std::string_view face, float size,
                            std::string_view text, float maxWidth, int maxLines) {
    TextLayout layout;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        wrapParagraph(engine, face, size,
                      text.substr(start, nl == std::string_view::npos ? nl : nl - start), maxWidth,
                      layout.lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (maxLines > 0 && layout.lines.size() > std::size_t(maxLines)) {
        layout.truncated = true;
        layout.lines.resize(std::size_t(maxLines));
        std::string& last = layout.lines.back();
        auto withEllipsis = [&] { return last + std::string(kEllipsis); };
        // Cut characters off the end (and the spaces before the cut) until "..." fits.
        while (maxWidth > 0 && !last.empty() &&
               engine.measure(face, size, withEllipsis()) > maxWidth)
            last.erase(utf8::prev(last, last.size()));
        while (!last.empty() && last.back() == ' ')
            last.pop_back();
        last += kEllipsis;
    }
    return layout;
}

Label::Label(std::string id, std::string text) : View(std::move(id)), text_(std::move(text)) {}

void Label::changed() {
    layoutValid_ = false;
    rendered_.clear();
    invalidateSize();
}

void Label::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    changed();
}

void Label::setStyleName(std::string style) {
    if (style_ == style) return;
    style_ = std::move(style);
    changed();
}

void Label::setFontSize(float size) {
    if (size_ == size) return;
    size_ = size;
    changed();
}

void Label::setColor(uint32_t rgb) {
    if (color_ == rgb) return;
    color_ = rgb;
    rendered_.clear(); // the layout stays
    invalidate();
}

void Label::setMaxLines(int n) {
    if (maxLines_ == n) return;
    maxLines_ = n;
    changed();
}

void Label::setTextAlign(TextAlign a) {
    align_ = a;
    invalidate();
}

const TextLayout& Label::layoutLines() const {
    const float wrapWidth = hasExplicitWidth() ? width() : 0;
    if (layoutValid_ && layoutWidth_ == wrapWidth) return layout_;
    layout_ = {};
    lineWidths_.clear();
    lineHeight_ = 0;
    if (TextEngine* engine = TextStyles::engine()) {
        const std::string face = TextStyles::resolve(style_);
        layout_ = TextLayout::make(*engine, face, size_, text_, wrapWidth, maxLines_);
        lineHeight_ = engine->lineHeight(face, size_);
        for (const auto& line : layout_.lines)
            lineWidths_.push_back(engine->measure(face, size_, line));
    }
    layoutValid_ = true;
    layoutWidth_ = wrapWidth;
    return layout_;
}

Size Label::measure() const {
    const TextLayout& l = layoutLines();
    if (l.lines.empty() || (l.lines.size() == 1 && l.lines[0].empty()))
        return {0, text_.empty() ? 0 : lineHeight_};
    float w = 0;
    for (float lw : lineWidths_)
        w = std::max(w, lw);
    return {w, lineHeight_ * float(l.lines.size())};
}

void Label::drawContent(Renderer& renderer, const DrawContext& ctx) {
    TextEngine* engine = TextStyles::engine();
    const TextLayout& l = layoutLines();
    if (!engine || l.lines.empty()) return;
    if (rendered_.size() != l.lines.size()) {
        const std::string face = TextStyles::resolve(style_);
        rendered_.clear();
        for (const auto& line : l.lines)
            rendered_.push_back(line.empty() ? nullptr : engine->render(face, size_, line, color_));
    }
    const float w = width();
    for (std::size_t i = 0; i < rendered_.size(); ++i) {
        const BitmapPtr& b = rendered_[i];
        if (!b || b->width() == 0) continue;
        const float bw = float(b->width()), bh = float(b->height());
        float x = 0;
        if (align_ == TextAlign::Center)
            x = (w - bw) / 2;
        else if (align_ == TextAlign::Right)
            x = w - bw;
        const Rect dst = ctx.transform.apply(Rect{x, lineHeight_ * float(i), bw, bh});
        renderer.drawBitmap(*b, Rect{0, 0, bw, bh}, dst, ctx.style(true));
    }
}

} // namespace ui
