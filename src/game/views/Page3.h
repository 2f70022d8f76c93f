#pragma once

#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"
#include "views/ArrowScreen.h"
#include "views/RegionPicture.h"

struct GameContext;
class popupPhotoPanel;
class popupStartOver;
class popupText;

// The finish screen, page 3: beside the dressed cat a column of four buttons (the bubble's
// text, the photo, back, start over) and the three pop-ups they open.
class Page3 : public ArrowScreen {
  public:
    // The bottom padding of the button column: the photo panel places its own button row by
    // these two numbers.
    static constexpr float kPaddingSmall = 42;
    static constexpr float kPaddingLarge = 76;
    static constexpr float kLargeFromHeight = 600;

    Page3(MainView& main, GameContext& context, float width, float height);

    void btnPnlText_Click();
    void btnPnlPhoto_Click();
    void btnPrevious_Click();
    void btnStartOver_Click();
    // Draws the cat figure alone into a new opaque photo of the application's size and keeps
    // it in Globals::BMPDATAPHOTO and Globals::SNAPPHOTO.
    void takePhoto();
    // The pixels per logical unit of a photo: the screen's density, capped by the
    // photo_scale setting and by 2.
    static float photoDensity(const GameContext& context);

    ui::VGroup* pageButtons = nullptr;
    ui::PressableImage* btnPnlText = nullptr;
    ui::PressableImage* btnPnlPhoto = nullptr;
    ui::PressableImage* btnStartOver = nullptr;
    popupStartOver* startOverMessage = nullptr;
    class popupText* popupText = nullptr;
    popupPhotoPanel* photoPanel = nullptr;

    RegionPicture imgText{"btnText"};
    RegionPicture imgPhoto{"btnPhoto"};
    RegionPicture imgStartOver{"btnStartOver"};

  protected:
    void onAddedToStage() override;

  private:
    GameContext& context_;
};
