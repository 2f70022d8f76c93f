#include "views/Page3.h"

#include "classes/Globals.h"
#include "views/MainView.h"

Page3::Page3(MainView& main, float width, float height)
    : ArrowScreen("page3", main, width, height) {
    addArrows(Arrows::PreviousOnly, [this] { btnPrevious_Click(); });
}

void Page3::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_PREV);
    main_.goToPage(2, MainView::Direction::Backward);
}
