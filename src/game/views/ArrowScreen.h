#pragma once

#include "ui/Group.h"
#include "ui/PressableImage.h"
#include "views/RegionPicture.h"

#include <functional>
#include <string>

class MainView;

// What the features, accessories and finish screens share: a full-screen group over the
// cat, with its Previous button at the bottom left and, where it has one, its Next button
// at the bottom right.
class ArrowScreen : public ui::Group {
  public:
    ArrowScreen(std::string id, MainView& main, float width, float height);

    ui::PressableImage* btnPrevious = nullptr;
    ui::PressableImage* btnNext = nullptr;
    RegionPicture imgPrevious{"btnPrevious"};
    RegionPicture imgNext{"btnNext"};

  protected:
    enum class Arrows { PreviousOnly, Both };
    void addArrows(Arrows arrows, std::function<void()> previous, std::function<void()> next = {});
    void onAddedToStage() override;

    MainView& main_;
};
