#pragma once

#include "views/ArrowScreen.h"

// The features screen, page 1: fur colour, ears, mouth, eyes, chest pattern and tail.
class Page1 : public ArrowScreen {
public:
    Page1(MainView& main, float width, float height);

    // The reset button's request on this screen.
    void resetCat();
    void btnPrevious_Click();
    void btnNext_Click();
};
