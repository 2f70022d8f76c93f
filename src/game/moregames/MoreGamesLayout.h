#pragma once

#include "moregames/GamesFeed.h"
#include "ui/Geometry.h"

#include <cstddef>
#include <utility>
#include <vector>

// Where everything of the more-games page goes, worked out from the feed and the screen's
// size alone: the tiles of the games on pages of eight in two rows of four, a new page for
// every group, the group and background of each page, and the page's own pieces (title,
// viewport, arrows, close button, dots) on a screen of any size.
class MoreGamesLayout {
  public:
    // The distance between two pages in the content, which is also the viewport's width.
    static constexpr float kPageStep = 534;
    // Tall enough for two rows of tiles with the same margin below as above.
    static constexpr float kViewportHeight = 318;
    static constexpr int kColumns = 4;
    static constexpr int kTilesPerPage = 8;
    static constexpr int kBackgrounds = 5;
    static constexpr float kDotSize = 7;
    static constexpr float kDotStep = 15;
    static constexpr float kArrowSize = 52;
    static constexpr float kCloseSize = 40;
    static constexpr float kLoaderSize = 40;
    static constexpr float kRetrySize = 48;

    struct Tile {
        std::size_t group; // index in GamesFeed::groups
        std::size_t game;  // index in that group's games
        float x, y;        // in the content
        int page;          // from 1
    };
    struct Pages {
        std::vector<Tile> tiles;            // in layout order, which is page order
        std::vector<int> groupOfPage;       // the group of page p (from 1) at p - 1
        std::vector<std::size_t> firstTile; // the index in tiles of each page's first tile

        int count() const { return int(groupOfPage.size()); }
        float contentWidth() const { return float(count()) * kPageStep; }
        // The tiles of page p (from 1) as [begin, end) in tiles.
        std::pair<std::size_t, std::size_t> tilesOf(int page) const;
    };
    // Within a group its k-th game goes to the group's page k / 8, row (k % 8) / 4, column
    // k % 4; page p lies (p - 1) page steps into the content. A group with no games makes
    // no page.
    static Pages pages(const GamesFeed& feed);

    // The background (1 to 5) of the pages of group g: the five take turns.
    static int background(int group) { return group % kBackgrounds + 1; }

    // The page's pieces on a screen of width x height: the title, the viewport and the dots
    // stacked in the middle, the arrows at the sides of the viewport, the close button in
    // the top right corner, the busy indicator, the error and its retry button in the
    // viewport's middle.
    struct Frame {
        float titleY;
        ui::Rect viewport;
        float dotsY;
        ui::Rect left, right;
        ui::Point close; // where the close button's picture has its top left corner
        ui::Point loader;
        ui::Rect error; // its height is the label's own
        ui::Rect retry;
    };
    static Frame frame(float width, float height);

    // Where the row of dots of that many pages starts: centred under the viewport, or, when
    // the row is wider than the viewport (a feed of many pages), placed so the lit dot (of
    // page `lit`, from 1) stands in the middle, under the page it stands for.
    static float dotsX(const Frame& frame, int pages, int lit);

    // A picture of that size scaled to cover the whole screen, keeping its proportions and
    // cropped evenly on the sides where they differ from the screen's.
    static ui::Rect cover(float pictureWidth, float pictureHeight, float width, float height);
};
