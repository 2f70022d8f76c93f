/*
 * Keeps the styles in one map created on first use, so define() works even during static
 * initialisation. Defining a style again replaces its face, and resolve() falls back to the name
 * it was given.
 */
#include "ui/TextStyles.h"

namespace ui {

std::map<std::string, std::string, std::less<>>& TextStyles::registry() {
    static std::map<std::string, std::string, std::less<>> styles;
    return styles;
}

void TextStyles::define(std::string style, std::string face) {
    registry()[std::move(style)] = std::move(face);
}

std::optional<std::string> TextStyles::face(std::string_view style) {
    auto it = registry().find(style);
    if (it == registry().end()) return std::nullopt;
    return it->second;
}

std::string TextStyles::resolve(std::string_view style) {
    auto f = face(style);
    return f ? *f : std::string(style);
}

void TextStyles::clear() {
    registry().clear();
}

} // namespace ui
