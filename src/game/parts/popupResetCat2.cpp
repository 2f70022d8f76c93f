#include "parts/popupResetCat2.h"

#include "classes/Messages.h"
#include "views/Cat.h"

popupResetCat2::popupResetCat2(Cat& cat, std::function<void()> resetPanel, float width,
                               float height)
    : ConfirmationPopup("resetCatMessage", width, height,
                        tr("Take off every accessory and bring back the first background?")),
      cat_(cat), resetPanel_(std::move(resetPanel)) {}

void popupResetCat2::confirmed() {
    // A reset is one step of the history, so it can be taken back whole.
    cat_.changeLook([this] { cat_.defaultAccessories(); });
    if (resetPanel_) resetPanel_();
}
