#pragma once

#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Timer.h"
#include "ui/Tween.h"

#include <optional>

class Cat;
class Home;
struct GameContext;
class MusicButtons;
class Page1;
class Page2;
class Page3;

// Holds every screen at once and moves between them: a move changes only which screens
// show, under a slide of two snapshots. It also owns the one-second timer behind the
// ambient cat sounds.
class MainView : public ui::Group {
  public:
    enum class Direction { Forward, Backward };
    static constexpr double kSlideMs = 600;

    MainView(GameContext& context, float width, float height);
    ~MainView() override;

    // The two pictures of the slide; they lie above the main view, in the application.
    void setSnapImages(ui::Image* left, ui::Image* right);

    // Hides the reset button on the finish screen, shows it elsewhere.
    void checkPage();
    void timerTick();
    // Goes to screen n (0 home, 1 features, 2 accessories, 3 finish). Returns at once; the
    // slide runs on for 0.6 s.
    void goToPage(int n, Direction direction);
    // Takes the picture that the next move in this direction slides out, now: for a move
    // that changes the screen first (start over resets the cat), so the slide shows what
    // the player left rather than the change.
    void keepOutgoingPicture(Direction direction);

    Cat* cat = nullptr;
    Home* home = nullptr;
    Page1* page1 = nullptr;
    Page2* page2 = nullptr;
    Page3* page3 = nullptr;
    MusicButtons* musicBtns = nullptr;
    ui::Timer timer;

  private:
    void showScreen(int n);

    GameContext& context_;
    ui::Image* imgSnapL_ = nullptr;
    ui::Image* imgSnapR_ = nullptr;
    ui::Tween slideL_;
    ui::Tween slideR_;
    std::optional<Direction> keptOutgoing_;
};
