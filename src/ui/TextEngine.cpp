/*
 * In "a b" the b gets Line because a space precedes it; in "a  b" the second space stays Cluster.
 */
#include "ui/TextEngine.h"

#include "ui/Utf8.h"

namespace ui {

void TextEngine::breaks(std::string_view text, std::vector<TextBreak>& out) {
    out.assign(text.size() + 1, TextBreak::Inside);
    for (std::size_t i = 0; i < text.size(); i = utf8::next(text, i))
        out[i] =
            i > 0 && text[i - 1] == ' ' && text[i] != ' ' ? TextBreak::Line : TextBreak::Cluster;
    out[0] = TextBreak::Line;
    out[text.size()] = TextBreak::Line;
}

} // namespace ui
