/*
 * Answers questions about boundaries from a cached window of break kinds. Every query inside the
 * text goes through at(), which calls cover() to refill the window when the index lies outside the
 * trusted range. The walking methods step by byte until at() reports something other than Inside,
 * so nearby queries share one engine call.
 */
#include "ui/TextBoundaries.h"

#include "ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {

// Context asked on either side of the trusted part: longer than any cluster (a family
// emoji of seven code points is 25 bytes).
constexpr std::size_t kMargin = 64;
constexpr std::size_t kWindow = 2048;

} // namespace

// With 5000 one-byte characters and i = 1000, the window is 936 to 2984 and the trusted range 1000
// to 2920. An end of the window that is also an end of the text needs no margin.
void TextBoundaries::cover(std::size_t i) {
    if (i >= trustFrom_ && i < trustTo_) return;
    from_ = i > kMargin ? utf8::floor(text_, i - kMargin) : 0;
    std::size_t to = std::min(text_.size(), from_ + kWindow);
    if (to < text_.size()) to = utf8::floor(text_, to);
    engine_.breaks(text_.substr(from_, to - from_), kinds_);
    trustFrom_ = from_ == 0 ? 0 : from_ + kMargin;
    trustTo_ = to == text_.size() ? to + 1 : to - kMargin;
}

TextBreak TextBoundaries::at(std::size_t i) {
    if (i == 0 || i >= text_.size()) return TextBreak::Line;
    cover(i);
    return kinds_[i - from_];
}

std::size_t TextBoundaries::nextCluster(std::size_t i) {
    if (i >= text_.size()) return text_.size();
    do
        ++i;
    while (i < text_.size() && at(i) == TextBreak::Inside);
    return i;
}

std::size_t TextBoundaries::prevCluster(std::size_t i) {
    if (i == 0) return 0;
    i = std::min(i, text_.size());
    do
        --i;
    while (i > 0 && at(i) == TextBreak::Inside);
    return i;
}

std::size_t TextBoundaries::floorCluster(std::size_t i) {
    if (i >= text_.size()) return text_.size();
    while (i > 0 && at(i) == TextBreak::Inside)
        --i;
    return i;
}

// Reaching limit ends the search without asking about it, so the result may be limit itself rather
// than a break.
std::size_t TextBoundaries::nextLine(std::size_t i, std::size_t limit) {
    limit = std::min(limit, text_.size());
    do
        ++i;
    while (i < limit && at(i) != TextBreak::Line);
    return std::min(i, text_.size());
}

std::size_t TextBoundaries::advance(std::size_t i, std::size_t n) {
    while (n-- > 0 && i < text_.size())
        i = nextCluster(i);
    return i;
}

std::size_t TextBoundaries::count(std::size_t from, std::size_t to) {
    std::size_t n = 0;
    while (from < to) {
        from = nextCluster(from);
        ++n;
    }
    return n;
}

} // namespace ui
