#pragma once

#include "ui/TextArea.h"

#include <array>
#include <string_view>

// The skin of the speech bubble's text areas: the text alone, with no border, background,
// scroll bar or focus highlight, so it sits on whatever picture lies behind it. Its states
// exist for the toolkit's sake only; none of them changes the look.
class myTxtInput : public ui::TextAreaSkin {
  public:
    // The one part of the skin: the editable text itself.
    static constexpr std::string_view textDisplay = "textDisplay";
    static constexpr std::array<std::string_view, 4> states = {
        "normal", "disabled", "normalWithPrompt", "disabledWithPrompt"};
    static constexpr std::string_view disabledStates = "disabledStates";

    // The state an area is in: disabled when it does not take editing, "WithPrompt" while it
    // shows nothing.
    static std::string_view stateOf(const ui::TextArea& area);
    static bool inDisabledStates(std::string_view state);

    float padding() const override { return 2; }
    void drawBackground(ui::Renderer&, const ui::DrawContext&, const ui::TextArea&) override {}
};
