#pragma once

// The icons of the sample more-games feed: one square picture per game the feed lists, in
// the game's own cartoon style. Each is written as moregames/icons/<name>.png.

#include "UiArt.h"

#include <vector>

namespace artgen {

// Side of every feed icon in pixels. The page stretches icons into 114 x 114 tiles; twice
// that keeps them crisp on dense screens.
inline constexpr int kFeedIconSize = 228;

// One piece per game of the sample feed, named as in its icon address (without ".png").
std::vector<Piece> feedIcons();

} // namespace artgen
