#pragma once

#include "parts/ConfirmationPopup.h"

#include <functional>

class Cat;

// Asks before every accessory comes off and the first background comes back. Yes does both
// and closes the accessories screen's category panel; the fur colour and the features stay.
class popupResetCat2 : public ConfirmationPopup {
  public:
    // resetPanel: the accessories screen's, called after the accessories are reset.
    popupResetCat2(Cat& cat, std::function<void()> resetPanel, float width, float height);

  protected:
    void confirmed() override;

  private:
    Cat& cat_;
    std::function<void()> resetPanel_;
};
