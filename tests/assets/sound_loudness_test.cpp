// soundgen's loudness and true-peak measures on made-up signals whose answers are
// known: a full-scale tone near 1 kHz on two speakers is 0 LUFS, silence is gated
// away, and a tone at a quarter of the rate peaks between its samples.
#include "Dsp.h"
#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using soundgen::integratedLoudness;
using soundgen::kPi;
using soundgen::normaliseLoudness;
using soundgen::truePeakDb;

constexpr int kRate = 48000;

// `seconds` of a sine at `hz` with amplitude `level`, the same on every channel.
std::vector<float> tone(double hz, double level, double seconds, int channels = 1,
                        double phase = 0.0) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] =
                static_cast<float>(level * std::sin(2.0 * kPi * hz * double(i) / kRate + phase));
    return out;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Loudness, TonesMeasureAsTheStandardSays) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        int channels;
        double lufs;
        double tolerance = 0.2;
    };
    const Case cases[] = {
        // The reference: 997 Hz at full scale on both channels reads 0 LUFS.
        {"stereo reference", tone(997.0, 1.0, 2.0, 2), 2, 0.0},
        {"mono plays on both speakers", tone(997.0, 1.0, 2.0), 1, 0.0},
        {"20 dB down", tone(997.0, 0.1, 2.0, 2), 2, -20.0},
        // The head shelf lifts the treble by about 3 dB over 1 kHz; the ear's high pass takes 9 dB
        // off 30 Hz.
        {"treble counts more", tone(8000.0, 0.1, 2.0), 1, -16.7},
        {"deep bass counts less", tone(30.0, 0.1, 2.0), 1, -29.0},
        // Silence around a sound is gated away instead of diluting it (ungated it would read
        // -24.8); only the blocks across the edges count part of it.
        {"silence is gated",
         joined(joined(tone(997.0, 0.0, 2.0), tone(997.0, 0.1, 2.0)), tone(997.0, 0.0, 2.0)), 1,
         -20.0, 0.7},
        // A tail 30 dB under the body falls below the relative gate (ungated: -23).
        {"quiet tail is gated", joined(tone(997.0, 0.1, 2.0), tone(997.0, 0.00316, 2.0)), 1, -20.0,
         0.7},
        // A click shorter than one block is measured over its own length.
        {"short click", tone(997.0, 0.1, 0.05), 1, -20.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(integratedLoudness(c.samples, c.channels, kRate), c.lufs, c.tolerance)
            << c.what;
    EXPECT_EQ(integratedLoudness(tone(997.0, 0.0, 1.0), 1, kRate), -70.0) << "silence";
    EXPECT_EQ(integratedLoudness({}, 2, kRate), -70.0) << "nothing";
}

TEST(Loudness, TheFilterFollowsTheSampleRate) {
    // The game's own rate must read what 48 kHz reads, or the shelf sits elsewhere.
    const int rate = soundgen::kSampleRate;
    std::vector<float> treble(rate * 2);
    for (std::size_t i = 0; i < treble.size(); ++i)
        treble[i] = static_cast<float>(0.1 * std::sin(2.0 * kPi * 8000.0 * double(i) / rate));
    EXPECT_NEAR(integratedLoudness(treble, 1, rate),
                integratedLoudness(tone(8000.0, 0.1, 2.0), 1, kRate), 0.1);
}

TEST(Loudness, TruePeakSeesBetweenTheSamples) {
    // At a quarter of the rate and a 45 degree phase every sample sits at 0.707 of
    // the crest: the sample peak reads -3 dB, the waveform reaches 0 dB.
    const auto quarter = tone(kRate / 4.0, 1.0, 0.1, 1, kPi / 4.0);
    float samplePeak = 0.0f;
    for (float v : quarter)
        samplePeak = std::max(samplePeak, std::fabs(v));
    EXPECT_NEAR(20.0 * std::log10(samplePeak), -3.0, 0.1);
    EXPECT_NEAR(truePeakDb(quarter, 1), 0.0, 0.3);
    EXPECT_NEAR(truePeakDb(tone(997.0, 0.5, 0.1, 2), 2), -6.02, 0.1);
    EXPECT_LT(truePeakDb(std::vector<float>(100, 0.0f), 1), -150.0);
}

TEST(Loudness, NormalisingReachesTheTargetOrRefuses) {
    auto quiet = tone(997.0, 0.01, 1.0);
    normaliseLoudness(quiet, 1, kRate, -18.0, -1.0, "tone");
    EXPECT_NEAR(integratedLoudness(quiet, 1, kRate), -18.0, 0.05);

    // A spike over a quiet bed would need more than the ceiling allows.
    auto spiky = tone(997.0, 0.001, 1.0);
    spiky[100] = 1.0f;
    EXPECT_THROW(normaliseLoudness(spiky, 1, kRate, -18.0, -1.0, "spike"), std::runtime_error);
    auto silent = tone(997.0, 0.0, 1.0);
    EXPECT_THROW(normaliseLoudness(silent, 1, kRate, -18.0, -1.0, "silence"), std::runtime_error);
}

} // namespace
