#pragma once

#include "services/FurPalette.h"
#include "services/PanelService.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The fur colours: one entry per palette row, each showing the body thumbnail through its
// own row's colour, with the row's colour text as its value.
class service_cat : public PanelService {
  public:
    using FurColour = ::FurColour;
    static constexpr const std::array<FurColour, 39>& PALETTE = kFurPalette;

    PanelList serviceData() const override;

    // "-1,14,29,23": the four numbers in order, joined by commas, no spaces.
    static std::string colourText(const FurColour& colour);
    // The colour back from its text; none unless it is exactly four whole numbers.
    [[nodiscard]] static std::optional<FurColour> parseColourText(std::string_view text);
    static ui::ColorMatrix matrixOf(const FurColour& colour);
};
