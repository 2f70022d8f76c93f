#pragma once

#include "classes/Look.h"

#include <string>
#include <string_view>

// A look as a small JSON text, kept with a favourite photo so the player can dress that cat
// again. Items are named by their catalogue names and the fur by its palette colour text, so
// a look stays readable when the catalogue grows; whatever the text names that no longer
// exists, or cannot be read, is taken from the fallback look instead.
class LookText {
  public:
    static std::string write(const Look& look);
    [[nodiscard]] static Look read(std::string_view text, const Look& fallback);
};
