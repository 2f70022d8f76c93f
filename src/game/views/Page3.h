#pragma once

#include "views/ArrowScreen.h"

// The finish screen, page 3, where the photo is taken. It only goes back.
class Page3 : public ArrowScreen {
public:
    Page3(MainView& main, float width, float height);

    void btnPrevious_Click();
};
