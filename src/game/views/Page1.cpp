#include "views/Page1.h"

#include "classes/Globals.h"
#include "views/MainView.h"

Page1::Page1(MainView& main, float width, float height)
    : ArrowScreen("page1", main, width, height) {
    addArrows(
        Arrows::Both, [this] { btnPrevious_Click(); }, [this] { btnNext_Click(); });
}

// The confirmation that asks before the features go back to the defaults is not part of
// the game yet; until it is, the request only sounds.
void Page1::resetCat() {
    Globals::playEffect(Globals::SND_STARTOVER);
}

void Page1::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    // Home is quiet: the ambient sounds stop, and the next Start counts from 0 again.
    main_.timer.reset();
    main_.goToPage(0, MainView::Direction::Backward);
}

void Page1::btnNext_Click() {
    Globals::playEffect(Globals::SND_NEXT);
    main_.goToPage(2, MainView::Direction::Forward);
}
