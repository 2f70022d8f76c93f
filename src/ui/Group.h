#pragma once

#include "ui/View.h"

namespace ui {

// A container that leaves its children where they are put (absolute layout).
class Group : public View {
  public:
    using View::View;
};

} // namespace ui
