#include "Mimblet_iOS_opt.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "classes/SplashScreenClass.h"
#include "moregames/MoreGamesSlot.h"
#include "parts/popupPhotoPanel.h"
#include "parts/popupStartOver.h"
#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/PressFeedback.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"
#include "views/Home.h"
#include "views/MainView.h"
#include "views/MusicButtons.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include "views/Page3.h"

namespace {

// The music loops as good as forever: the largest signed 32-bit count.
constexpr int kMusicLoops = 2147483647;

} // namespace

Mimblet_iOS_opt::Mimblet_iOS_opt(GameContext& context) : context_(context) {
    setSize(float(context.width), float(context.height));

    // The embedded faces come from the font library; the bubble's text styles each select
    // the face their name gives.
    ui::TextStyles::setEngine(&context.text);
    ui::TextStyles::define("duzuvFont", "Duzuv");
    ui::TextStyles::define("tektonProFont", "TektonPro");
    ui::TextStyles::define("ravieFont", "Ravie");

    // The screens (the main view, the two slide snapshots, the more-games page) are created
    // here, before the splash, so the splash covers them until it goes.

    main = add<MainView>(context, float(context.width), float(context.height));
    // The slide's pictures never take a touch: the screen under them has already changed.
    for (auto** snap : {&imgSnapL, &imgSnapR}) {
        *snap = add<ui::Image>(snap == &imgSnapL ? "imgSnapL" : "imgSnapR");
        (*snap)->setVisible(false);
        (*snap)->setMouseEnabled(false);
        (*snap)->setSmoothing(true);
    }
    main->setSnapImages(imgSnapL, imgSnapR);
    moreGames_ = std::make_unique<MoreGamesSlot>(std::make_unique<MoreToviGames>(context));
    moreGamesPage = &moreGames_->page();
    moreGamesPage->on_close = [this] { moreGames_->hide(); };
    // The screens announce; the application decides what follows.
    main->home->on_more_games = [this] { showMoreGames(); };
    main->musicBtns->on_music_start = [this] { checkMusicSound(); };
    main->page3->startOverMessage->on_music_start = [this] { checkMusicSound(); };

    auto picture = SplashScreenClass::load(context.codec, context.assetDir);
    auto cover = SplashScreenClass::cover(picture->logicalWidth(), picture->logicalHeight(),
                                          float(context.width), float(context.height));
    splash_ = add<ui::Image>("splash", picture,
                             SplashScreenClass::getImageName(context.width, context.height));
    splash_->setPosition(cover.x, cover.y);
    splash_->setSize(cover.w, cover.h);
    splash_->setSmoothing(true);
    context.scheduler.delay(kSplashMs, lifetime_.guard([this] { removeSplash(); }));
}

Mimblet_iOS_opt::~Mimblet_iOS_opt() {
    if (keyHandler_ && stage()) stage()->removeKeyHandler(keyHandler_);
    // The text engine lent to the toolkit goes with the game: a label made later, without a
    // game, measures nothing rather than read an engine that is gone.
    if (ui::TextStyles::engine() == &context_.text) ui::TextStyles::setEngine(nullptr);
}

void Mimblet_iOS_opt::showMoreGames() {
    moreGames_->show(*this);
}

void Mimblet_iOS_opt::removeSplash() {
    if (!splash_) return;
    removeChild(splash_);
    splash_ = nullptr;
}

void Mimblet_iOS_opt::drawContent(ui::Renderer& renderer, const ui::DrawContext& context) {
    // The application background is black wherever no screen covers it.
    renderer.fillRect(context.transform.apply(ui::Rect{0, 0, width(), height()}), 0xFF000000,
                      context.alpha);
}

void Mimblet_iOS_opt::init() {
    Globals::GAME_WIDTH = double(width());
    Globals::GAME_HEIGHT = double(height());

    Globals::MOUSE_DOWN_BRIGHTNESS = ui::ColorTransform::brightness(-0.3f);
    Globals::MOUSE_UP_BRIGHTNESS = ui::ColorTransform::brightness(0);
    ui::PressFeedback::setDown(Globals::MOUSE_DOWN_BRIGHTNESS);
    ui::PressFeedback::setUp(Globals::MOUSE_UP_BRIGHTNESS);

    // The fur layers of the cat follow at once.
    Globals::COLOR_FILTERS = Globals::defaultFurColour();

    setupStore();
    checkMusicSound();
    // The switches showed the initial flags so far; now they show the stored ones.
    main->musicBtns->init();

    if (stage()) keyHandler_ = stage()->addKeyHandler([this](ui::KeyEvent& e) { onHandleKeys(e); });
}

void Mimblet_iOS_opt::setupStore() {
    platform::KeyValueStore& store = context_.store;
    // "GameSound" marks an initialised store, whatever else it holds.
    if (!store.has("GameSound")) {
        Globals::IDENTIFIER = Globals::createDeviceIdentifier(context_);
        store.set("DeviceIdentifier", Globals::IDENTIFIER.get());
        store.set("GameSound", 1.0);
        store.set("GameSoundFx", 1.0);
        if (!store.flush())
            platform::log::warn(platform::log::Category::Store,
                                "the first settings could not be stored; the game plays with "
                                "them and tries again at the next change");
        return;
    }
    Globals::IDENTIFIER = store.getText("DeviceIdentifier").value_or("");
    // Without a valid identifier every upload would be refused for the rest of the store's
    // life (one lost in a failed first run, cut short, or written by hand): a new one takes
    // its place.
    if (!Globals::isDeviceIdentifier(Globals::IDENTIFIER)) {
        Globals::IDENTIFIER = Globals::createDeviceIdentifier(context_);
        store.set("DeviceIdentifier", Globals::IDENTIFIER.get());
        if (!store.flush())
            platform::log::warn(platform::log::Category::Store,
                                "the new device identifier could not be stored; it holds for "
                                "this run and is tried again at the next change");
    }
    Globals::SOUND_PLAYING = store.getNumber("GameSound") == 1.0;
    Globals::FX_PLAYING = store.getNumber("GameSoundFx") == 1.0;
}

void Mimblet_iOS_opt::checkMusicSound() {
    if (!Globals::SOUND_PLAYING) return;
    Globals::SND_CHANNEL = context_.audio.play(Globals::SND_BG, 0, kMusicLoops);
}

void Mimblet_iOS_opt::onHandleKeys(ui::KeyEvent& event) {
    switch (event.key) {
    case ui::Key::Back:
        event.preventDefault = true;
        // Back leaves the game only from the home screen; elsewhere it does nothing.
        if (Globals::CURRENT_PAGE == 0) exitApplication();
        break;
    case ui::Key::Home:
    case ui::Key::Menu:
    case ui::Key::Search:
        event.preventDefault = true;
        exitApplication();
        break;
    case ui::Key::Undo:
    case ui::Key::Redo:
        // The dressing screen in view takes them, as it takes its two buttons.
        for (CategoryScreen* screen :
             {static_cast<CategoryScreen*>(main->page1), static_cast<CategoryScreen*>(main->page2)})
            screen->historyKey(event.key == ui::Key::Redo);
        break;
    default:
        break;
    }
}

void Mimblet_iOS_opt::exitApplication() {
    finishPendingSaves();
    context_.system.exit();
}

void Mimblet_iOS_opt::finishPendingSaves() {
    // A favourite waits a second behind its busy indicator before it is stored; leaving
    // in that second must not lose the photo.
    if (main && main->page3 && main->page3->photoPanel)
        main->page3->photoPanel->finishPendingSaves();
}

void Mimblet_iOS_opt::onDeactivate() {
    if (Globals::SOUND_PLAYING && Globals::SND_CHANNEL != 0) {
        context_.audio.stop(Globals::SND_CHANNEL);
        Globals::SND_CHANNEL = 0;
    }
    // The count stays: only a return to the foreground sets it back.
    main->timer.stop();
}

void Mimblet_iOS_opt::onActivate() {
    if (Globals::SOUND_PLAYING) {
        // A desktop may report focus while the music already plays: stop it first so the
        // loop never plays twice.
        if (Globals::SND_CHANNEL != 0) context_.audio.stop(Globals::SND_CHANNEL);
        checkMusicSound();
    }
    // On every screen, home included: the ambient sounds count from 0 again.
    main->timer.reset();
    main->timer.start();
}
