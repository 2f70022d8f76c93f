#pragma once

#include "classes/CatalogueItem.h"
#include "platform/Audio.h"
#include "ui/Bitmap.h"
#include "ui/Color.h"
#include "ui/Observable.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct GameContext;

namespace ui {
class Image;
class View;
} // namespace ui

namespace platform {
class KeyValueStore;
}

// Every piece of process-wide state of the game, as static observable fields: assigning a
// field tells the views that show it.
class Globals {
  public:
    // The music channel while the music plays, 0 when none.
    static ui::Observable<platform::Audio::Channel> SND_CHANNEL;
    static ui::Observable<ui::BitmapPtr> BMPDATAPHOTO;
    static ui::Observable<ui::BitmapPtr> SNAPPHOTO;

    static ui::Observable<std::string> API_KEY;
    static ui::Observable<std::string> IDENTIFIER;
    static ui::Observable<std::string> UPLOAD_URL;
    static ui::Observable<std::string> UPLOADS_FOLDER;
    // The social network's share page, and the maker's site address it is given.
    static ui::Observable<std::string> SHARE_PAGE_URL;
    static ui::Observable<std::string> SITE_URL;

    static ui::Observable<double> GAME_WIDTH;
    static ui::Observable<double> GAME_HEIGHT;
    static ui::Observable<bool> SOUND_PLAYING;
    static ui::Observable<bool> FX_PLAYING;
    static ui::Observable<ui::ColorTransform> MOUSE_DOWN_BRIGHTNESS;
    static ui::Observable<ui::ColorTransform> MOUSE_UP_BRIGHTNESS;
    static ui::Observable<int> CURRENT_PAGE;
    static ui::Observable<int> CURRENT_BG;
    static ui::Observable<ui::ColorMatrix> COLOR_FILTERS;

    static ui::Observable<std::string> DSPTEXT_TEXT;
    static ui::Observable<std::string> DSPTEXT_STYLE;
    static ui::Observable<uint32_t> DSPTEXT_COLOR;
    static ui::Observable<double> DSPTEXT_FONTSIZE;
    // The region name of the chosen bubble picture, or none.
    static ui::Observable<std::optional<std::string>> DSPTEXT_BUBBLE;

    // The eleven item collections; the cat figure fills them when it is created.
    static ui::Observable<Collection> EARS;
    static ui::Observable<Collection> MOUTHS;
    static ui::Observable<Collection> MOUTHLINES;
    static ui::Observable<Collection> EYES;
    static ui::Observable<Collection> CHESTS;
    static ui::Observable<Collection> TAILS;
    static ui::Observable<Collection> HATS;
    static ui::Observable<Collection> TATTOOS;
    static ui::Observable<Collection> COLLARS;
    static ui::Observable<Collection> SUNGLASSES;
    static ui::Observable<Collection> SHOES;

    // The local store "Mimblet".
    static platform::KeyValueStore* SHA_OBJ;

    // The sound bank: each effect decoded once, -1 while it could not be loaded.
    static platform::Audio::SoundId SND_BG;
    static platform::Audio::SoundId SND_START;
    static platform::Audio::SoundId SND_NEXT;
    static platform::Audio::SoundId SND_PREV;
    static platform::Audio::SoundId SND_MENU;
    static platform::Audio::SoundId SND_SELECT;
    static platform::Audio::SoundId SND_STARTOVER;
    static platform::Audio::SoundId SND_CAMERA;
    static platform::Audio::SoundId SND_CATPURRING;
    static platform::Audio::SoundId SND_CATBARK1;
    static platform::Audio::SoundId SND_CATBARK2;

    // Every field back to its initial value.
    static void reset();
    // Takes the build settings, opens the store handle, loads the pictures and the sound
    // bank on the game's audio. Called once, before the first view is made.
    static void setUp(GameContext& context);
    // The sound files setUp() loads, relative to the asset folder ("sounds/SND_BG.ogg", ...).
    static std::vector<std::string> soundFiles();

    // The one random source of the game, seeded from the command line.
    static std::mt19937& random();

    // A new device identifier: 64 lower-case hexadecimal digits, the SHA-256 of the local
    // date and time as digits followed by 32 bytes from the system's secure random source.
    // The date alone would repeat for every device first started in the same second, and
    // anyone could compute it, while it names the device's folder of published photos.
    // When the secure source cannot be read, the clocks and the game's own random source
    // stand in: the game goes on, with an identifier that still differs between devices.
    static std::string createDeviceIdentifier(const GameContext& context);
    // Whether text is an identifier this game makes: 64 lower-case hexadecimal digits.
    static bool isDeviceIdentifier(const std::string& text);
    // The digits of the date and time: day, month from 0, year, hour, minute, second, in
    // decimal without leading zeros or separators.
    static std::string dateDigits(std::chrono::sys_seconds localTime);

    // The fur colour the cat starts with, built anew at each call.
    static ui::ColorMatrix defaultFurColour();

    // Draws view into an opaque bitmap of the game's size, in the view's own coordinates
    // (white where it draws nothing), and shows it smoothed in target.
    static void snapShoot(const GameContext& context, ui::View& view, ui::Image& target);

    // Plays an effect of the bank if effects are on; the test is made at each play.
    static void playEffect(platform::Audio::SoundId sound);

    // The sound bank's fields by name with the id each holds now ("SND_BG", SND_BG), for
    // the driver's state.
    static std::vector<std::pair<const char*, platform::Audio::SoundId>> soundIds();

  private:
    // The output the sound bank was loaded on, which plays it.
    static platform::Audio* audio_;
};
