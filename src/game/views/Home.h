#pragma once

#include <functional>
#include <string>

#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"
#include "views/RegionPicture.h"

class MainView;
struct GameContext;
class popupGallery;

// The first screen: the start pictures and the Start, Gallery and More games buttons.
class Home : public ui::Group {
  public:
    Home(MainView& main, GameContext& context, float width, float height);

    void btnStart_Click();
    void btnGallery_Click();
    void btnMoregames_Click();
    // Puts a favourite's stored look on the cat and goes to the finish screen for a new
    // photo; what the look names that no longer exists is the first choice of its layer.
    void editFavourite(const std::string& lookText);

    ui::Image* startPageBg = nullptr;
    ui::Image* startPageTitle = nullptr;
    ui::Image* startPageCat = nullptr;
    ui::VGroup* pageContent = nullptr;
    ui::PressableImage* btnStart = nullptr;
    ui::PressableImage* btnGallery = nullptr;
    ui::PressableImage* btnMoregames = nullptr;
    // The favourites gallery, over everything else on this screen until it is closed.
    popupGallery* photoGallery = nullptr;
    // More games was pressed: the application puts its page on top.
    std::function<void()> on_more_games;

    RegionPicture imgStart{"btnStart"};
    RegionPicture imgGallery{"btnGallery"};
    RegionPicture imgMoregames{"btnMoregames"};

    // The bottom padding of pageContent for a screen of this height.
    static float bottomPaddingFor(float height) { return height < 600 ? 62 : 96; }

  protected:
    void onAddedToStage() override;

  private:
    MainView& main_;
};
