#pragma once

#include "ui/Bitmap.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/List.h"

// The faded edges of a list that is longer than its room: a fade over the top edge while
// entries hide above, one over the bottom edge while entries hide below. A list that ends
// at an edge shows none there, so a short list shows none at all. The fades lie over the
// list in its parent, take no touch, and follow every scroll and every new list.
class ScrollFades {
  public:
    ScrollFades(ui::Group& parent, ui::List& list, ui::BitmapPtr top, ui::BitmapPtr bottom);

    // Shows each fade exactly while entries hide beyond its edge.
    void refresh();

    ui::Image* top = nullptr;
    ui::Image* bottom = nullptr;

  private:
    ui::List& list_;
};
