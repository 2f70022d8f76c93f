#include "views/Page2.h"

#include "classes/Globals.h"
#include "views/MainView.h"

Page2::Page2(MainView& main, float width, float height)
    : ArrowScreen("page2", main, width, height) {
    addArrows(
        Arrows::Both, [this] { btnPrevious_Click(); }, [this] { btnNext_Click(); });
}

// As on the features screen, the confirmation is still to come; the request only sounds.
void Page2::resetCat() {
    Globals::playEffect(Globals::SND_STARTOVER);
}

// Back to the features leaves the timer alone: the ambient sounds go on.
void Page2::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    main_.goToPage(1, MainView::Direction::Backward);
}

void Page2::btnNext_Click() {
    Globals::playEffect(Globals::SND_NEXT);
    main_.goToPage(3, MainView::Direction::Forward);
}
