#pragma once

#include "parts/PopUpFrame.h"
#include "ui/Bitmap.h"
#include "ui/Label.h"
#include "ui/PressableImage.h"

// The notice over the photo panel after its favourite button: it says the photo is now
// among the favourites, or, in the same look, that it could not be kept and why, and waits
// for Done. Made once, hidden, and shown by the panel.
class popupImageSaved : public PopUpFrame {
  public:
    enum class Outcome {
        Saved,       // the photo is in the favourites (now, or since an earlier press)
        Full,        // all 1000 places are taken
        NoRoom,      // the device is full
        CannotWrite, // the game's data folder cannot be written
    };

    popupImageSaved(float width, float height);

    void show(Outcome outcome);
    void btnDone_Click();

    // What the notice says for each outcome.
    static const char* message(Outcome outcome);

    ui::Label* lblMessage = nullptr;
    ui::PressableImage* btnDone = nullptr;
    ui::BitmapPtr imgDone;

  protected:
    void onAddedToStage() override;
};
