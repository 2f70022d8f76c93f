#include "Game.h"

#include "Mimblet_iOS_opt.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "platform/BackgroundWork.h"
#include "platform/HttpClient.h"
#include "platform/System.h"

Game::Game(GameOptions options, GameServices services)
    : stage_(std::make_unique<ui::Stage>(float(options.width), float(options.height))),
      context_{std::move(options), services, scheduler_, *stage_} {
    Globals::setUp(context_);
    app_ = stage_->setRoot(std::make_unique<Mimblet_iOS_opt>(context_));
    app_->init();
    // Home is built: the scenes held back may decode now, behind the splash.
    Images::decodeHeldBack();
}

Game::~Game() {
    // The views go before the scheduler they hold timers on, and the pictures still
    // decoding finish before the codec they use can go.
    stage_.reset();
    Images::unload();
}

bool Game::handle(const platform::InputEvent& event) {
    using Type = platform::InputEvent::Type;
    switch (event.type) {
    case Type::PointerDown:
        stage_->pointerDown({event.x, event.y});
        break;
    case Type::PointerMove:
        stage_->pointerMove({event.x, event.y});
        break;
    case Type::PointerUp:
        stage_->pointerUp({event.x, event.y});
        break;
    case Type::PointerCancel:
        stage_->pointerCancel();
        break;
    case Type::Wheel:
        stage_->wheel({event.x, event.y}, event.wheelX, event.wheelY);
        break;
    case Type::KeyDown:
        keyDown(event.key);
        break;
    case Type::TextInput:
        stage_->textInput(event.text);
        break;
    case Type::Deactivate:
        deactivate();
        break;
    case Type::Activate:
        activate();
        break;
    case Type::Quit:
        // The window is closing: what is being saved is saved first.
        app_->finishPendingSaves();
        return false;
    }
    return true;
}

void Game::keyDown(ui::Key key) {
    bool suppressed = stage_->keyDown(key);
    // Unhandled, the Back key leaves the app, as the phone itself would do.
    if (!suppressed && key == ui::Key::Back) app_->exitApplication();
}

// A desktop reports focus changes that are not a return from the background (the focus
// the window gets right after start-up, or a second lost focus): the game reacts only when
// the foreground really changes hands.
void Game::deactivate() {
    // Whatever was held when the game lost the foreground is let go: the release happens
    // where the game cannot see it.
    stage_->pointerCancel();
    if (!active_) return;
    active_ = false;
    app_->onDeactivate();
}

void Game::activate() {
    if (active_) return;
    active_ = true;
    app_->onActivate();
}

bool Game::exited() const {
    return context_.system.exited();
}

void Game::pollWork() {
    context_.http.poll();
    context_.background.poll();
}

bool Game::workPending() const {
    return context_.http.pending() > 0 || context_.background.pending() > 0;
}

void Game::draw(ui::Renderer& renderer) {
    stage_->draw(renderer);
}

ui::BitmapPtr Game::screenshot() {
    return context_.renderer.renderToBitmap(context_.width, context_.height,
                                            ui::Bitmap::Kind::Opaque,
                                            [this](ui::Renderer& r) { stage_->draw(r); });
}
