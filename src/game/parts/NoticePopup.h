#pragma once

#include "parts/PopUpFrame.h"
#include "ui/Bitmap.h"
#include "ui/Label.h"
#include "ui/PressableImage.h"

#include <string>

// A notice on the shared pop-up frame: a few lines of words and Done, which hides it. The
// saved notice and the refused-delete notice are both this, each with its own words.
class NoticePopup : public PopUpFrame {
  public:
    void btnDone_Click();

    ui::Label* lblMessage = nullptr;
    ui::PressableImage* btnDone = nullptr;
    ui::BitmapPtr imgDone;

  protected:
    NoticePopup(std::string id, float width, float height, const std::string& firstWords);
    // Shows the notice with these words.
    void showWords(const std::string& words);
    void onAddedToStage() override;
};
