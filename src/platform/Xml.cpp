/*
 * Turns XML text into plain structs that own their strings, so the result outlives the pugixml
 * document it is built from. parseXml lets pugixml read the whole text, checks the nodes at the
 * top level, then has a Converter copy the root element recursively. A refusal returns early with
 * an error and no root.
 */
#include "platform/Xml.h"

#include <pugixml.hpp>

namespace platform {

const std::string* XmlElement::attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) return &value;
    }
    return nullptr;
}

namespace {

class Converter {
  public:
    explicit Converter(const XmlLimits& limits) : limits_(limits) {}

    // False when the element limit is passed. The recursion is bounded by maxDepth.
    bool convert(const pugi::xml_node& from, XmlElement& to, int depth) {
        // The count runs on through the whole recursion, so it limits the tree and not one branch:
        // with maxElements 3, the fourth element fails.
        if (++elements_ > limits_.maxElements) return false;
        to.name = from.name();
        for (const pugi::xml_attribute& a : from.attributes())
            to.attributes.emplace_back(a.name(), a.value());
        // Reaching the depth limit is a success: with maxDepth 1 the root and its children are
        // kept, and grandchildren are neither copied nor counted.
        if (depth >= limits_.maxDepth) return true;
        for (const pugi::xml_node& child : from.children()) {
            if (child.type() != pugi::node_element) continue;
            to.children.emplace_back();
            // The reference from back() stays valid, because the recursion adds only to the
            // child's own list.
            if (!convert(child, to.children.back(), depth + 1)) return false;
        }
        return true;
    }

  private:
    const XmlLimits& limits_;
    std::size_t elements_ = 0;
};

} // namespace

XmlResult parseXml(std::string_view text, XmlLimits limits) {
    XmlResult result;
    pugi::xml_document doc;
    // The doctype is kept in the tree only so that it can be refused below.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        result.error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                       std::to_string(parsed.offset);
        return result;
    }
    pugi::xml_node root;
    int roots = 0;
    for (const pugi::xml_node& node : doc.children()) {
        if (node.type() == pugi::node_doctype) {
            result.error = "a document type declaration is not accepted";
            return result;
        }
        if (node.type() == pugi::node_element) {
            root = node;
            ++roots;
        }
    }
    if (roots != 1) {
        result.error = roots == 0 ? "not well-formed XML: no root element"
                                  : "not well-formed XML: more than one root element";
        return result;
    }
    // Filled apart from result, so a half-copied tree is dropped when the limit is passed.
    XmlElement element;
    if (!Converter(limits).convert(root, element, 0)) {
        result.error = "more than " + std::to_string(limits.maxElements) + " elements";
        return result;
    }
    result.root = std::move(element);
    return result;
}

} // namespace platform
