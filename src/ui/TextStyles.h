#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class TextEngine;

// Named text styles: a style name ("duzuvFont") stands for a font face ("Duzuv"). Labels
// and text areas name a style; an unknown style name is taken as a face name.
class TextStyles {
  public:
    static void define(std::string style, std::string face);
    static std::optional<std::string> face(std::string_view style);
    // The face a style names, or the name itself when no such style is defined.
    static std::string resolve(std::string_view style);
    static void clear();

    // The font library every label and text area measures and renders with (set once by
    // the platform at start-up; null until then, when text measures as empty).
    static void setEngine(TextEngine* engine) { engine_ = engine; }
    static TextEngine* engine() { return engine_; }

  private:
    static std::map<std::string, std::string, std::less<>>& registry();
    static inline TextEngine* engine_ = nullptr;
};

} // namespace ui
