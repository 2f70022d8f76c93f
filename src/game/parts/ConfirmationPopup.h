#pragma once

#include "parts/PopUpFrame.h"
#include "ui/Bitmap.h"
#include "ui/Label.h"
#include "ui/PressableImage.h"

#include <string>

// A yes/no question over its holder: the question on the pop-up backing with Yes and No side
// by side beneath it. Both answers play the select sound and hide the pop-up; Yes first does
// the pop-up's own work. It is made once, hidden, and shown by its holder.
class ConfirmationPopup : public PopUpFrame {
  public:
    ConfirmationPopup(std::string id, float width, float height, std::string question);

    void btnYes_Click();
    void btnNo_Click();

    ui::Label* lblQuestion = nullptr;
    ui::PressableImage* btnYes = nullptr;
    ui::PressableImage* btnNo = nullptr;
    ui::BitmapPtr imgYes;
    ui::BitmapPtr imgNo;

  protected:
    // What Yes does before the pop-up hides.
    virtual void confirmed() = 0;
    void onAddedToStage() override;
};
