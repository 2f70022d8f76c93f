/*
 * Tests two Audio implementations against the same contract: load gives an id of 0 or more, or -1
 * on failure, and play gives a nonzero channel, or 0 when nothing starts. SdlAudio runs on SDL's
 * dummy driver with tones written to a temporary directory, so its tests wait in real time for
 * sounds to end. RecordingAudio is tested alone with a clock the test sets by hand, then around
 * FakeAudio, whose call log shows which ids and channels reach the wrapped audio.
 */
#include "platform/RecordingAudio.h"
#include "platform/SdlAudio.h"

#include "TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using platform::Audio;
using platform::RecordingAudio;
using platform::SdlAudio;
using Kind = platform::Audio::Kind;

namespace {

namespace fs = std::filesystem;

// A 16-bit stereo 44.1 kHz PCM WAV file holding a quiet tone of the given length.
void writeTone(const fs::path& file, int ms) {
    // Multiplies before dividing to keep whole frames: 60 ms gives 2646 frames and 10584 data
    // bytes. The 32-bit product wraps for lengths above 97391 ms.
    const uint32_t frames = uint32_t(44100) * uint32_t(ms) / 1000;
    const uint32_t dataBytes = frames * 4;
    std::string out;
    // WAV numbers are little-endian, so the bytes go out lowest first, whatever the byte order of
    // the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(2); // stereo
    u32(44100);
    u32(44100 * 4); // bytes per second
    u16(4);         // bytes per frame
    u16(16);        // bits per sample
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // The same sample goes to both channels. The cast to unsigned keeps the bits of negative
        // samples.
        const auto s = int16_t(3000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
        u16(uint16_t(s));
        u16(uint16_t(s));
    }
    TempDir::write(file, out);
}

// Waits in real time (the dummy driver mixes at the real pace) until the channel is over.
bool endsWithin(const Audio& audio, Audio::Channel channel, int ms) {
    // ms is only the upper limit: the wait returns at the first poll that finds the channel over,
    // and false means the time ran out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!audio.isPlaying(channel)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    // The audio member is already open when this runs. A failed assertion here skips the test
    // body. Members are destroyed in reverse order, so audio goes before dir.
    void SetUp() override {
        writeTone(dir.path() / "long.wav", 3000);
        writeTone(dir.path() / "short.wav", 60);
        ASSERT_FALSE(audio.silent()) << SDL_GetError();
    }
    std::string file(const char* name) const { return (dir.path() / name).string(); }
    TempDir dir;
    SdlAudio audio{SdlAudio::Driver::Dummy};
};

TEST_F(SdlAudioTest, EffectPlaysUntilStoppedOrOver) {
    const auto tone = audio.load(file("long.wav"), Kind::Effect);
    const auto blip = audio.load(file("short.wav"), Kind::Effect);
    ASSERT_GE(tone, 0);
    ASSERT_GE(blip, 0);
    const auto a = audio.play(tone, 0, 0);
    // The same sound twice at once: each play must get a handle of its own.
    const auto b = audio.play(tone, 0, 0);
    const auto c = audio.play(blip, 0, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isPlaying(a));
    EXPECT_TRUE(audio.isPlaying(b));
    audio.stop(a);
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_TRUE(audio.isPlaying(b)) << "stopping one sound stops only that one";
    // The limit stays below the tone's 3000 ms, so even a slow wait leaves b playing for the check
    // after it.
    EXPECT_TRUE(endsWithin(audio, c, 2000)) << "a 60 ms sound is over by itself";
    EXPECT_TRUE(audio.isPlaying(b));
}

TEST_F(SdlAudioTest, HandleOfAnEndedSoundNeverNamesTheNextOneOnItsChannel) {
    const auto tone = audio.load(file("long.wav"), Kind::Effect);
    const auto first = audio.play(tone, 0, 0);
    audio.stop(first);
    // The freed mixer channel is the first free one, so the next sound takes it.
    const auto second = audio.play(tone, 0, 0);
    EXPECT_FALSE(audio.isPlaying(first));
    // Stopping with the old handle must not reach the sound that now holds the mixer channel.
    audio.stop(first);
    EXPECT_TRUE(audio.isPlaying(second));
}

TEST_F(SdlAudioTest, LoopsRepeatAndStartPositionSkipsIn) {
    const auto blip = audio.load(file("short.wav"), Kind::Effect);
    const auto tone = audio.load(file("long.wav"), Kind::Effect);
    // The blip lasts 60 ms, so finding it still playing after the roughly 100 ms that late takes
    // shows that it repeats.
    const auto looping = audio.play(blip, 0, -1);
    const auto late = audio.play(tone, 2900, 0);
    const auto whole = audio.play(tone, 0, 0);
    EXPECT_TRUE(endsWithin(audio, late, 1500)) << "started 100 ms before its end";
    EXPECT_TRUE(audio.isPlaying(whole));
    EXPECT_TRUE(audio.isPlaying(looping));
    EXPECT_EQ(audio.play(tone, 5000, 0), 0) << "a start past the end plays nothing";
}

TEST_F(SdlAudioTest, OneMusicAtATime) {
    const auto music = audio.load(file("long.wav"), Kind::Music);
    const auto other = audio.load(file("short.wav"), Kind::Music);
    ASSERT_GE(music, 0);
    const auto first = audio.play(music, 500, -1);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(audio.isPlaying(first));
    // The short file loops, so it cannot run out before the checks that follow.
    const auto second = audio.play(other, 0, -1);
    EXPECT_FALSE(audio.isPlaying(first));
    EXPECT_TRUE(audio.isPlaying(second));
    audio.stop(first); // stale: leaves the new music alone
    EXPECT_TRUE(audio.isPlaying(second));
    audio.stop(second);
    EXPECT_FALSE(audio.isPlaying(second));
}

TEST_F(SdlAudioTest, UnreadableSoundsAndUnknownIdsAreRefused) {
    TempDir::write(dir.path() / "noise.wav", "not a sound");
    for (Kind kind : {Kind::Effect, Kind::Music}) {
        EXPECT_EQ(audio.load(file("missing.wav"), kind), -1);
        EXPECT_EQ(audio.load(file("noise.wav"), kind), -1);
    }
    // No load succeeded in this test, so 42 belongs to no sound.
    EXPECT_EQ(audio.play(42, 0, 0), 0);
    EXPECT_EQ(audio.play(-1, 0, 0), 0);
    // 0 is what play returns when nothing starts, so callers may pass it on to stop and isPlaying.
    audio.stop(0);
    EXPECT_FALSE(audio.isPlaying(0));
}

TEST(SdlAudioSilent, WithoutADeviceSoundsLoadAndNothingPlays) {
    TempDir dir;
    writeTone(dir.path() / "tone.wav", 100);
    // The hint must be set before SdlAudio is constructed. It holds for the whole process, so it
    // is set to the dummy driver once the inner scope has destroyed the audio.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    {
        SdlAudio audio;
        EXPECT_TRUE(audio.silent());
        const auto tone = audio.load((dir.path() / "tone.wav").string(), Kind::Effect);
        EXPECT_GE(tone, 0);
        // Being silent does not hide a missing file: load still reports it.
        EXPECT_EQ(audio.load((dir.path() / "missing.wav").string(), Kind::Effect), -1);
        const auto channel = audio.play(tone, 0, 0);
        EXPECT_FALSE(audio.isPlaying(channel));
        audio.stop(channel);
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

// Stands in for a device, to see what the recorder hands on.
class FakeAudio : public Audio {
  public:
    // arg holds the sound id for play, the channel for stop and 0 for load.
    struct Call {
        std::string what;
        int64_t arg;
        double startMs;
        int loops;
    };
    std::vector<Call> calls;
    std::vector<Channel> playing;
    SoundId load(const std::string& path, Kind) override {
        calls.push_back({"load:" + fs::path(path).filename().string(), 0, 0, 0});
        // No file is read: a path containing "missing" fails. The id comes from the log's length
        // after this call, so the second call gives 102.
        return path.find("missing") == std::string::npos ? SoundId(calls.size() + 100) : -1;
    }
    Channel play(SoundId sound, double startMs, int loops) override {
        calls.push_back({"play", sound, startMs, loops});
        // Channels also follow the log's length: a play logged third gives 3000, easy to tell from
        // a handle of the recorder.
        playing.push_back(Channel(calls.size()) * 1000);
        return playing.back();
    }
    void stop(Channel channel) override {
        calls.push_back({"stop", channel, 0, 0});
        std::erase(playing, channel);
    }
    bool isPlaying(Channel channel) const override {
        return std::find(playing.begin(), playing.end(), channel) != playing.end();
    }
};

TEST(RecordingAudio, RecordsEffectsByNameAndTimeAndTheMusicState) {
    TempDir dir;
    for (const char* name : {"SND_START.ogg", "SND_MENU.ogg", "SND_BG.ogg"})
        TempDir::write(dir.path() / name, "x");
    double now = 0;
    // The clock reads now by reference, so assigning to now moves the time that later plays are
    // recorded at.
    RecordingAudio audio(nullptr, [&] { return now; });
    const auto start = audio.load((dir.path() / "SND_START.ogg").string(), Kind::Effect);
    // The third argument replaces the name taken from the file, so this effect is reported as
    // SND_SELECT.
    const auto menu =
        audio.load((dir.path() / "SND_MENU.ogg").string(), Kind::Effect, "SND_SELECT");
    const auto music = audio.load((dir.path() / "SND_BG.ogg").string(), Kind::Music);
    EXPECT_EQ(audio.load((dir.path() / "missing.ogg").string(), Kind::Effect), -1);
    EXPECT_FALSE(audio.musicPlaying());

    audio.play(start, 0, 0);
    now = 250;
    const auto bg = audio.play(music, 0, 999);
    audio.play(menu, 0, 0);
    // Taking the list empties it, and music is not in it. plays() below still holds all three, the
    // music included.
    EXPECT_EQ(audio.takeStartedEffects(), (std::vector<std::string>{"SND_START", "SND_SELECT"}));
    EXPECT_TRUE(audio.takeStartedEffects().empty());
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.musicName(), "SND_BG");
    EXPECT_TRUE(audio.isPlaying(bg));
    ASSERT_EQ(audio.plays().size(), 3u);
    EXPECT_EQ(audio.plays()[0].atMs, 0);
    EXPECT_EQ(audio.plays()[1].atMs, 250);

    audio.stop(bg);
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_FALSE(audio.isPlaying(bg));
    audio.play(start, 0, 0);
    EXPECT_EQ(audio.takeStartedEffects(), std::vector<std::string>{"SND_START"});
}

TEST(RecordingAudio, HandsEveryCallOnToTheInnerAudio) {
    auto owned = std::make_unique<FakeAudio>();
    // Moving the unique_ptr leaves the object where it is, so this reference stays valid while the
    // recorder owns it.
    FakeAudio& inner = *owned;
    RecordingAudio audio(std::move(owned));
    // The failed load is logged too, which makes the next load the inner's second call and sets
    // its id apart from a simple count.
    EXPECT_EQ(audio.load("sounds/missing.ogg", Kind::Effect), -1);
    const auto purr = audio.load("sounds/SND_CATPURRING.ogg", Kind::Effect);
    ASSERT_GE(purr, 0);
    const auto channel = audio.play(purr, 120, 2);
    EXPECT_TRUE(audio.isPlaying(channel));
    // isPlaying is not logged, so the two loads and the play make three.
    ASSERT_EQ(inner.calls.size(), 3u);
    EXPECT_EQ(inner.calls[1].what, "load:SND_CATPURRING.ogg");
    EXPECT_EQ(inner.calls[2].what, "play");
    EXPECT_EQ(inner.calls[2].arg, 102); // the inner's own id for the sound
    EXPECT_EQ(inner.calls[2].startMs, 120);
    EXPECT_EQ(inner.calls[2].loops, 2);
    audio.stop(channel);
    ASSERT_EQ(inner.calls.size(), 4u);
    EXPECT_EQ(inner.calls[3].what, "stop");
    EXPECT_EQ(inner.calls[3].arg, 3000); // the inner's channel, not the recorder's
    EXPECT_FALSE(audio.isPlaying(channel));
    EXPECT_EQ(audio.takeStartedEffects(), std::vector<std::string>{"SND_CATPURRING"});
}

} // namespace
