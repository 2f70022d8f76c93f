#pragma once

#include "ui/Bitmap.h"
#include "ui/Group.h"

#include <string>

namespace ui {
class BusyIndicator;
class Image;
class Label;
class Scheduler;
} // namespace ui

// One game of the more-games page: a 114 x 140 group in the page's content holding the
// game's title, link and icon address. Its children, from the bottom: the busy indicator
// (until the icon has arrived or failed), the icon, the title's shadow and the title.
//
// The children are made by build(), not by the constructor: a feed may list tens of
// thousands of games, and a label costs a text measurement and a busy indicator a running
// animation, so the page builds the tiles of the pages near the one shown and leaves the
// rest as bare placed tiles until the player pages towards them.
class GameTile : public ui::Group {
  public:
    static constexpr float kWidth = 114;
    static constexpr float kHeight = 140;
    static constexpr float kIconSize = 114;
    static constexpr float kLoaderSize = 40;

    enum class IconState { Waiting, Loading, Loaded, Failed };

    GameTile(std::string title, std::string link, std::string icon);

    // The game's attributes from the feed.
    const std::string Title;
    const std::string Link;
    const std::string Icon;

    bool built() const { return built_; }
    // Makes the four children; the icon starts empty and the busy indicator spins.
    void build(ui::Scheduler& scheduler);
    // Drops the children again (the tile has come far from the page shown); a later build
    // starts over.
    void unbuild();
    // The icon has arrived (loaded) or failed (the stand-in picture): it takes the place
    // of the busy indicator as child 0. A tile that is not built, or whose icon is already
    // shown, ignores the call.
    void showIcon(ui::BitmapPtr picture, std::string sourceName, IconState state);
    IconState iconState() const { return state_; }

    ui::BusyIndicator* loader() const { return loader_; }
    ui::Image* icon() const { return icon_; }
    ui::Label* shadowLabel() const { return shadow_; }
    ui::Label* textLabel() const { return text_; }

    // A copy of a picture scaled to size x size by averaging the pixels each target pixel
    // covers (weighted by their alpha, so transparent edges do not darken). Pictures not
    // larger than size either way are returned as they are: drawing stretches them.
    static ui::BitmapPtr fitIcon(const ui::BitmapPtr& picture, int size);

  private:
    bool built_ = false;
    IconState state_ = IconState::Waiting;
    ui::BusyIndicator* loader_ = nullptr;
    ui::Image* icon_ = nullptr;
    ui::Label* shadow_ = nullptr;
    ui::Label* text_ = nullptr;
};
