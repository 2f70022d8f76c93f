#include "parts/popupResetCat1.h"

#include "classes/Messages.h"
#include "views/Cat.h"

popupResetCat1::popupResetCat1(Cat& cat, std::function<void()> resetPanel, float width,
                               float height)
    : ConfirmationPopup("resetCatMessage", width, height,
                        tr("Give the cat its first fur colour and features again?")),
      cat_(cat), resetPanel_(std::move(resetPanel)) {}

void popupResetCat1::confirmed() {
    // A reset is one step of the history, so it can be taken back whole.
    cat_.changeLook([this] { cat_.defaultFeatures(); });
    if (resetPanel_) resetPanel_();
}
