#pragma once

#include <cstddef>
#include <string_view>

namespace ui::utf8 {

// Byte offsets of character boundaries in UTF-8 text. Malformed bytes count as one
// character each, so editing never gets stuck on them.
inline bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

inline std::size_t next(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

inline std::size_t prev(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    if (i > s.size()) i = s.size();
    --i;
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

// The boundary at or before i.
inline std::size_t floor(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

inline std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i = next(s, i))
        ++n;
    return n;
}

// The byte offset after the first n characters.
inline std::size_t offsetOf(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    while (n-- > 0 && i < s.size())
        i = next(s, i);
    return i;
}

} // namespace ui::utf8
