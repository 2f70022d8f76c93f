#pragma once

#include "ui/Bitmap.h"

#include <string>
#include <string_view>

namespace ui {

// What the toolkit needs from a font library. Faces are registered by name ("Duzuv",
// "Segoe UI Bold"); sizes are in pixels. Text is UTF-8.
class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual bool hasFace(std::string_view face) const = 0;
    // Width of one line of text, in pixels.
    virtual float measure(std::string_view face, float size, std::string_view text) = 0;
    // Distance from one baseline to the next.
    virtual float lineHeight(std::string_view face, float size) = 0;
    // One line rendered in colour 0xRRGGBB onto a transparent bitmap of its own size.
    virtual BitmapPtr render(std::string_view face, float size, std::string_view text,
                             uint32_t rgb) = 0;
};

} // namespace ui
