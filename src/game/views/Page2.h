#pragma once

#include "views/ArrowScreen.h"

// The accessories screen, page 2: hat, tattoo, collar, sunglasses, shoes and background.
class Page2 : public ArrowScreen {
public:
    Page2(MainView& main, float width, float height);

    // The reset button's request on this screen.
    void resetCat();
    void btnPrevious_Click();
    void btnNext_Click();
};
