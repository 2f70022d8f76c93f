#include "ui/Label.h"

#include "ui/TextBoundaries.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {

constexpr std::string_view kEllipsis = "...";

// Texts up to this many bytes are measured whole. Longer ones are measured a growing prefix
// at a time, so a text far wider than its line never has its whole length measured: no
// measurement is much longer than what can fit on a line.
constexpr std::size_t kWholeMeasure = 64;

// A run without any break opportunity is looked at this far at most: a line never holds
// that much, so the run is broken between clusters anyway.
constexpr std::size_t kLongestRun = 4096;

// Measures for one layout of one text. Widths are taken to grow as clusters are added at
// the end, which every font's advances do: a prefix that does not fit means the whole does
// not either. Every cut falls on a cluster boundary, so a letter never loses its accent nor
// an emoji its skin tone.
class Measure {
  public:
    Measure(TextEngine& engine, std::string_view face, float size, float maxWidth,
            std::string_view text)
        : engine_(engine), face_(face), size_(size), maxWidth_(maxWidth), text_(text),
          bounds_(engine, text) {}

    TextBoundaries& bounds() { return bounds_; }

    bool fits(std::string_view text) const {
        return engine_.measure(face_, size_, text) <= maxWidth_;
    }

    // Whether text[from, to) fits. It is never measured much beyond the first prefix that
    // is too wide; prefixes end on cluster boundaries.
    bool fitsRange(std::size_t from, std::size_t to) {
        if (to - from > kWholeMeasure) {
            for (std::size_t step = kWholeMeasure;; step *= 2) {
                const std::size_t upTo = bounds_.floorCluster(from + step);
                if (upTo >= to) break;
                if (upTo > from && !fits(text_.substr(from, upTo - from))) return false;
            }
        }
        return fits(text_.substr(from, to - from));
    }

    // The end of the longest start of text[from, to), of minClusters clusters at least,
    // that fits once suffix is added. Found by doubling and then halving, so a line of k
    // clusters costs about 2 log2(k) measurements, none longer than 2k clusters.
    std::size_t longestFit(std::size_t from, std::size_t to, std::string_view suffix,
                           std::size_t minClusters) {
        auto fitsWith = [&](std::size_t end) {
            return fits(std::string(text_.substr(from, end - from)) + std::string(suffix));
        };
        std::size_t good = std::min(to, bounds_.advance(from, minClusters)); // taken anyway
        std::size_t goodClusters = minClusters;
        std::size_t bad = std::string_view::npos;
        for (std::size_t n = std::max<std::size_t>(1, 2 * goodClusters); good < to; n *= 2) {
            const std::size_t at = std::min(to, bounds_.advance(good, n - goodClusters));
            if (!fitsWith(at)) {
                bad = at;
                break;
            }
            good = at;
            goodClusters = n;
        }
        if (bad == std::string_view::npos) return good;
        // good fits (or is the minimum) and bad does not: halve the clusters between them.
        while (true) {
            const std::size_t count = bounds_.count(good, bad);
            if (count <= 1) return good;
            const std::size_t mid = bounds_.advance(good, count / 2);
            if (fitsWith(mid))
                good = mid;
            else
                bad = mid;
        }
    }

  private:
    TextEngine& engine_;
    std::string_view face_;
    float size_;
    float maxWidth_;
    std::string_view text_;
    TextBoundaries bounds_;
};

// Collects lines up to a budget, so a text far longer than its line limit stops being
// wrapped once the limit is known to be passed.
class LineSink {
  public:
    LineSink(std::vector<std::string>& lines, std::size_t budget)
        : lines_(lines), budget_(budget) {}
    // False once the budget is spent: no further line is wanted.
    bool add(std::string_view line) {
        lines_.emplace_back(line);
        return !full();
    }
    bool full() const { return budget_ > 0 && lines_.size() >= budget_; }

  private:
    std::vector<std::string>& lines_;
    std::size_t budget_; // 0: no budget
};

// Greedy wrap of one paragraph (no newlines in it) at the places where the engine says a
// line may break: after spaces, between ideographs, after a hyphen.
void wrapParagraph(TextEngine& engine, std::string_view face, float size, std::string_view text,
                   float maxWidth, LineSink& out) {
    Measure measure(engine, face, size, maxWidth, text);
    if (maxWidth <= 0 || measure.fitsRange(0, text.size())) {
        out.add(text);
        return;
    }
    TextBoundaries& bounds = measure.bounds();
    auto trimmed = [&](std::size_t from, std::size_t to) {
        while (to > from && text[to - 1] == ' ')
            --to;
        return to;
    };
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0; // the end of what the line holds, without its trailing spaces
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        if (lineStart == cursor) {
            // Spaces at the start of a line are dropped; a run of them costs no measurement.
            while (cursor < text.size() && text[cursor] == ' ')
                ++cursor;
            lineStart = lineEnd = cursor;
            if (cursor >= text.size()) break;
        }
        const std::size_t limit = bounds.floorCluster(cursor + kLongestRun);
        const std::size_t next = bounds.nextLine(cursor, limit > cursor ? limit : text.size());
        const std::size_t contentEnd = trimmed(cursor, next);
        if (measure.fitsRange(lineStart, contentEnd)) {
            lineEnd = contentEnd;
            cursor = next;
            continue;
        }
        if (lineEnd > lineStart) {
            if (!out.add(text.substr(lineStart, lineEnd - lineStart))) return;
            lineStart = lineEnd = cursor;
            continue;
        }
        // A word longer than the whole line is broken between clusters.
        const std::size_t cut = measure.longestFit(lineStart, contentEnd, {}, 1);
        if (!out.add(text.substr(lineStart, cut - lineStart))) return;
        lineStart = lineEnd = cursor = cut;
    }
    out.add(text.substr(lineStart, lineEnd - lineStart));
}

} // namespace

TextLayout TextLayout::make(TextEngine& engine, std::string_view face, float size,
                            std::string_view text, float maxWidth, int maxLines) {
    TextLayout layout;
    // One line past the limit is enough to know the text is cut.
    LineSink sink(layout.lines, maxLines > 0 ? std::size_t(maxLines) + 1 : 0);
    std::size_t start = 0;
    while (!sink.full()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        wrapParagraph(engine, face, size, paragraph, maxWidth, sink);
        layout.directions.resize(layout.lines.size(), engine.direction(paragraph));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (maxLines > 0 && layout.lines.size() > std::size_t(maxLines)) {
        layout.truncated = true;
        layout.lines.resize(std::size_t(maxLines));
        layout.directions.resize(std::size_t(maxLines));
        std::string& last = layout.lines.back();
        // Cut clusters off the end (and the spaces before the cut) until "..." fits.
        Measure measure(engine, face, size, maxWidth, last);
        if (maxWidth > 0 && !last.empty() && !measure.fits(last + std::string(kEllipsis))) {
            const std::size_t lastCluster = measure.bounds().prevCluster(last.size());
            last.resize(measure.longestFit(0, lastCluster, kEllipsis, 0));
        }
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
    const float density = renderer.density();
    if (rendered_.size() != l.lines.size() || renderedDensity_ != density) {
        const std::string face = TextStyles::resolve(style_);
        rendered_.clear();
        renderedDensity_ = density;
        for (std::size_t i = 0; i < l.lines.size(); ++i)
            rendered_.push_back(l.lines[i].empty()
                                    ? RenderedLine{}
                                    : engine->renderLine(face, size_, l.lines[i], color_, density,
                                                         l.directions[i]));
    }
    const float w = width();
    for (std::size_t i = 0; i < rendered_.size(); ++i) {
        const RenderedLine& r = rendered_[i];
        if (!r.bitmap || r.bitmap->width() == 0) continue;
        const float bw = float(r.bitmap->width()), bh = float(r.bitmap->height());
        // Aligned by the line's advance, so a glyph reaching out of the line's box does not
        // move the text.
        const float advance = i < lineWidths_.size() ? lineWidths_[i] : bw / r.scale;
        float x = 0;
        if (align_ == TextAlign::Center)
            x = (w - advance) / 2;
        else if (align_ == TextAlign::Right)
            x = w - advance;
        const Rect dst = ctx.transform.apply(
            Rect{x + r.x, lineHeight_ * float(i) + r.y, bw / r.scale, bh / r.scale});
        renderer.drawBitmap(*r.bitmap, Rect{0, 0, bw, bh}, dst, ctx.style(true));
    }
}

} // namespace ui
