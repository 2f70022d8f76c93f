// Checks the sounds that soundgen wrote into the asset folder, decoded the way the
// game decodes them: SDL_mixer on the dummy audio driver, read from the chunk.
#include "Loudness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kPi = 3.14159265358979323846;

const char* const kMusic = "SND_BG";
const std::vector<std::string> kEffects = {
    "SND_START",     "SND_NEXT",   "SND_PREV",       "SND_MENU",     "SND_SELECT",
    "SND_STARTOVER", "SND_CAMERA", "SND_CATPURRING", "SND_CATBARK1", "SND_CATBARK2"};

// One decoded sound: interleaved stereo floats at kRate.
struct Sound {
    std::vector<float> samples;

    std::size_t frames() const { return samples.size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    std::vector<float> channel(int c) const {
        std::vector<float> out(frames());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = samples[i * kChannels + c];
        return out;
    }
    std::vector<float> mono() const {
        std::vector<float> out(frames());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
        return out;
    }
};

using Signal = std::vector<float>;

double rms(const Signal& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / std::max<std::size_t>(count, 1));
}

std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power spectrum of x[from, to) under a Hann window, zero-padded to 16384 points
// (2.7 Hz a bin), so short windows still place a tone precisely.
std::vector<double> powerSpectrum(const Signal& x, double fromSec, double toSec) {
    const std::size_t from = frameAt(fromSec), to = std::min(frameAt(toSec), x.size());
    const std::size_t count = to > from ? to - from : 0;
    std::vector<std::complex<double>> a(16384, 0.0);
    for (std::size_t i = 0; i < count && i < a.size(); ++i)
        a[i] = x[from + i] * (0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(count)));
    fft(a);
    std::vector<double> power(a.size() / 2);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(a[k]);
    return power;
}

double binHz(std::size_t k) {
    return double(k) * kRate / 16384.0;
}

// The frequency of the strongest spectral peak between 100 Hz and 10 kHz.
double dominantHz(const Signal& x, double fromSec, double toSec) {
    const auto power = powerSpectrum(x, fromSec, toSec);
    std::size_t best = 0;
    for (std::size_t k = 0; k < power.size(); ++k)
        if (binHz(k) >= 100.0 && binHz(k) <= 10000.0 && power[k] > power[best]) best = k;
    return binHz(best);
}

// The power-weighted mean frequency: where the sound's brightness sits.
double centroidHz(const Signal& x, double fromSec, double toSec) {
    const auto power = powerSpectrum(x, fromSec, toSec);
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        weighted += binHz(k) * power[k];
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// Share of the power below `hz`.
double lowShare(const Signal& x, double hz) {
    const auto power = powerSpectrum(x, 0.0, double(x.size()) / kRate);
    double low = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        (binHz(k) < hz ? low : total) += power[k];
    }
    return low / (low + total);
}

// Fundamental of a voiced frame around `atSec` by normalised autocorrelation,
// searched between 300 and 1500 Hz. The shortest lag within 90 % of the best
// correlation wins, so a period is not mistaken for two.
double pitchHz(const Signal& x, double atSec) {
    const std::size_t size = 1024; // 23 ms: local enough to follow a sweep, seven periods at 300 Hz
    const std::size_t start = frameAt(atSec) > size / 2 ? frameAt(atSec) - size / 2 : 0;
    const int shortest = kRate / 1500, longest = kRate / 300;
    std::vector<double> r(longest + 1, 0.0);
    for (int lag = shortest; lag <= longest; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (std::size_t i = start; i + lag < start + size && i + lag < x.size(); ++i) {
            xy += double(x[i]) * x[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(x[i + lag]) * x[i + lag];
        }
        r[lag] = xy / std::sqrt(xx * yy + 1e-12);
    }
    const double best = *std::max_element(r.begin(), r.end());
    for (int lag = shortest + 1; lag < longest; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return double(kRate) / lag;
    return 0.0;
}

// The loudness contour: RMS over consecutive windows of `windowSec`.
std::vector<double> envelope(const Signal& x, double windowSec) {
    const std::size_t w = std::max<std::size_t>(1, frameAt(windowSec));
    std::vector<double> out;
    for (std::size_t i = 0; i + w <= x.size(); i += w)
        out.push_back(rms(x, i, w));
    return out;
}

class SoundBank : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Float output keeps anything beyond full scale visible instead of clamped.
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_F32SYS, kChannels, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_F32SYS);
        ASSERT_EQ(channels, kChannels);
        opened_ = true;
    }
    static void TearDownTestSuite() {
        cache_.clear();
        if (opened_) Mix_CloseAudio();
        SDL_Quit();
    }

    // Decodes once per run; an unreadable file fails the calling test and gives silence.
    static const Sound& load(const std::string& name) {
        auto found = cache_.find(name);
        if (found != cache_.end()) return found->second;
        Sound& sound = cache_[name];
        const auto path = std::filesystem::path(MIMBLET_ASSET_DIR) / "sounds" / (name + ".ogg");
        Mix_Chunk* chunk = opened_ ? Mix_LoadWAV(path.string().c_str()) : nullptr;
        if (!chunk) {
            ADD_FAILURE() << "SDL_mixer cannot load " << path << ": " << Mix_GetError();
            return sound;
        }
        const auto* data = reinterpret_cast<const float*>(chunk->abuf);
        sound.samples.assign(data, data + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return sound;
    }

  private:
    static inline bool opened_ = false;
    static inline std::map<std::string, Sound> cache_;
};

TEST_F(SoundBank, EverySoundDecodesWithASensibleLength) {
    struct Case {
        const char* name;
        double shortest, longest;
    };
    // The interface effects stay under two seconds so they never trail behind a
    // press; the loop is about thirty seconds; the meows last half a second or so.
    const Case cases[] = {
        {kMusic, 29.5, 30.5},        {"SND_START", 0.3, 2.0},    {"SND_NEXT", 0.05, 2.0},
        {"SND_PREV", 0.05, 2.0},     {"SND_MENU", 0.03, 2.0},    {"SND_SELECT", 0.01, 2.0},
        {"SND_STARTOVER", 0.2, 2.0}, {"SND_CAMERA", 0.1, 2.0},   {"SND_CATPURRING", 1.0, 5.0},
        {"SND_CATBARK1", 0.5, 0.8},  {"SND_CATBARK2", 0.3, 0.8},
    };
    for (const Case& c : cases) {
        const Sound& s = load(c.name);
        EXPECT_GE(s.seconds(), c.shortest) << c.name;
        EXPECT_LE(s.seconds(), c.longest) << c.name;
    }
    EXPECT_LT(load("SND_CATBARK2").seconds(), load("SND_CATBARK1").seconds())
        << "the second meow is the shorter";
}

TEST_F(SoundBank, EveryPeakStaysUnderOneDecibelBelowFullScale) {
    std::vector<std::string> all = kEffects;
    all.push_back(kMusic);
    for (const std::string& name : all) {
        const Sound& s = load(name);
        float peak = 0.0f;
        for (float v : s.samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 0.891f) << name << " peaks above -1 dBFS (" << peak << ")";
        EXPECT_GT(peak, 0.05f) << name << " is nearly silent (peak " << peak << ")";
    }
}

TEST_F(SoundBank, EffectsShareOneLoudnessAndTheMusicSitsUnderThem) {
    // Measured on what SDL_mixer plays, both speakers: a meow as loud as a click
    // to the ear, and the music far enough under them that every press is heard.
    std::vector<double> effects;
    for (const std::string& name : kEffects) {
        const double lufs = soundgen::integratedLoudness(load(name).samples, kChannels, kRate);
        EXPECT_NEAR(lufs, soundgen::kEffectLoudness, 1.0) << name;
        effects.push_back(lufs);
    }
    const auto [quietest, loudest] = std::minmax_element(effects.begin(), effects.end());
    EXPECT_LT(*loudest - *quietest, 1.5)
        << "the effects spread over " << *loudest - *quietest << " LU";
    double mean = 0.0;
    for (double e : effects)
        mean += e / double(effects.size());
    const double music = soundgen::integratedLoudness(load(kMusic).samples, kChannels, kRate);
    EXPECT_GE(mean - music, 6.0) << "music at " << music << " LUFS, effects at " << mean;
    EXPECT_LE(mean - music, 10.0) << "music at " << music << " LUFS, effects at " << mean;
}

TEST_F(SoundBank, EffectsBeginAndEndAtSilence) {
    // A sound that starts or stops away from zero clicks.
    for (const std::string& name : kEffects) {
        const Signal x = load(name).mono();
        ASSERT_FALSE(x.empty()) << name;
        EXPECT_LT(std::fabs(x.front()), 0.02f) << name;
        EXPECT_LT(std::fabs(x.back()), 0.02f) << name;
    }
}

TEST_F(SoundBank, MusicLoopSeamIsAnOrdinaryStep) {
    const Sound& music = load(kMusic);
    ASSERT_GT(music.frames(), std::size_t(kRate));
    for (int c = 0; c < kChannels; ++c) {
        const Signal x = music.channel(c);
        std::vector<double> steps;
        for (std::size_t i = 1; i < x.size(); ++i)
            steps.push_back(std::fabs(x[i] - x[i - 1]));
        const double seam = std::fabs(x.front() - x.back());
        EXPECT_LE(seam, percentile(steps, 0.9))
            << "channel " << c << ": the jump from the last sample to the first";
    }
}

TEST_F(SoundBank, MusicLoopIsAsLoudAcrossTheSeamAsAnywhereElse) {
    const auto rmsOf = envelope(load(kMusic).mono(), 0.05);
    ASSERT_GT(rmsOf.size(), 100u);
    auto ratio = [](double a, double b) { return std::max(a, b) / std::max(std::min(a, b), 1e-9); };
    std::vector<double> inside;
    for (std::size_t i = 1; i < rmsOf.size(); ++i)
        inside.push_back(ratio(rmsOf[i - 1], rmsOf[i]));
    const double last = rmsOf.back(), first = rmsOf.front();
    // Neither side of the seam may be a gap of silence, and the change of level
    // from the last 50 ms to the first is one the music makes elsewhere too
    // (a downbeat after the end of a bar).
    EXPECT_GT(last, 0.02);
    EXPECT_GT(first, 0.02);
    EXPECT_LT(ratio(last, first), 4.0);
    EXPECT_LE(ratio(last, first), percentile(inside, 0.99));
}

TEST_F(SoundBank, EffectsAreDistinct) {
    // Two effects are told apart by length, by brightness, or by the way their
    // pitch moves; a recipe copied under a second name fails here.
    struct Features {
        std::string name;
        double seconds, centroid, motion;
    };
    std::vector<Features> features;
    for (const std::string& name : kEffects) {
        const Sound& s = load(name);
        const Signal x = s.mono();
        const double d = s.seconds();
        const double early = centroidHz(x, 0.0, d / 3), late = centroidHz(x, 2 * d / 3, d);
        features.push_back({name, d, centroidHz(x, 0.0, d), late / std::max(early, 1.0)});
    }
    auto differ = [](double a, double b) { return std::fabs(a - b) > 0.15 * std::max(a, b); };
    for (std::size_t i = 0; i < features.size(); ++i) {
        for (std::size_t j = i + 1; j < features.size(); ++j) {
            const Features &a = features[i], &b = features[j];
            const bool oppositeMotion =
                (a.motion > 1.1 && b.motion < 0.9) || (a.motion < 0.9 && b.motion > 1.1);
            EXPECT_TRUE(differ(a.seconds, b.seconds) || differ(a.centroid, b.centroid) ||
                        oppositeMotion)
                << a.name << " and " << b.name << " sound alike: " << a.seconds << " s / "
                << b.seconds << " s, " << a.centroid << " Hz / " << b.centroid << " Hz";
        }
    }
}

TEST_F(SoundBank, PitchMovesTheWayEachEffectSays) {
    struct Case {
        const char* name;
        double earlyFrom, earlyTo, lateFrom, lateTo;
        bool rises;
    };
    // Start climbs its arpeggio, next glides up, previous glides down, start-over
    // falls like a settling spring.
    const Case cases[] = {
        {"SND_START", 0.0, 0.06, 0.3, 0.5, true},
        {"SND_NEXT", 0.0, 0.05, 0.14, 0.19, true},
        {"SND_PREV", 0.0, 0.05, 0.14, 0.19, false},
        {"SND_STARTOVER", 0.0, 0.1, 0.55, 0.75, false},
    };
    for (const Case& c : cases) {
        const Signal x = load(c.name).mono();
        const double early = dominantHz(x, c.earlyFrom, c.earlyTo),
                     late = dominantHz(x, c.lateFrom, c.lateTo);
        if (c.rises)
            EXPECT_GT(late, 1.4 * early) << c.name << ": " << early << " Hz then " << late << " Hz";
        else
            EXPECT_LT(late * 1.4, early) << c.name << ": " << early << " Hz then " << late << " Hz";
    }
}

TEST_F(SoundBank, MeowsRiseThenFallAndDarken) {
    double topPitch[2] = {};
    const char* const meows[] = {"SND_CATBARK1", "SND_CATBARK2"};
    for (int m = 0; m < 2; ++m) {
        const Sound& s = load(meows[m]);
        const Signal x = s.mono();
        const double d = s.seconds();
        const double start = pitchHz(x, 0.08 * d), top = pitchHz(x, 0.33 * d),
                     end = pitchHz(x, 0.9 * d);
        EXPECT_GT(top, 1.3 * start)
            << meows[m] << ": " << start << " Hz rising to " << top << " Hz";
        EXPECT_GT(top, 1.3 * end) << meows[m] << ": " << top << " Hz falling to " << end << " Hz";
        const double middle = centroidHz(x, 0.2 * d, 0.5 * d), tail = centroidHz(x, 0.7 * d, d);
        EXPECT_LT(tail, 0.8 * middle)
            << meows[m] << " does not darken: " << middle << " Hz then " << tail << " Hz";
        topPitch[m] = top;
    }
    EXPECT_GT(topPitch[1], 1.1 * topPitch[0]) << "the second meow is the higher";
}

TEST_F(SoundBank, PurrIsGatedAbout26TimesASecondOverARumble) {
    const Signal x = load("SND_CATPURRING").mono();
    // Loudness every millisecond, over 8 ms so the rumble's own waves do not show,
    // then the lag at which it best repeats itself.
    std::vector<double> level;
    for (std::size_t at = 0; at + frameAt(0.008) <= x.size(); at += frameAt(0.001))
        level.push_back(rms(x, at, frameAt(0.008)));
    ASSERT_GT(level.size(), 500u);
    double mean = 0.0;
    for (double v : level)
        mean += v / level.size();
    for (double& v : level)
        v -= mean;
    auto correlation = [&](std::size_t lag) {
        double xy = 0.0, xx = 0.0;
        for (std::size_t i = 0; i + lag < level.size(); ++i)
            xy += level[i] * level[i + lag];
        for (double v : level)
            xx += v * v;
        return xy / xx;
    };
    std::size_t bestLag = 20;
    for (std::size_t lag = 20; lag <= 80; ++lag)
        if (correlation(lag) > correlation(bestLag)) bestLag = lag;
    const double rateHz = 1000.0 / double(bestLag);
    EXPECT_GT(rateHz, 22.0);
    EXPECT_LT(rateHz, 30.0);
    EXPECT_GT(correlation(bestLag), 0.4) << "the gating is not regular";
    EXPECT_GT(lowShare(x, 200.0), 0.25) << "too little rumble below 200 Hz";
}

TEST_F(SoundBank, CameraIsTwoShortBursts) {
    const auto level = envelope(load("SND_CAMERA").mono(), 0.005);
    ASSERT_FALSE(level.empty());
    const double loudest = *std::max_element(level.begin(), level.end());
    std::vector<std::size_t> onsets;
    bool above = false;
    for (std::size_t i = 0; i < level.size(); ++i) {
        if (!above && level[i] > 0.3 * loudest) onsets.push_back(i);
        if (level[i] > 0.3 * loudest)
            above = true;
        else if (level[i] < 0.05 * loudest)
            above = false;
    }
    ASSERT_EQ(onsets.size(), 2u) << "a shutter opens and closes";
    const double gapMs = 5.0 * double(onsets[1] - onsets[0]);
    EXPECT_GT(gapMs, 50.0);
    EXPECT_LT(gapMs, 250.0);
}

} // namespace
