#include "classes/Globals.h"

#include "GameContext.h"
#include "classes/Images.h"
#include "platform/Crypto.h"
#include "platform/KeyValueStore.h"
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

platform::KeyValueStore* Globals::SHA_OBJ = nullptr;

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

GameContext* Globals::context_ = nullptr;

namespace {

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

nlohmann::json transformJson(const ui::ColorTransform& ct) {
    return {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier,
            ct.redOffset,     ct.greenOffset,     ct.blueOffset,     ct.alphaOffset};
}

} // namespace

void Globals::reset() {
    // Every field back to the value it has before a run starts, for a second game in the
    // same process (the tests build many).
    SND_CHANNEL = 0;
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
    DSPTEXT_TEXT = "[type here...]";
    DSPTEXT_STYLE = "duzuvFont";
    DSPTEXT_COLOR = 9312091;
    DSPTEXT_FONTSIZE = 24;
    DSPTEXT_BUBBLE = std::nullopt;
    for (auto* items : {&EARS, &MOUTHS, &MOUTHLINES, &EYES, &CHESTS, &TAILS, &HATS, &TATTOOS, &COLLARS, &SUNGLASSES,
                        &SHOES})
        *items = Collection{};
}

void Globals::setUp(GameContext& context) {
    reset();
    context_ = &context;
    random().seed(context.seed);
    API_KEY = context.settings.apiKey;
    UPLOAD_URL = context.settings.uploadUrl;
    UPLOADS_FOLDER = context.settings.uploadsFolder;
    SHARE_PAGE_URL = context.settings.sharePageUrl;
    SITE_URL = context.settings.siteUrl;
    SHA_OBJ = context.store;
    // The sheets are needed to build the cat at once; the single pictures decode behind,
    // while the splash shows, those of the first screens first. The scenes the player can
    // choose later wait until the home screen is built (Game asks for them then).
    if (context.codec) {
        // The scenes are "background0" to "background9"; a name the art lacks is passed over.
        constexpr int kScenes = 10;
        std::vector<std::string> scenes;
        for (int n = 1; n < kScenes; ++n)
            scenes.push_back(Images::regionName("background", n));
        Images::load(
            *context.codec, context.assetDir, Images::Wait::Sheets,
            {"SplashScreenImage", "start_page_bg", "start_page_cat", "Body", "background0"},
            context.renderer ? context.renderer->density() : 1, context.background, scenes);
    } else
        Images::unload();
    for (const auto& s : kSounds)
        *s.id = context.audio ? context.audio->load(context.assetDir + "sounds/" + s.name + ".ogg", s.kind) : -1;
}

std::vector<std::string> Globals::soundFiles() {
    std::vector<std::string> files;
    for (const auto& s : kSounds) files.push_back(std::string("sounds/") + s.name + ".ogg");
    return files;
}

GameContext& Globals::context() { return *context_; }

std::mt19937& Globals::random() {
    static std::mt19937 engine;
    return engine;
}

std::string Globals::dateDigits(std::chrono::sys_seconds localTime) {
    using namespace std::chrono;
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
    std::vector<uint64_t> words;
    try {
        std::random_device device;
        for (int i = 0; i < 4; ++i)
            words.push_back(device());
    } catch (const std::exception&) {
        // No device either: the clocks and the game's own source are left.
    }
    words.push_back(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    words.push_back(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    words.push_back(uint64_t(reinterpret_cast<std::uintptr_t>(&words)));
    for (int i = 0; i < 4; ++i)
        words.push_back(Globals::random()());
    std::vector<uint8_t> bytes(words.size() * sizeof(uint64_t));
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

} // namespace

std::string Globals::createDeviceIdentifier() {
    std::string digits = dateDigits(context_->system->localNow());
    std::vector<uint8_t> bytes(digits.begin(), digits.end());
    std::vector<uint8_t> random;
    try {
        random = context_->secureRandom ? context_->secureRandom(kIdentifierRandomBytes)
                                        : platform::secureRandomBytes(kIdentifierRandomBytes);
    } catch (const std::exception&) {
        random = fallbackEntropy();
    }
    bytes.insert(bytes.end(), random.begin(), random.end());
    return platform::sha256Hex(bytes);
}

bool Globals::isDeviceIdentifier(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

ui::ColorMatrix Globals::defaultFurColour() { return ui::ColorMatrix::adjustColor(-1, 14, 29, 23); }

void Globals::snapShoot(ui::View& view, ui::Image& target) {
    ui::Renderer* renderer = context_ ? context_->renderer : nullptr;
    ui::Stage* stage = context_ ? context_->stage : nullptr;
    if (!renderer || !stage) return;
    auto bitmap = stage->snapshot(*renderer, view, int(GAME_WIDTH.get()), int(GAME_HEIGHT.get()),
                                  ui::Bitmap::Kind::Opaque);
    target.setBitmap(bitmap, "snapshot");
    target.setSmoothing(true);
}

void Globals::playEffect(platform::Audio::SoundId sound) {
    if (FX_PLAYING && context_ && context_->audio && sound >= 0) context_->audio->play(sound, 0, 0);
}

nlohmann::json Globals::describe() {
    nlohmann::json g;
    g["SND_CHANNEL"] = SND_CHANNEL.get();
    g["BMPDATAPHOTO"] = BMPDATAPHOTO.get() ? nlohmann::json{{"w", BMPDATAPHOTO.get()->width()}, {"h", BMPDATAPHOTO.get()->height()}}
                                           : nlohmann::json(nullptr);
    g["SNAPPHOTO"] = SNAPPHOTO.get() ? nlohmann::json{{"w", SNAPPHOTO.get()->width()}, {"h", SNAPPHOTO.get()->height()}}
                                     : nlohmann::json(nullptr);
    g["API_KEY"] = API_KEY.get();
    g["IDENTIFIER"] = IDENTIFIER.get();
    g["UPLOAD_URL"] = UPLOAD_URL.get();
    g["UPLOADS_FOLDER"] = UPLOADS_FOLDER.get();
    g["SHARE_PAGE_URL"] = SHARE_PAGE_URL.get();
    g["SITE_URL"] = SITE_URL.get();
    g["GAME_WIDTH"] = GAME_WIDTH.get();
    g["GAME_HEIGHT"] = GAME_HEIGHT.get();
    g["SOUND_PLAYING"] = SOUND_PLAYING.get();
    g["FX_PLAYING"] = FX_PLAYING.get();
    g["MOUSE_DOWN_BRIGHTNESS"] = transformJson(MOUSE_DOWN_BRIGHTNESS);
    g["MOUSE_UP_BRIGHTNESS"] = transformJson(MOUSE_UP_BRIGHTNESS);
    g["CURRENT_PAGE"] = CURRENT_PAGE.get();
    g["CURRENT_BG"] = CURRENT_BG.get();
    g["COLOR_FILTERS"] = COLOR_FILTERS.get().m;
    g["DSPTEXT_TEXT"] = DSPTEXT_TEXT.get();
    g["DSPTEXT_STYLE"] = DSPTEXT_STYLE.get();
    g["DSPTEXT_COLOR"] = DSPTEXT_COLOR.get();
    g["DSPTEXT_FONTSIZE"] = DSPTEXT_FONTSIZE.get();
    g["DSPTEXT_BUBBLE"] = DSPTEXT_BUBBLE.get() ? nlohmann::json(*DSPTEXT_BUBBLE.get()) : nlohmann::json(nullptr);
    g["SHA_OBJ"] = SHA_OBJ != nullptr;
    // The collections by their sizes: their pictures are the manifest's.
    const std::pair<const char*, const ui::Observable<Collection>*> collections[] = {
        {"EARS", &EARS},     {"MOUTHS", &MOUTHS},   {"MOUTHLINES", &MOUTHLINES}, {"EYES", &EYES},
        {"CHESTS", &CHESTS}, {"TAILS", &TAILS},     {"HATS", &HATS},             {"TATTOOS", &TATTOOS},
        {"COLLARS", &COLLARS}, {"SUNGLASSES", &SUNGLASSES}, {"SHOES", &SHOES}};
    for (const auto& [name, items] : collections) g[name] = items->get().size();
    for (const auto& s : kSounds) g[s.name] = *s.id;
    return g;
}
