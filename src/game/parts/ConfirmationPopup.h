#pragma once

#include "ui/Bitmap.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"

#include <string>

// A yes/no question over its holder: a dimmed layer over the whole screen that takes every
// touch, the pop-up backing with the question, and Yes and No side by side. Both answers play
// the select sound and hide the pop-up; Yes first does the pop-up's own work. It is made
// once, hidden, and shown by its holder.
class ConfirmationPopup : public ui::Group {
  public:
    ConfirmationPopup(std::string id, float width, float height, std::string question);

    void btnYes_Click();
    void btnNo_Click();

    ui::Image* background = nullptr;
    ui::Image* picture = nullptr;
    ui::VGroup* content = nullptr;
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
