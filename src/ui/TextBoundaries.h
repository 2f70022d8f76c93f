#pragma once

#include "ui/TextEngine.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace ui {

// The cluster and line-break boundaries of one text, asked of the engine a window at a
// time: a text of any length costs only what is looked at. Each window is asked with some
// text before and after the part that is trusted, so rules that look at a few characters
// around a boundary see them.
class TextBoundaries {
  public:
    TextBoundaries(TextEngine& engine, std::string_view text) : engine_(engine), text_(text) {}

    TextBreak at(std::size_t i);
    // The first cluster boundary after i (the text's size at most).
    std::size_t nextCluster(std::size_t i);
    // The last cluster boundary before i (0 at least).
    std::size_t prevCluster(std::size_t i);
    // The cluster boundary at or before i.
    std::size_t floorCluster(std::size_t i);
    // The first place after i where a line may break, looking no further than limit.
    std::size_t nextLine(std::size_t i, std::size_t limit);
    // The boundary n clusters after i.
    std::size_t advance(std::size_t i, std::size_t n);
    // How many clusters lie between the boundaries from and to.
    std::size_t count(std::size_t from, std::size_t to);

  private:
    void cover(std::size_t i);

    TextEngine& engine_;
    std::string_view text_;
    std::vector<TextBreak> kinds_;
    std::size_t from_ = 0;      // where the window starts
    std::size_t trustFrom_ = 1; // the trusted boundaries: [trustFrom_, trustTo_)
    std::size_t trustTo_ = 0;
};

} // namespace ui
