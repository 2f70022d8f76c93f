#pragma once

#include "moregames/MoreToviGames.h"

#include <memory>

namespace ui {
class View;
}

// Holds the application's one more-games page while it is not shown, and puts it on top
// of the application on request.
class MoreGamesSlot {
  public:
    explicit MoreGamesSlot(std::unique_ptr<MoreToviGames> page);

    MoreToviGames& page() const { return *page_; }
    bool shown() const;
    // Adds the page above every other child of parent; its opening runs when it reaches the
    // stage.
    void show(ui::View& parent);
    // Takes the page back at once, or at the end of the event being handled when the stage
    // is in the middle of one.
    void hide();

  private:
    std::unique_ptr<MoreToviGames> held_;
    MoreToviGames* page_;
};
