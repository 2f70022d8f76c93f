#pragma once

#include "ui/Events.h"
#include "ui/Lifetime.h"
#include "ui/Scheduler.h"
#include "ui/View.h"

#include <memory>

struct GameContext;

namespace ui {
class Image;
}

class MainView;
class MoreGamesSlot;
class MoreToviGames;

// The application: the root of the view tree, alive for the whole run. It shows the splash
// picture at once, and init() runs the start-up sequence when the whole tree is complete.
// The screens are added below the splash, so the splash stays on top until it goes.
class Mimblet_iOS_opt : public ui::View {
  public:
    static constexpr double kSplashMs = 1000;

    explicit Mimblet_iOS_opt(GameContext& context);
    ~Mimblet_iOS_opt() override;

    // The start-up sequence, run once when the application has been fully created.
    void init();
    // The first-run test and the reading of the player's settings.
    void setupStore();
    // Starts the music loop if music is on.
    void checkMusicSound();

    void onHandleKeys(ui::KeyEvent& event);
    // Leaves the game, after the work that must not be lost (a photo being saved) is done.
    void exitApplication();
    // Completes at once what must reach the store before the process ends; the game may
    // go on afterwards.
    void finishPendingSaves();
    void onDeactivate();
    void onActivate();

    bool splashShown() const { return splash_ != nullptr; }

    // The screens, and the two pictures of the slide between them, above the screens.
    MainView* main = nullptr;
    ui::Image* imgSnapL = nullptr;
    ui::Image* imgSnapR = nullptr;
    // The more-games page, made at start-up and kept while it is not shown.
    MoreToviGames* moreGamesPage = nullptr;
    // Puts the more-games page on top of everything; its close button takes it off again.
    void showMoreGames();

  protected:
    void drawContent(ui::Renderer& renderer, const ui::DrawContext& context) override;

  private:
    void removeSplash();

    GameContext& context_;
    ui::Image* splash_ = nullptr;
    int keyHandler_ = 0;
    std::unique_ptr<MoreGamesSlot> moreGames_;
    // The splash's end is not called on an application that is gone. Last, so it ends first.
    ui::Lifetime lifetime_;
};
