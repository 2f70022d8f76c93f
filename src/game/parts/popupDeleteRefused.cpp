#include "parts/popupDeleteRefused.h"

popupDeleteRefused::popupDeleteRefused(float width, float height)
    : NoticePopup("deleteRefused", width, height, message(Outcome::CannotWrite)) {}

const char* popupDeleteRefused::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::NoRoom:
        return "The photo could not be deleted: there is no room left on this device.";
    case Outcome::CannotWrite:
        return "The photo could not be deleted: the game cannot write to its data folder.";
    }
    return "";
}

void popupDeleteRefused::show(Outcome outcome) {
    showWords(message(outcome));
}
