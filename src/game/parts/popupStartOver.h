#pragma once

#include "parts/ConfirmationPopup.h"

#include <functional>

class MainView;
struct GameContext;
class popupText;

// Asks before everything starts over. Yes stops the ambient sounds, gives the cat its first
// look, restarts the music if it is on, puts the speech bubble back to its start, and slides
// back to the home screen.
class popupStartOver : public ConfirmationPopup {
  public:
    popupStartOver(MainView& main, GameContext& context, popupText& editor, float width,
                   float height);

    // The music, stopped, is to start again from the beginning of its loop: the application
    // starts it.
    std::function<void()> on_music_start;

  protected:
    void confirmed() override;

  private:
    MainView& main_;
    GameContext& context_;
    popupText& editor_;
};
