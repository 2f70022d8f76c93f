#include "ui/Label.h"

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

// Measures for one layout. Widths are taken to grow as characters are added at the end,
// which every font's advances do: a prefix that does not fit means the whole does not
// either.
class Measure {
  public:
    Measure(TextEngine& engine, std::string_view face, float size, float maxWidth)
        : engine_(engine), face_(face), size_(size), maxWidth_(maxWidth) {}

    bool fits(std::string_view text) const {
        return engine_.measure(face_, size_, text) <= maxWidth_;
    }

    // Whether head followed by tail fits. The text is never put together, nor measured,
    // much beyond the first prefix that is too wide.
    bool fitsJoined(std::string_view head, std::string_view tail) const {
        std::string probe(head);
        std::size_t shown = 0; // bytes of tail in the probe
        if (head.size() + tail.size() > kWholeMeasure) {
            for (std::size_t step = kWholeMeasure;; step *= 2) {
                const std::size_t upTo = utf8::floor(tail, shown + step);
                if (upTo >= tail.size()) break;
                probe.append(tail.substr(shown, upTo - shown));
                shown = upTo;
                if (!fits(probe)) return false;
            }
        }
        probe.append(tail.substr(shown));
        return fits(probe);
    }

    // The byte length of the longest start of text, of minChars characters at least, that
    // fits once suffix is added. Found by doubling and then halving, so a line of k
    // characters costs about 2 log2(k) measurements, none longer than 2k characters.
    std::size_t longestFit(std::string_view text, std::string_view suffix,
                           std::size_t minChars) const {
        auto fitsWith = [&](std::size_t bytes) {
            return fits(std::string(text.substr(0, bytes)) + std::string(suffix));
        };
        std::size_t good = utf8::offsetOf(text, minChars); // taken whether it fits or not
        std::size_t goodChars = minChars;
        std::size_t bad = std::string_view::npos;
        for (std::size_t chars = std::max<std::size_t>(1, 2 * goodChars); good < text.size();
             chars *= 2) {
            const std::size_t at = good + utf8::offsetOf(text.substr(good), chars - goodChars);
            if (!fitsWith(at)) {
                bad = at;
                break;
            }
            good = at;
            goodChars = chars;
        }
        if (bad == std::string_view::npos) return good;
        // good fits (or is the minimum) and bad does not: halve the characters between them.
        while (true) {
            const std::string_view between = text.substr(good, bad - good);
            const std::size_t count = utf8::length(between);
            if (count <= 1) return good;
            const std::size_t mid = good + utf8::offsetOf(between, count / 2);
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
};

// Collects lines up to a budget, so a text far longer than its line limit stops being
// wrapped once the limit is known to be passed.
class LineSink {
  public:
    LineSink(std::vector<std::string>& lines, std::size_t budget)
        : lines_(lines), budget_(budget) {}
    // False once the budget is spent: no further line is wanted.
    bool add(std::string line) {
        lines_.push_back(std::move(line));
        return !full();
    }
    bool full() const { return budget_ > 0 && lines_.size() >= budget_; }

  private:
    std::vector<std::string>& lines_;
    std::size_t budget_; // 0: no budget
};

// Greedy word wrap of one paragraph (no newlines in it).
void wrapParagraph(const Measure& measure, std::string_view text, float maxWidth, LineSink& out) {
    if (maxWidth <= 0 || measure.fitsJoined({}, text)) {
        out.add(std::string(text));
        return;
    }
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        std::string_view word = text.substr(i, end - i);
        i = end + 1;
        // Spaces at the start of a line are dropped; a run of them costs no measurement.
        if (word.empty() && line.empty()) continue;
        const std::string head = line.empty() ? std::string() : line + " ";
        if (measure.fitsJoined(head, word)) {
            line = head + std::string(word);
            continue;
        }
        if (!line.empty() && !out.add(std::move(line))) return;
        line.clear();
        // A word longer than the whole line is broken between characters.
        while (!word.empty() && !measure.fitsJoined({}, word)) {
            const std::size_t cut = measure.longestFit(word, {}, 1);
            if (!out.add(std::string(word.substr(0, cut)))) return;
            word.remove_prefix(cut);
        }
        line = std::string(word);
    }
    out.add(std::move(line));
}

} // namespace

TextLayout TextLayout::make(TextEngine& engine, std::string_view face, float size,
                            std::string_view text, float maxWidth, int maxLines) {
    TextLayout layout;
    const Measure measure(engine, face, size, maxWidth);
    // One line past the limit is enough to know the text is cut.
    LineSink sink(layout.lines, maxLines > 0 ? std::size_t(maxLines) + 1 : 0);
    std::size_t start = 0;
    while (!sink.full()) {
        const std::size_t nl = text.find('\n', start);
        wrapParagraph(measure, text.substr(start, nl == std::string_view::npos ? nl : nl - start),
                      maxWidth, sink);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (maxLines > 0 && layout.lines.size() > std::size_t(maxLines)) {
        layout.truncated = true;
        layout.lines.resize(std::size_t(maxLines));
        std::string& last = layout.lines.back();
        // Cut characters off the end (and the spaces before the cut) until "..." fits.
        if (maxWidth > 0 && !last.empty() && !measure.fits(last + std::string(kEllipsis))) {
            const std::string_view keep(last);
            const std::size_t all = utf8::length(keep);
            last.resize(
                measure.longestFit(keep.substr(0, utf8::offsetOf(keep, all - 1)), kEllipsis, 0));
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
