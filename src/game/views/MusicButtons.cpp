/*
 * Keeps the two sound switches and the reset button in a column at the top right. A press on a
 * switch stores the new setting, then changes its flag in Globals, then swaps the picture; for
 * music it also stops or starts the sound itself. The reset button passes the press to the screen
 * that is showing.
 */
#include "views/MusicButtons.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "views/MainView.h"
#include "views/Page1.h"
#include "views/Page2.h"
#include "views/ScreenLayout.h"

#include <string>

namespace {

void show(ui::PressableImage& button, const RegionPicture& picture, const char* name) {
    button.setBitmap(picture.bitmap, name);
}

} // namespace

MusicButtons::MusicButtons(MainView& main, GameContext& context, float screenWidth,
                           float screenHeight)
    : ui::VGroup("musicBtns"), main_(main), context_(context) {
    float s = ScreenLayout::uiScale(screenWidth, screenHeight);
    setScale(s, s);
    setGap(8);
    // The two switches get no picture here, since theirs depends on the flags; init() below gives
    // them one.
    btnFx = add<ui::PressableImage>("btnFx");
    btnMusic = add<ui::PressableImage>("btnMusic");
    btnReset = add<ui::PressableImage>("btnReset", imgReset.bitmap, "imgReset");
    for (auto* b : {btnFx, btnMusic, btnReset})
        b->setSmoothing(true);
    btnFx->on_click = [this](ui::PointerEvent&) { btnFx_Click(); };
    btnMusic->on_click = [this](ui::PointerEvent&) { btnMusic_Click(); };
    btnReset->on_click = [this](ui::PointerEvent&) { btnReset_Click(); };
    init();
    // A column at the top right corner.
    float m = ScreenLayout::kMargin * s;
    // The position is in screen units while the column is scaled, so the button width is
    // multiplied by s: a button 50 wide at scale 2 starts 100 left of the margin.
    setPosition(screenWidth - m - imgFxOn.bitmap->logicalWidth() * s, m);
}

void MusicButtons::onAddedToStage() {
    for (auto* picture : {&imgFxOn, &imgFxOff, &imgMusicOn, &imgMusicOff, &imgReset})
        picture->fill();
}

// Reads the flags and writes nothing, so it can be called again whenever they were changed
// elsewhere.
void MusicButtons::init() {
    if (Globals::FX_PLAYING)
        show(*btnFx, imgFxOn, "imgFxOn");
    else
        show(*btnFx, imgFxOff, "imgFxOff");
    if (Globals::SOUND_PLAYING)
        show(*btnMusic, imgMusicOn, "imgMusicOn");
    else
        show(*btnMusic, imgMusicOff, "imgMusicOff");
}

// The switch's setting is written and flushed before the flag changes, so the store
// never lags behind what the player sees.
void MusicButtons::store(const char* key, bool on) {
    context_.store.set(key, on ? 1.0 : 0.0);
    // A failed flush is only logged. The caller still changes the flag, so the switch works until
    // the game closes.
    if (!context_.store.flush())
        platform::log::warn(platform::log::Category::Store,
                            std::string("the setting ") + key +
                                " could not be stored; it holds for this run");
}

void MusicButtons::btnFx_Click() {
    if (Globals::FX_PLAYING) {
        store("GameSoundFx", false);
        Globals::FX_PLAYING = false;
        show(*btnFx, imgFxOff, "imgFxOff");
    } else {
        store("GameSoundFx", true);
        Globals::FX_PLAYING = true;
        show(*btnFx, imgFxOn, "imgFxOn");
    }
}

void MusicButtons::btnMusic_Click() {
    if (Globals::SOUND_PLAYING) {
        store("GameSound", false);
        Globals::SOUND_PLAYING = false;
        // Channel 0 means that no music is playing. It is set back to 0 after the stop, so a later
        // press can't stop a channel that is no longer the music's.
        if (Globals::SND_CHANNEL != 0) context_.audio.stop(Globals::SND_CHANNEL);
        Globals::SND_CHANNEL = 0;
        show(*btnMusic, imgMusicOff, "imgMusicOff");
    } else {
        store("GameSound", true);
        Globals::SOUND_PLAYING = true;
        // Always from the beginning of the loop: the music is never resumed.
        if (on_music_start) on_music_start();
        show(*btnMusic, imgMusicOn, "imgMusicOn");
    }
}

void MusicButtons::btnReset_Click() {
    // The button itself plays nothing and resets nothing: the screen asks first.
    switch (Globals::CURRENT_PAGE) {
    case 1:
        main_.page1->resetCat();
        break;
    case 2:
        main_.page2->resetCat();
        break;
    default:
        break;
    }
}
