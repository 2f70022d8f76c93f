// Start-up against the real store: the first-run test, the settings read back, the
// identifier, the sound switches and what they write, on the whole game.

#include "ScreenFixture.h"
#include "gallery/popupGallery.h"
#include "platform/Crypto.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace {

class StartUp : public ScreenFixture {
  protected:
    // The store as the next start would find it: a second connection to the same file.
    std::unique_ptr<platform::SqliteStore> reopened() {
        return std::make_unique<platform::SqliteStore>(dir_.string() + "/", "Mimblet");
    }
    void seed(const std::vector<std::pair<std::string, platform::KeyValueStore::Value>>& values) {
        stopGame();
        store_.reset();
        auto s = reopened();
        for (auto& [k, v] : values)
            s->set(k, v);
        ASSERT_TRUE(s->flush());
        s.reset();
        openStore();
    }
    std::string sourceOf(const char* id) {
        return game_->stage().findById(id)->describeSource().value_or("");
    }
};

constexpr const char* kKeptIdentifier =
    "3f2b9c0d4e5a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e";

bool isIdentifier(const std::string& s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

TEST_F(StartUp, AFirstRunWritesAndFlushesTheSettingsAndStartsTheMusic) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, platform::KeyValueStore::Value>> stored;
    };
    const Case cases[] = {
        {"an empty store", {}},
        // Favourites alone do not make an initialised store; they stay as they are.
        {"favourites without GameSound",
         {{"Favourite1", std::string("photo one")},
          {"Favourite2", std::string("photo two")},
          {"GameSoundFx", 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.stored);
        start();
        EXPECT_TRUE(isIdentifier(Globals::IDENTIFIER)) << Globals::IDENTIFIER.get();
        EXPECT_TRUE(audio_.musicPlaying());
        EXPECT_EQ(audio_.musicName(), "SND_BG");
        EXPECT_NE(Globals::SND_CHANNEL.get(), 0);
        EXPECT_TRUE(Globals::FX_PLAYING.get());
        EXPECT_EQ(sourceOf("btnFx"), "imgFxOn");
        EXPECT_EQ(sourceOf("btnMusic"), "imgMusicOn");

        auto onDisk = reopened();
        EXPECT_EQ(onDisk->getNumber("GameSound"), 1.0);
        EXPECT_EQ(onDisk->getNumber("GameSoundFx"), 1.0);
        EXPECT_EQ(onDisk->getText("DeviceIdentifier"), Globals::IDENTIFIER.get());
        for (auto& [key, value] : c.stored) {
            if (!key.starts_with("Favourite")) continue;
            EXPECT_EQ(onDisk->get(key), value) << key;
        }
        onDisk.reset();
        stopGame();
        store_.reset();
        std::filesystem::remove_all(dir_ / "Mimblet.sqlite");
        std::filesystem::remove(dir_ / "Mimblet.sqlite-wal");
        std::filesystem::remove(dir_ / "Mimblet.sqlite-shm");
    }
}

TEST_F(StartUp, StoredSettingsAreReadAndNothingIsWritten) {
    struct Case {
        double sound, fx;
        bool music, effects;
    };
    // Any stored value other than 1 means off.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false},
                          Case{0, 1, false, true}, Case{2, -1, false, false}}) {
        SCOPED_TRACE(std::to_string(c.sound) + "/" + std::to_string(c.fx));
        seed({{"GameSound", c.sound},
              {"GameSoundFx", c.fx},
              {"DeviceIdentifier", std::string(kKeptIdentifier)}});
        start();
        EXPECT_EQ(Globals::SOUND_PLAYING.get(), c.music);
        EXPECT_EQ(Globals::FX_PLAYING.get(), c.effects);
        EXPECT_EQ(Globals::IDENTIFIER.get(), kKeptIdentifier);
        EXPECT_EQ(audio_.musicPlaying(), c.music);
        EXPECT_EQ(Globals::SND_CHANNEL.get() != 0, c.music) << "no channel without music";
        EXPECT_EQ(sourceOf("btnFx"), c.effects ? "imgFxOn" : "imgFxOff");
        EXPECT_EQ(sourceOf("btnMusic"), c.music ? "imgMusicOn" : "imgMusicOff");

        // Leaving and coming back touches the music only when it is on.
        int before = musicPlays();
        game_->deactivate();
        game_->activate();
        EXPECT_EQ(musicPlays(), before + (c.music ? 1 : 0));
        EXPECT_EQ(audio_.musicPlaying(), c.music);

        // With effects off no effect plays anywhere.
        tap("btnStart");
        advance(10000);
        EXPECT_EQ(sounds().empty(), !c.effects);

        auto onDisk = reopened();
        EXPECT_EQ(onDisk->getNumber("GameSound"), c.sound);
        EXPECT_EQ(onDisk->getNumber("GameSoundFx"), c.fx);
        EXPECT_EQ(onDisk->keys().size(), 3u);
        EXPECT_EQ(onDisk->getText("DeviceIdentifier"), kKeptIdentifier);
    }
}

// An initialised store whose identifier is not one the game makes would fail every upload
// for good: a new one takes its place at the next start, and is stored.
TEST_F(StartUp, AnIdentifierThatIsNotSixtyFourLowerCaseHexDigitsIsReplacedAndStored) {
    struct Case {
        const char* what;
        std::optional<platform::KeyValueStore::Value> stored;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"cut short", std::string(kKeptIdentifier).substr(0, 63)},
        {"upper case", std::string(64, 'A')},
        {"not hexadecimal", std::string(64, 'g')},
        {"a number", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, platform::KeyValueStore::Value>> values{
            {"GameSound", 0.0}, {"GameSoundFx", 1.0}, {"Favourite1", std::string("a photo")}};
        if (c.stored) values.emplace_back("DeviceIdentifier", *c.stored);
        seed(values);
        start();
        EXPECT_TRUE(isIdentifier(Globals::IDENTIFIER)) << Globals::IDENTIFIER.get();
        // The settings are read as they are, not taken for a first run.
        EXPECT_FALSE(Globals::SOUND_PLAYING.get());
        auto onDisk = reopened();
        EXPECT_EQ(onDisk->getText("DeviceIdentifier"), Globals::IDENTIFIER.get());
        EXPECT_EQ(onDisk->getNumber("GameSound"), 0.0);
        EXPECT_EQ(onDisk->getText("Favourite1"), "a photo");
    }
}

TEST_F(StartUp, AFailingSecureRandomSourceStillGivesEachDeviceItsOwnIdentifier) {
    secureRandom_ = [](std::size_t) -> std::vector<uint8_t> {
        throw std::runtime_error("no secure random source");
    };
    platform::log::forgetSaid();
    testing::internal::CaptureStderr();
    start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("system: the secure random source failed (no secure random source)"),
              std::string::npos)
        << said;
    EXPECT_TRUE(isIdentifier(Globals::IDENTIFIER)) << Globals::IDENTIFIER.get();
    EXPECT_EQ(reopened()->getText("DeviceIdentifier"), Globals::IDENTIFIER.get());
    const std::string a = Globals::createDeviceIdentifier(game_->context());
    const std::string b = Globals::createDeviceIdentifier(game_->context());
    EXPECT_TRUE(isIdentifier(a));
    EXPECT_NE(a, b);
    EXPECT_NE(a, platform::sha256Hex(Globals::dateDigits(system_->localNow())));
}

TEST_F(StartUp, AFileThatIsNotAStoreIsKeptAsideAndTheGameStartsAfresh) {
    store_.reset();
    std::ofstream(dir_ / "Mimblet.sqlite", std::ios::binary)
        << "these are not the pages of a database, but the "
           "player's photos may still be in here somewhere";
    openStore();
    EXPECT_FALSE(store_->movedAsidePath().empty());
    start();
    EXPECT_TRUE(isIdentifier(Globals::IDENTIFIER));
    EXPECT_EQ(reopened()->getNumber("GameSound"), 1.0);
    std::ifstream aside(store_->movedAsidePath(), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    EXPECT_EQ(kept.rfind("these are not the pages", 0), 0u);
}

TEST_F(StartUp, TheIdentifierIsNotTheDigestOfTheDateAlone) {
    start();
    auto now = system_->localNow();
    std::string digits = Globals::dateDigits(now);
    std::string a = Globals::createDeviceIdentifier(game_->context());
    std::string b = Globals::createDeviceIdentifier(game_->context());
    EXPECT_TRUE(isIdentifier(a));
    EXPECT_NE(a, b) << "two devices started in the same second";
    EXPECT_NE(a, platform::sha256Hex(digits));

    // The date digits themselves: no leading zeros, no separators, the month from 0.
    using namespace std::chrono;
    struct Case {
        sys_days day;
        hours h;
        minutes m;
        seconds s;
        const char* digits;
    };
    const Case cases[] = {
        {2013y / March / 5, 14h, 7min, 9s, "5220131479"},
        {2013y / December / 1, 0h, 0min, 0s, "1112013000"},
        {2013y / February / 11, 0h, 0min, 0s, "1112013000"},
        {2020y / January / 31, 23h, 59min, 59s, "3102020235959"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Globals::dateDigits(c.day + c.h + c.m + c.s), c.digits);
}

TEST_F(StartUp, EachSwitchStoresAndFlushesBeforeItsFlagAndShowsItsPictureLast) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    sounds();

    struct Switch {
        const char* control;
        const char* key;
        ui::Observable<bool>* flag;
        const char* onPicture;
        const char* offPicture;
    };
    for (const Switch& s :
         {Switch{"btnFx", "GameSoundFx", &Globals::FX_PLAYING, "imgFxOn", "imgFxOff"},
          Switch{"btnMusic", "GameSound", &Globals::SOUND_PLAYING, "imgMusicOn", "imgMusicOff"}}) {
        SCOPED_TRACE(s.control);
        // When the flag changes, the store on disk already holds the new value and the
        // picture still shows the old one.
        std::vector<std::string> seen;
        auto handle = s.flag->subscribe([&](const bool& on) {
            seen.push_back(std::string(on ? "on" : "off") + " stored " +
                           std::to_string(int(reopened()->getNumber(s.key).value_or(-1))) +
                           " showing " + sourceOf(s.control));
        });
        tap(s.control);
        tap(s.control);
        s.flag->unsubscribe(handle);
        EXPECT_EQ(seen,
                  (std::vector<std::string>{std::string("off stored 0 showing ") + s.onPicture,
                                            std::string("on stored 1 showing ") + s.offPicture}));
        EXPECT_EQ(sourceOf(s.control), s.onPicture);
    }
    // Neither switch plays a sound of its own.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(StartUp, MusicOffStopsTheLoopAndOnStartsItFromTheBeginning) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    ASSERT_EQ(musicPlays(), 1);
    tap("btnMusic");
    EXPECT_FALSE(audio_.musicPlaying());
    EXPECT_EQ(Globals::SND_CHANNEL.get(), 0);
    // Off, leaving and coming back does not bring it back.
    game_->deactivate();
    game_->activate();
    EXPECT_FALSE(audio_.musicPlaying());
    tap("btnMusic");
    EXPECT_TRUE(audio_.musicPlaying());
    EXPECT_EQ(musicPlays(), 2);
    auto& last = audio_.plays().back();
    EXPECT_EQ(last.name, "SND_BG");
    EXPECT_EQ(last.kind, platform::Audio::Kind::Music);
}

TEST_F(StartUp, TheResetRequestSoundsOnTheDressingScreensOnly) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    sounds();
    // Each request asks its question, which is refused to get back to the screen.
    tap("btnReset");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_STARTOVER"});
    tap("btnNo");
    tap("btnNext");
    advance(MainView::kSlideMs);
    sounds();
    tap("btnReset");
    EXPECT_EQ(sounds(), std::vector<std::string>{"SND_STARTOVER"});
    Globals::FX_PLAYING = false;
    tap("btnNo");
    tap("btnReset");
    EXPECT_TRUE(sounds().empty());
    tap("btnNo");
    Globals::FX_PLAYING = true;
    // On the finish screen the button is hidden; a request there would do nothing.
    tap("btnNext");
    advance(MainView::kSlideMs);
    sounds();
    EXPECT_FALSE(main().musicBtns->btnReset->visible());
    main().musicBtns->btnReset_Click();
    EXPECT_TRUE(sounds().empty());
}

TEST_F(StartUp, GalleryAndMoreGamesOpenOverTheHomeScreenWithTheirSound) {
    for (const char* control : {"btnGallery", "btnMoregames"}) {
        start();
        tap(control);
        EXPECT_EQ(sounds(), std::vector<std::string>{"SND_SELECT"}) << control;
        EXPECT_EQ(Globals::CURRENT_PAGE.get(), 0);
        EXPECT_TRUE(main().home->visible());
        EXPECT_EQ(main().home->photoGallery->visible(), std::string(control) == "btnGallery")
            << control;
    }
}

// The middle of the title as the player sees it: the span of its orange letters in the top
// third of the screen, read from the screen's pixels.
float titleCentreOnScreen(const ui::Bitmap& screen) {
    int left = screen.width(), right = -1;
    for (int y = 0; y < screen.height() / 3; ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const uint32_t p = screen.getPixel32(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 225 && g > 130 && g < 175 && b < 90) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < 0 ? -1.f : (left + right + 1) / 2.f;
}

TEST_F(StartUp, TheButtonColumnSitsAboveTheBottomPadding) {
    for (auto [w, h, padding] :
         {std::tuple{800, 480, 62.f}, {1024, 768, 96.f}, {1280, 800, 96.f}, {854, 599, 62.f}}) {
        startGame(w, h);
        advance(Mimblet_iOS_opt::kSplashMs);
        Home& home = *main().home;
        EXPECT_EQ(home.pageContent->paddingBottom(), padding) << w << "x" << h;
        // The lowest button ends the padding above the bottom of the screen (in the
        // column's own, scaled, units), and every button is on the right half.
        ui::Rect last = home.btnMoregames->globalBounds();
        EXPECT_NEAR(last.y + last.h + padding * home.pageContent->scaleY(), float(h), 0.5f)
            << w << "x" << h;
        // They stand centred under the title.
        const float title = titleCentreOnScreen(*game_->screenshot());
        ASSERT_GT(title, 0.f) << "no title found at " << w << "x" << h;
        for (auto* b : {home.btnStart, home.btnGallery, home.btnMoregames}) {
            ui::Rect r = b->globalBounds();
            EXPECT_GE(r.x, float(w) / 2) << b->id() << " at " << w << "x" << h;
            EXPECT_LE(r.x + r.w, float(w)) << b->id() << " at " << w << "x" << h;
            EXPECT_NEAR(r.x + r.w / 2, title, 3.f) << b->id() << " at " << w << "x" << h;
        }
    }
}

// The box of the title's letters as the player sees them: their orange lower part and their
// yellow sheen, anywhere on the screen (nothing else on the home screen has either colour).
std::optional<ui::Rect> titleBoxOnScreen(const ui::Bitmap& screen) {
    int left = screen.width(), right = -1, top = screen.height(), bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const uint32_t p = screen.getPixel32(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const bool orange = r > 225 && g > 130 && g < 175 && b < 90;
            const bool yellow = r > 240 && g > 195 && g < 225 && b < 110;
            if (orange || yellow) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return std::nullopt;
    return ui::Rect{float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
}

// On a short screen (a phone held sideways) as on the taller ones, the title, the cat and the
// buttons are whole on the screen, and no button covers the title.
TEST_F(StartUp, TheHomeScreenFitsEveryAllowedSize) {
    for (auto [w, h] : {std::pair{844, 390}, {800, 480}, {1024, 768}, {480, 320}, {1280, 800}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        startGame(w, h);
        advance(Mimblet_iOS_opt::kSplashMs);
        Home& home = *main().home;
        const auto title = titleBoxOnScreen(*game_->screenshot());
        ASSERT_TRUE(title) << "no title found at " << size;
        // A letter touching an edge of the screen is one cut by it.
        EXPECT_GT(title->x, 0.f) << size;
        EXPECT_GT(title->y, 0.f) << size;
        EXPECT_LT(title->x + title->w, float(w)) << size;
        EXPECT_LT(title->y + title->h, float(h)) << size;
        const std::vector<ui::View*> views = {home.startPageCat, home.btnStart, home.btnGallery,
                                              home.btnMoregames};
        for (ui::View* v : views) {
            const ui::Rect r = v->globalBounds();
            EXPECT_GE(r.x, 0.f) << v->id() << " at " << size;
            EXPECT_GE(r.y, 0.f) << v->id() << " at " << size;
            EXPECT_LE(r.x + r.w, float(w) + 0.5f) << v->id() << " at " << size;
            EXPECT_LE(r.y + r.h, float(h) + 0.5f) << v->id() << " at " << size;
        }
        // The column starts under the title's last row of letters.
        EXPECT_GT(home.btnStart->globalBounds().y, title->y + title->h) << size;
    }
}

namespace {

// Remembers every play with its start and loop count.
class ArgsAudio : public platform::Audio {
  public:
    struct Play {
        std::string file;
        double startMs;
        int loops;
        Channel channel;
    };
    SoundId load(const std::string& path, Kind) override {
        files.push_back(path.substr(path.find_last_of('/') + 1));
        return SoundId(files.size() - 1);
    }
    Channel play(SoundId sound, double startMs, int loops) override {
        plays.push_back({files.at(size_t(sound)), startMs, loops, Channel(plays.size() + 1)});
        return plays.back().channel;
    }
    void stop(Channel channel) override { stopped.push_back(channel); }
    bool isPlaying(Channel) const override { return false; }

    std::vector<std::string> files;
    std::vector<Play> plays;
    std::vector<Channel> stopped;
};

} // namespace

TEST_F(StartUp, TheMusicLoopsAsGoodAsForeverAndAlwaysFromItsStart) {
    ArgsAudio audio;
    audioOverride_ = &audio;
    start();
    tap("btnStart");
    tap("btnMusic");
    tap("btnMusic");
    game_->deactivate();
    game_->activate();
    std::vector<ArgsAudio::Play> music;
    for (auto& p : audio.plays)
        if (p.file == "SND_BG.ogg") music.push_back(p);
    ASSERT_EQ(music.size(), 3u) << "start-up, the switch, the return to the foreground";
    for (auto& p : music) {
        EXPECT_EQ(p.startMs, 0);
        EXPECT_EQ(p.loops, 2147483647);
    }
    // Each stop is of the channel the music was playing on.
    EXPECT_EQ(audio.stopped,
              (std::vector<platform::Audio::Channel>{music[0].channel, music[1].channel}));
    for (auto& p : audio.plays) {
        if (p.file == "SND_BG.ogg") continue;
        EXPECT_EQ(p.loops, 0) << p.file << " plays once";
        EXPECT_EQ(p.startMs, 0) << p.file;
    }
    stopGame();
    audioOverride_ = nullptr;
}
