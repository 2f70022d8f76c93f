#pragma once

#include "parts/NoticePopup.h"

// The notice over the gallery when a confirmed delete could not be stored: the photo is
// still there, and the notice says why, in the look of the saved notice, until Done. Made
// once, hidden, and shown by the gallery.
class popupDeleteRefused : public NoticePopup {
  public:
    enum class Outcome {
        NoRoom,      // the device is full
        CannotWrite, // the game's data folder cannot be written
    };

    popupDeleteRefused(float width, float height);

    void show(Outcome outcome);

    // What the notice says for each outcome.
    static const char* message(Outcome outcome);
};
