#pragma once

#include "ui/Renderer.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <memory>
#include <string>
#include <vector>

// Fixed-width glyphs make wrapping and truncation predictable: every character is 10 px
// wide and a line is 20 px high, whatever the face and size. A rendered line is a solid
// block of the colour, so tests can find it in the pixels.
class FakeTextEngine : public ui::TextEngine {
  public:
    static constexpr float kGlyph = 10;
    static constexpr float kLine = 20;

    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override {
        return kGlyph * float(ui::utf8::length(text));
    }
    float lineHeight(std::string_view, float) override { return kLine; }
    ui::BitmapPtr render(std::string_view face, float size, std::string_view text,
                         uint32_t rgb) override {
        return renderLine(face, size, text, rgb, 1, ui::TextDirection::Auto).bitmap;
    }
    ui::RenderedLine renderLine(std::string_view face, float, std::string_view text, uint32_t rgb,
                                float scale, ui::TextDirection) override {
        rendered.emplace_back(text);
        faces.emplace_back(face);
        scales.push_back(scale);
        auto line =
            std::make_shared<ui::Bitmap>(ui::Renderer::pixelSize(measure(face, 0, text), scale),
                                         ui::Renderer::pixelSize(kLine, scale),
                                         ui::Bitmap::Kind::Transparent, 0xff000000u | rgb);
        line->setDensity(scale);
        return {line, 0, 0, scale};
    }

    std::vector<std::string> rendered;
    std::vector<std::string> faces;
    std::vector<float> scales;
};

// Like FakeTextEngine, with grapheme clusters: a '+' belongs to the character before it, as
// a combining accent or a skin tone does, so nothing may come between them.
class ClusterTextEngine : public FakeTextEngine {
  public:
    void breaks(std::string_view text, std::vector<ui::TextBreak>& out) override {
        ui::TextEngine::breaks(text, out);
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i] == '+') out[i] = ui::TextBreak::Inside;
    }
};

// Installs a fake engine for the lifetime of a test.
struct FakeTextScope {
    FakeTextScope() { ui::TextStyles::setEngine(&engine); }
    ~FakeTextScope() {
        ui::TextStyles::setEngine(nullptr);
        ui::TextStyles::clear();
    }
    FakeTextEngine engine;
};

// A renderer that draws nothing and counts what it was asked to draw: for tests about when
// views draw, not what.
struct CountingRenderer : ui::Renderer {
    int bitmaps = 0;
    int fills = 0;
    void drawBitmap(const ui::Bitmap&, const ui::Rect&, const ui::Rect&,
                    const ui::DrawStyle&) override {
        ++bitmaps;
    }
    void fillRect(const ui::Rect&, uint32_t, float) override { ++fills; }
    void pushClip(const ui::Rect&) override {}
    void popClip() override {}
    float density() const override { return 1; }
    ui::BitmapPtr renderToBitmap(int, int, ui::Bitmap::Kind,
                                 const std::function<void(ui::Renderer&)>&, float) override {
        return nullptr;
    }
};
