/*
 * Defines the game's shared state and brings it to life from a GameContext. setUp() runs in a
 * fixed order: language, reset of the fields, build settings, store, pictures, then sounds. One
 * table ties each sound's name to its id field, and loading, the file list and the id list all
 * walk it. The store and the audio output are kept as plain pointers into the context, so those
 * objects must outlive every use made through this class. The rest makes and checks device
 * identifiers, draws snapshots and plays effects.
 */
#include "classes/Globals.h"

#include "GameContext.h"
#include "classes/Images.h"
#include "classes/Messages.h"
#include "platform/Crypto.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "ui/Image.h"
#include "ui/Stage.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

ui::Observable<platform::Audio::Channel> Globals::SND_CHANNEL{0};
ui::Observable<ui::BitmapPtr> Globals::BMPDATAPHOTO;
ui::Observable<ui::BitmapPtr> Globals::SNAPPHOTO{std::make_shared<ui::Bitmap>(0, 0)};

// The settings here other than IDENTIFIER are not touched by reset(); setUp() assigns them anew
// from the context.
ui::Observable<std::string> Globals::API_KEY;
ui::Observable<std::string> Globals::IDENTIFIER{""};
ui::Observable<std::string> Globals::UPLOAD_URL;
ui::Observable<std::string> Globals::UPLOADS_FOLDER;
ui::Observable<std::string> Globals::SHARE_PAGE_URL;
ui::Observable<std::string> Globals::SITE_URL;

ui::Observable<double> Globals::GAME_WIDTH{0};
ui::Observable<double> Globals::GAME_HEIGHT{0};
ui::Observable<bool> Globals::SOUND_PLAYING{true};
ui::Observable<bool> Globals::FX_PLAYING{true};
ui::Observable<ui::ColorTransform> Globals::MOUSE_DOWN_BRIGHTNESS;
ui::Observable<ui::ColorTransform> Globals::MOUSE_UP_BRIGHTNESS;
ui::Observable<int> Globals::CURRENT_PAGE{0};
ui::Observable<int> Globals::CURRENT_BG{0};
ui::Observable<ui::ColorMatrix> Globals::COLOR_FILTERS;

// This first value is the untranslated key, since no language is loaded during static
// initialisation; reset() replaces it with the translated text.
ui::Observable<std::string> Globals::DSPTEXT_TEXT{"[type here...]"};
ui::Observable<std::string> Globals::DSPTEXT_STYLE{"duzuvFont"};
ui::Observable<uint32_t> Globals::DSPTEXT_COLOR{9312091};
ui::Observable<double> Globals::DSPTEXT_FONTSIZE{24};
ui::Observable<std::optional<std::string>> Globals::DSPTEXT_BUBBLE;

ui::Observable<Collection> Globals::EARS;
ui::Observable<Collection> Globals::MOUTHS;
ui::Observable<Collection> Globals::MOUTHLINES;
ui::Observable<Collection> Globals::EYES;
ui::Observable<Collection> Globals::CHESTS;
ui::Observable<Collection> Globals::TAILS;
ui::Observable<Collection> Globals::HATS;
ui::Observable<Collection> Globals::TATTOOS;
ui::Observable<Collection> Globals::COLLARS;
ui::Observable<Collection> Globals::SUNGLASSES;
ui::Observable<Collection> Globals::SHOES;

// Null until setUp() points it at the context's store, which this class does not own.
platform::KeyValueStore* Globals::SHA_OBJ = nullptr;

// Ids start at -1, and playEffect() passes over negative ids, so a sound that is not loaded stays
// silent.
platform::Audio::SoundId Globals::SND_BG = -1;
platform::Audio::SoundId Globals::SND_START = -1;
platform::Audio::SoundId Globals::SND_NEXT = -1;
platform::Audio::SoundId Globals::SND_PREV = -1;
platform::Audio::SoundId Globals::SND_MENU = -1;
platform::Audio::SoundId Globals::SND_SELECT = -1;
platform::Audio::SoundId Globals::SND_STARTOVER = -1;
platform::Audio::SoundId Globals::SND_CAMERA = -1;
platform::Audio::SoundId Globals::SND_CATPURRING = -1;
platform::Audio::SoundId Globals::SND_CATBARK1 = -1;
platform::Audio::SoundId Globals::SND_CATBARK2 = -1;

platform::Audio* Globals::audio_ = nullptr;

namespace {

// Holds the address of the id field, not its value, so setUp() can write the loaded id through the
// table and soundIds() reads whatever the field holds at that moment.
struct SoundField {
    const char* name;
    platform::Audio::SoundId* id;
    platform::Audio::Kind kind;
};

// The bank by field name; the file of each is sounds/<name>.ogg in the asset folder.
const SoundField kSounds[] = {
    {"SND_BG", &Globals::SND_BG, platform::Audio::Kind::Music},
    {"SND_START", &Globals::SND_START, platform::Audio::Kind::Effect},
    {"SND_NEXT", &Globals::SND_NEXT, platform::Audio::Kind::Effect},
    {"SND_PREV", &Globals::SND_PREV, platform::Audio::Kind::Effect},
    {"SND_MENU", &Globals::SND_MENU, platform::Audio::Kind::Effect},
    {"SND_SELECT", &Globals::SND_SELECT, platform::Audio::Kind::Effect},
    {"SND_STARTOVER", &Globals::SND_STARTOVER, platform::Audio::Kind::Effect},
    {"SND_CAMERA", &Globals::SND_CAMERA, platform::Audio::Kind::Effect},
    {"SND_CATPURRING", &Globals::SND_CATPURRING, platform::Audio::Kind::Effect},
    {"SND_CATBARK1", &Globals::SND_CATBARK1, platform::Audio::Kind::Effect},
    {"SND_CATBARK2", &Globals::SND_CATBARK2, platform::Audio::Kind::Effect},
};

} // namespace

// Leaves the build settings, the store and audio pointers and the sound ids as they are; setUp()
// overwrites those after calling this.
void Globals::reset() {
    // Every field back to the value it has before a run starts, for a second game in the
    // same process (the tests build many).
    SND_CHANNEL = 0;
    // Null here, whereas SNAPPHOTO gets a real bitmap of 0 by 0: a reader of this field has to
    // test the pointer.
    BMPDATAPHOTO = nullptr;
    SNAPPHOTO = std::make_shared<ui::Bitmap>(0, 0);
    IDENTIFIER = "";
    GAME_WIDTH = 0;
    GAME_HEIGHT = 0;
    SOUND_PLAYING = true;
    FX_PLAYING = true;
    MOUSE_DOWN_BRIGHTNESS = ui::ColorTransform{};
    MOUSE_UP_BRIGHTNESS = ui::ColorTransform{};
    CURRENT_PAGE = 0;
    CURRENT_BG = 0;
    COLOR_FILTERS = ui::ColorMatrix{};
    DSPTEXT_TEXT = tr("[type here...]");
    DSPTEXT_STYLE = "duzuvFont";
    DSPTEXT_COLOR = 9312091;
    DSPTEXT_FONTSIZE = 24;
    DSPTEXT_BUBBLE = std::nullopt;
    // Walks pointers so that each assignment reaches the field itself.
    for (auto* items : {&EARS, &MOUTHS, &MOUTHLINES, &EYES, &CHESTS, &TAILS, &HATS, &TATTOOS,
                        &COLLARS, &SUNGLASSES, &SHOES})
        *items = Collection{};
}

void Globals::setUp(GameContext& context) {
    // The words first: resetting the fields puts the bubble's placeholder in the language.
    Messages::load(context.assetDir + "locale/", context.system.language());
    reset();
    audio_ = &context.audio;
    // Reseeding the one engine makes its sequence start over: the same seed gives the same draws.
    random().seed(context.seed);
    API_KEY = context.settings.apiKey;
    UPLOAD_URL = context.settings.uploadUrl;
    UPLOADS_FOLDER = context.settings.uploadsFolder;
    SHARE_PAGE_URL = context.settings.sharePageUrl;
    SITE_URL = context.settings.siteUrl;
    SHA_OBJ = &context.store;
    // The sheets are needed to build the cat at once; the single pictures decode behind,
    // while the splash shows, those of the first screens first. The scenes the player can
    // choose later wait until the home screen is built (Game asks for them then).
    // The scenes are "background0" to "background9"; a name the art lacks is passed over.
    constexpr int kScenes = 10;
    std::vector<std::string> scenes;
    // Starts at 1 because "background0" is among the first pictures below and must not be held
    // back.
    for (int n = 1; n < kScenes; ++n)
        scenes.push_back(Images::regionName("background", n));
    // Returns once the sheets are decoded, so the result covers the manifest and the sheets but
    // not a single picture that fails later. A false result is only noted and the set-up goes on.
    if (!Images::load(context.codec, context.assetDir, Images::Wait::Sheets,
                      {"SplashScreenImage", "start_page_bg", "start_page_title", "start_page_cat",
                       "Body", "background0"},
                      context.renderer.density(), &context.background, scenes))
        platform::log::note(platform::log::Category::App,
                            "the art in " + context.assetDir +
                                " did not all load; what is missing shows empty");
    for (const auto& s : kSounds)
        *s.id = context.audio.load(context.assetDir + "sounds/" + s.name + ".ogg", s.kind);
}

// Builds the paths by the same rule as the loading loop in setUp(), without the asset folder; the
// two must change together.
std::vector<std::string> Globals::soundFiles() {
    std::vector<std::string> files;
    for (const auto& s : kSounds)
        files.push_back(std::string("sounds/") + s.name + ".ogg");
    return files;
}

// Built at the first call, so it exists whenever it is asked for; until setUp() seeds it, it runs
// on the library's default seed.
std::mt19937& Globals::random() {
    static std::mt19937 engine;
    return engine;
}

// 5 March 2024 at 14:07:09 gives "5", "2", "2024", "14", "7", "9", joined as "5220241479". Without
// separators the text cannot be split back, and two dates may share it: 1 December and 11 February
// both begin "111".
std::string Globals::dateDigits(std::chrono::sys_seconds localTime) {
    using namespace std::chrono;
    // Rounds down to midnight, also for times before 1970, so the time of day left over is never
    // negative.
    sys_days day = floor<days>(localTime);
    year_month_day date{day};
    hh_mm_ss<seconds> time{localTime - day};
    // Six numbers without leading zeros or separators; the month counts from 0.
    return std::to_string(unsigned(date.day())) + std::to_string(unsigned(date.month()) - 1) +
           std::to_string(int(date.year())) + std::to_string(time.hours().count()) +
           std::to_string(time.minutes().count()) + std::to_string(time.seconds().count());
}

namespace {

constexpr std::size_t kIdentifierRandomBytes = 32;

// What stands in for the secure source when it cannot be read: not secret, but different
// from one device and one moment to the next, which is what keeps two devices apart.
std::vector<uint8_t> fallbackEntropy() {
    // Gathers 11 words, 88 bytes, when the random device answers, and 7 words, 56 bytes, when it
    // fails at once. Words drawn before a failure are kept.
    std::vector<uint64_t> words;
    try {
        std::random_device device;
        for (int i = 0; i < 4; ++i)
            words.push_back(device());
    } catch (const std::exception& e) {
        // No device either: the clocks and the game's own source are left.
        platform::log::note(platform::log::Category::System,
                            std::string("no random device either: ") + e.what());
    }
    words.push_back(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    words.push_back(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    words.push_back(uint64_t(reinterpret_cast<std::uintptr_t>(&words)));
    // These four draws advance the game's own engine, so its later random choices differ from
    // those of a run that did not come through here.
    for (int i = 0; i < 4; ++i)
        words.push_back(Globals::random()());
    std::vector<uint8_t> bytes(words.size() * sizeof(uint64_t));
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

} // namespace

// Only returns the text; storing it in IDENTIFIER is left to the caller. A source set in the
// context takes the place of the platform's.
std::string Globals::createDeviceIdentifier(const GameContext& context) {
    std::string digits = dateDigits(context.system.localNow());
    std::vector<uint8_t> bytes(digits.begin(), digits.end());
    std::vector<uint8_t> random;
    try {
        random = context.secureRandom ? context.secureRandom(kIdentifierRandomBytes)
                                      : platform::secureRandomBytes(kIdentifierRandomBytes);
    } catch (const std::exception& e) {
        platform::log::warn(platform::log::Category::System,
                            std::string("the secure random source failed (") + e.what() +
                                "); the device identifier is made from the clocks instead");
        // Replaces the whole value, and its different length does no harm: the hash below gives 64
        // digits for input of any length.
        random = fallbackEntropy();
    }
    bytes.insert(bytes.end(), random.begin(), random.end());
    return platform::sha256Hex(bytes);
}

bool Globals::isDeviceIdentifier(const std::string& text) {
    // The length test also turns away the empty text, which the search alone would accept.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

ui::ColorMatrix Globals::defaultFurColour() {
    return ui::ColorMatrix::adjustColor(-1, 14, 29, 23);
}

// GAME_WIDTH and GAME_HEIGHT must be set first, as they are 0 after reset(). Fractions are cut
// off: 480.9 becomes 480.
void Globals::snapShoot(const GameContext& context, ui::View& view, ui::Image& target) {
    auto bitmap = context.stage.snapshot(context.renderer, view, int(GAME_WIDTH.get()),
                                         int(GAME_HEIGHT.get()), ui::Bitmap::Kind::Opaque);
    target.setBitmap(bitmap, "snapshot");
    target.setSmoothing(true);
}

// Does nothing before setUp() has given the audio output.
void Globals::playEffect(platform::Audio::SoundId sound) {
    if (FX_PLAYING && audio_ && sound >= 0) audio_->play(sound, 0, 0);
}

// Copies the ids as they are now, in table order; a later load does not show in a list already
// taken.
std::vector<std::pair<const char*, platform::Audio::SoundId>> Globals::soundIds() {
    std::vector<std::pair<const char*, platform::Audio::SoundId>> ids;
    for (const auto& s : kSounds)
        ids.emplace_back(s.name, *s.id);
    return ids;
}
