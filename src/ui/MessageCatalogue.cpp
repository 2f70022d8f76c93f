#include "ui/MessageCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ui {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderSize = 28; // seven 32-bit words

struct Reader {
    std::string_view bytes;
    bool swapped = false;

    uint32_t word(uint64_t at) const {
        if (at + 4 > bytes.size())
            throw MessageCatalogue::Malformed("the file ends inside its tables");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = uint32_t(uint8_t(bytes[std::size_t(at) + std::size_t(i)]));
            v |= swapped ? b << (8 * (3 - i)) : b << (8 * i);
        }
        return v;
    }

    // The string the table entry at `at` describes: its length, then its offset. msgfmt
    // ends every string with a NUL past its length; a catalogue without it is cut short.
    std::string_view string(uint64_t at, const char* table) const {
        const uint64_t length = word(at), offset = word(at + 4);
        if (offset + length + 1 > bytes.size() || bytes[std::size_t(offset + length)] != '\0')
            throw MessageCatalogue::Malformed(std::string("a string of the ") + table +
                                              " runs past the end of the file");
        return bytes.substr(std::size_t(offset), std::size_t(length));
    }
};

// Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = uint8_t(text[i]);
        std::size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = uint8_t(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The charset named by a header's "Content-Type: text/plain; charset=UTF-8" line, lowered;
// empty when the header names none.
std::string charsetOf(std::string_view header) {
    std::string lower(header);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const auto at = lower.find("charset=");
    if (at == std::string::npos) return {};
    const auto start = at + 8;
    const auto end = lower.find_first_of(" ;\n", start);
    return lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

MessageCatalogue MessageCatalogue::parse(std::string_view bytes) {
    Reader in{bytes};
    if (bytes.size() < kHeaderSize) throw Malformed("the file is too short to be a catalogue");
    const uint32_t magic = in.word(0);
    if (magic == kMagicSwapped)
        in.swapped = true;
    else if (magic != kMagic)
        throw Malformed("the file does not start as a catalogue does");
    // Revisions 0 and 1 share the layout that is read here; a later major one may not.
    if ((in.word(4) >> 16) > 1) throw Malformed("the catalogue is of a format revision not known");
    const uint64_t count = in.word(8), originals = in.word(12), translations = in.word(16);
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
        throw Malformed("the string tables run past the end of the file");

    MessageCatalogue out;
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view id = in.string(originals + i * 8, "originals");
        std::string_view text = in.string(translations + i * 8, "translations");
        if (!validUtf8(id) || !validUtf8(text)) throw Malformed("a string is not UTF-8");
        if (id.empty()) {
            const std::string charset = charsetOf(text);
            if (!charset.empty() && charset != "utf-8")
                throw Malformed("the catalogue is in " + charset + ", not UTF-8");
            continue;
        }
        // A plural message holds its forms one after the other, NUL between them: the
        // game's messages have none, so the first form stands for the message.
        id = id.substr(0, id.find('\0'));
        text = text.substr(0, text.find('\0'));
        if (!text.empty()) out.entries_.emplace(std::string(id), std::string(text));
    }
    return out;
}

std::string_view MessageCatalogue::translate(std::string_view id) const {
    const auto found = entries_.find(std::string(id));
    return found == entries_.end() ? id : std::string_view(found->second);
}

bool MessageCatalogue::has(std::string_view id) const {
    return entries_.find(std::string(id)) != entries_.end();
}

std::vector<std::string> MessageCatalogue::ids() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [id, text] : entries_)
        out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
}

std::string MessageCatalogue::languagePart(std::string_view deviceLanguage) {
    std::string out;
    for (char c : deviceLanguage) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace ui
