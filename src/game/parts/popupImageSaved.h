#pragma once

#include "parts/NoticePopup.h"

// The notice over the photo panel after its favourite button: it says the photo is now
// among the favourites, or, in the same look, that it could not be kept and why, and waits
// for Done. Made once, hidden, and shown by the panel.
class popupImageSaved : public NoticePopup {
  public:
    enum class Outcome {
        Saved,       // the photo is in the favourites (now, or since an earlier press)
        Full,        // all 1000 places are taken
        NoRoom,      // the device is full
        CannotWrite, // the game's data folder cannot be written
    };

    popupImageSaved(float width, float height);

    void show(Outcome outcome);

    // What the notice says for each outcome.
    static const char* message(Outcome outcome);
};
