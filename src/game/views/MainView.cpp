#include "views/MainView.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "views/Cat.h"
#include "views/Home.h"
#include "views/MusicButtons.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include "views/Page3.h"

#include <cmath>
#include <random>
#include <utility>

namespace {

// Both halves of a slide share this curve, so the two pictures move as one strip.
const ui::PowerEase kSlideEase{2, ui::EaseMode::InOut};

} // namespace

MainView::MainView(GameContext& context, float width, float height)
    : ui::Group("main"), timer(context.scheduler, 1000, 0), context_(context),
      slideL_(context.scheduler), slideR_(context.scheduler) {
    setSize(width, height);
    // The screens hold only their own controls, which lie over the cat behind them. The
    // finish screen lies above the sound buttons, so that its full-screen pop-ups cover them.
    cat = add<Cat>(width, height);
    home = add<Home>(*this, context, width, height);
    page1 = add<Page1>(*this, context, width, height);
    page2 = add<Page2>(*this, context, width, height);
    musicBtns = add<MusicButtons>(*this, context, width, height);
    page3 = add<Page3>(*this, context, width, height);
    showScreen(0);

    slideL_.ease = kSlideEase;
    slideR_.ease = kSlideEase;
    slideL_.on_end = [this] { imgSnapL_->setVisible(false); };
    slideR_.on_end = [this] { imgSnapR_->setVisible(false); };

    timer.on_tick = [this] { timerTick(); };
    checkPage();
}

MainView::~MainView() {
    timer.stop();
    slideL_.stop();
    slideR_.stop();
}

void MainView::setSnapImages(ui::Image* left, ui::Image* right) {
    imgSnapL_ = left;
    imgSnapR_ = right;
}

void MainView::checkPage() {
    musicBtns->btnReset->setVisible(Globals::CURRENT_PAGE != 3);
}

void MainView::timerTick() {
    int c = timer.currentCount();
    if (c % 10 != 0 || !Globals::FX_PLAYING) return;
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(Globals::random());
    int r = int(std::floor(u * 3)) + 1;
    Globals::playEffect(r == 1   ? Globals::SND_CATPURRING
                        : r == 2 ? Globals::SND_CATBARK2
                                 : Globals::SND_CATBARK1);
}

void MainView::showScreen(int n) {
    // One row of visibility per screen; nothing else decides it.
    home->setVisible(n == 0);
    cat->setVisible(n != 0);
    musicBtns->setVisible(n != 0);
    page1->setVisible(n == 1);
    page2->setVisible(n == 2);
    page3->setVisible(n == 3);
}

void MainView::keepOutgoingPicture(Direction direction) {
    ui::Image* outgoing = direction == Direction::Forward ? imgSnapL_ : imgSnapR_;
    if (!outgoing) return;
    Globals::snapShoot(context_, *this, *outgoing);
    keptOutgoing_ = direction;
}

void MainView::goToPage(int n, Direction direction) {
    Globals::CURRENT_PAGE = n;
    bool forward = direction == Direction::Forward;
    float w = float(Globals::GAME_WIDTH.get());
    if (w <= 0) w = width();
    // A move during a slide starts both pictures afresh from what the screen shows now.
    slideL_.stop();
    slideR_.stop();

    ui::Image* outgoing = forward ? imgSnapL_ : imgSnapR_;
    ui::Image* incoming = forward ? imgSnapR_ : imgSnapL_;
    const std::optional<Direction> kept = std::exchange(keptOutgoing_, std::nullopt);
    if (outgoing) {
        if (kept != direction) Globals::snapShoot(context_, *this, *outgoing);
        outgoing->setX(0);
        outgoing->setVisible(true);
    }

    showScreen(n);
    checkPage();

    if (incoming) {
        Globals::snapShoot(context_, *this, *incoming);
        incoming->setX(forward ? w : -w);
        incoming->setVisible(true);
    }
    if (!outgoing || !incoming) return;
    ui::Tween& outSlide = forward ? slideL_ : slideR_;
    ui::Tween& inSlide = forward ? slideR_ : slideL_;
    outSlide.moveX(*outgoing, forward ? -w : w, kSlideMs);
    inSlide.moveX(*incoming, 0, kSlideMs);
}
