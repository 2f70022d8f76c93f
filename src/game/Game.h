#pragma once

#include "GameContext.h"
#include "platform/Window.h"
#include "ui/Bitmap.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"

#include <memory>

class Mimblet_iOS_opt;

// One run of the game: the scheduler, the stage with the application at its root, and the
// translation of platform input into stage input. The run loop and the headless driver both
// play the game through this class.
class Game {
  public:
    // Takes the platform pieces in services (not owned), builds the application and runs its
    // start-up sequence.
    Game(GameOptions options, GameServices services);
    ~Game();

    GameContext& context() { return context_; }
    ui::Scheduler& scheduler() { return scheduler_; }
    ui::Stage& stage() { return *stage_; }
    Mimblet_iOS_opt& app() { return *app_; }

    // Feeds one input event to the game. Returns false for a Quit (the window was closed).
    bool handle(const platform::InputEvent& event);
    void keyDown(ui::Key key);
    void deactivate();
    void activate();
    bool exited() const;

    // Lets transfers and background decodes deliver what has finished.
    void pollWork();
    // Whether a network transfer or a background decode is still under way.
    bool workPending() const;

    void draw(ui::Renderer& renderer);
    // What the screen shows, drawn offscreen at the game's size.
    ui::BitmapPtr screenshot();

  private:
    ui::Scheduler scheduler_;
    std::unique_ptr<ui::Stage> stage_;
    GameContext context_;
    Mimblet_iOS_opt* app_ = nullptr;
    bool active_ = true;
};
