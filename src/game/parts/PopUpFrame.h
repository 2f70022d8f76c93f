#pragma once

#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/LinearGroup.h"

#include <string>

// The frame every pop-up of the game shares: a dimmed layer over the whole holder that takes
// every touch, the pop-up backing centred on it, and a column over the backing for the
// pop-up's words and buttons, centred both ways. It starts hidden.
class PopUpFrame : public ui::Group {
  public:
    PopUpFrame(std::string id, float width, float height);

    ui::Image* background = nullptr;
    ui::Image* picture = nullptr;
    ui::VGroup* content = nullptr;
    // The width a line of words may take inside the backing, in the column's own units.
    float textWidth() const;
};
