#pragma once

#include "parts/ConfirmationPopup.h"

#include <functional>

class Cat;

// Asks before the fur colour and the cat's own features go back to the first ones. Yes puts
// them back and closes the features screen's category panel; accessories and the background
// stay as they are.
class popupResetCat1 : public ConfirmationPopup {
  public:
    // resetPanel: the features screen's, called after the features are reset.
    popupResetCat1(Cat& cat, std::function<void()> resetPanel, float width, float height);

  protected:
    void confirmed() override;

  private:
    Cat& cat_;
    std::function<void()> resetPanel_;
};
