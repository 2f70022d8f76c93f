/*
 * Maps the result of keeping a photo to one sentence and shows it; message() returns the
 * untranslated text, so callers pass it through tr().
 */
#include "parts/popupImageSaved.h"

#include "classes/Messages.h"

// The success words are only the starting text; show() passes those of the actual outcome.
popupImageSaved::popupImageSaved(float width, float height)
    : NoticePopup("imageSavedMess", width, height, tr(message(Outcome::Saved))) {}

const char* popupImageSaved::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::Saved:
        return N_("Your photo is now in your favourites!");
    case Outcome::Full:
        return N_(
            "The photo could not be kept: the favourites are full. Delete one in the gallery to "
            "make room.");
    case Outcome::NoRoom:
        return N_("The photo could not be kept: there is no room left on this device.");
    case Outcome::CannotWrite:
        return N_("The photo could not be kept: the game cannot write to its data folder.");
    }
    // Reached only by a value outside Outcome.
    return "";
}

void popupImageSaved::show(Outcome outcome) {
    showWords(tr(message(outcome)));
}
