#pragma once

#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"
#include "views/RegionPicture.h"

#include <functional>

class MainView;
struct GameContext;

// The effects switch, the music switch and the reset button, over the features,
// accessories and finish screens. The flags in Globals are the truth; the pictures follow.
class MusicButtons : public ui::VGroup {
  public:
    MusicButtons(MainView& main, GameContext& context, float screenWidth, float screenHeight);

    // Shows the current flags on the two switches.
    void init();

    void btnFx_Click();
    void btnMusic_Click();
    void btnReset_Click();

    ui::PressableImage* btnFx = nullptr;
    ui::PressableImage* btnMusic = nullptr;
    ui::PressableImage* btnReset = nullptr;
    // The music was switched on: the application starts its loop from the beginning.
    std::function<void()> on_music_start;

    RegionPicture imgFxOn{"btnFxOn"};
    RegionPicture imgFxOff{"btnFxOff"};
    RegionPicture imgMusicOn{"btnMusicOn"};
    RegionPicture imgMusicOff{"btnMusicOff"};
    RegionPicture imgReset{"btnReset"};

  protected:
    void onAddedToStage() override;

  private:
    // The switch's setting is written and flushed before the flag changes, so the store
    // never lags behind what the player sees.
    void store(const char* key, bool on);

    MainView& main_;
    GameContext& context_;
};
