/*
 * Turns the reason for a refused delete into the notice's words: message() picks the untranslated
 * sentence, and the constructor and show() translate it with tr() before handing it on.
 */
#include "parts/popupDeleteRefused.h"

#include "classes/Messages.h"

popupDeleteRefused::popupDeleteRefused(float width, float height)
    : NoticePopup("deleteRefused", width, height, tr(message(Outcome::CannotWrite))) {}

const char* popupDeleteRefused::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::NoRoom:
        return N_("The photo could not be deleted: there is no room left on this device.");
    case Outcome::CannotWrite:
        return N_("The photo could not be deleted: the game cannot write to its data folder.");
    }
    // Reached only by a value outside Outcome.
    return "";
}

void popupDeleteRefused::show(Outcome outcome) {
    showWords(tr(message(outcome)));
}
