#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One element of a parsed XML document: its name, its attributes in document order and its
// child elements in document order. Text, comments and processing instructions are left out:
// the game reads its documents by elements and attributes only.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    // The value of the first attribute of that name, or null when there is none.
    const std::string* attribute(std::string_view attributeName) const;
};

struct XmlLimits {
    // Elements nested deeper than this below the root are left out of the result (the
    // document is still checked whole); the root is depth 0.
    int maxDepth = 16;
    // A document with more elements than this (within maxDepth) is refused.
    std::size_t maxElements = 1'000'000;
};

struct XmlResult {
    std::optional<XmlElement> root; // empty when the text was refused
    std::string error;              // one line saying why, empty when parsed
};

// Parses a whole document. Refused: text that is not well-formed XML, a document with more
// than one root element or none, a document type declaration (so no entity of its own can
// ever be expanded), and a document over the element limit. Only the five predefined
// entities and character references are replaced.
[[nodiscard]] XmlResult parseXml(std::string_view text, XmlLimits limits = {});

} // namespace platform
