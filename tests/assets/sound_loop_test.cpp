// How soundgen cuts the music: the tune's length read from its ABC text, and the
// rendering folded into a loop. Small made-up signals show every sample.
#include "Loop.h"
#include "Tune.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using soundgen::Audio;
using soundgen::foldLoop;

// At 40 frames a second the quiet end that foldLoop demands is two frames long.
Audio rendering(int channels, std::vector<float> samples) {
    Audio a;
    a.channels = channels;
    a.sampleRate = 40;
    a.samples = std::move(samples);
    return a;
}

TEST(FoldLoop, WhatRingsPastTheEndIsAddedOntoTheStart) {
    struct Case {
        const char* what;
        int channels;
        std::size_t loopFrames;
        std::vector<float> rendered, expected;
    };
    const Case cases[] = {
        {"a tail shorter than the loop", 1, 4, {1, 2, 3, 4, 10, 20, 0, 0}, {11, 22, 3, 4}},
        {"a tail longer than the loop wraps twice",
         1,
         3,
         {1, 2, 3, 10, 20, 30, 100, 0, 0},
         {111, 22, 33}},
        {"each channel keeps its own tail",
         2,
         2,
         {1, -1, 2, -2, 5, -50, 0, 0, 0, 0},
         {6, -51, 2, -2}},
        {"no tail at all", 1, 2, {7, 8, 0, 0}, {7, 8}},
    };
    for (const Case& c : cases) {
        const Audio loop = foldLoop(rendering(c.channels, c.rendered), c.loopFrames);
        EXPECT_EQ(loop.samples, c.expected) << c.what;
        EXPECT_EQ(loop.channels, c.channels) << c.what;
        EXPECT_EQ(loop.sampleRate, 40) << c.what;
    }
}

TEST(FoldLoop, RefusesARenderingThatCannotLoopCleanly) {
    // Shorter than the loop: the tune was cut.
    EXPECT_THROW(foldLoop(rendering(1, {1, 2, 3}), 4), std::runtime_error);
    // Still sounding in its last frames: the tail was cut and the seam would click.
    EXPECT_THROW(foldLoop(rendering(1, {1, 2, 3, 4, 5, 0, 0.5f}), 4), std::runtime_error);
    // Exactly the loop and nothing after it: nothing shows that the sound had died away.
    EXPECT_THROW(foldLoop(rendering(1, {1, 2, 0, 0}), 4), std::runtime_error);
    EXPECT_THROW(foldLoop(rendering(1, {1, 0, 0}), 0), std::runtime_error);
}

TEST(TuneTiming, LengthComesFromTempoMetreAndTheFirstVoicesBars) {
    struct Case {
        const char* abc;
        std::size_t frames; // at 44100 Hz
    };
    const Case cases[] = {
        // 2 bars of 4/4 at 120 quarters a minute: 4 s. The second voice is not counted.
        {"X:1\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\nV:1\nc2 d2 e2 f2 | g8 |\nV:2\nz8 | z8 | z8 |\n",
         176400},
        // 3 bars of 3/4 with the tempo in eighths (120 quarters a minute): 4.5 s. Comments
        // and directives are ignored, "||" is one bar line.
        {"M:3/4\nQ:1/8=240\n% | | |\nV:1\n%%MIDI program 12\nc6 | d6 || e6 | % |\n", 198450},
        // A single voice without any V: line.
        {"M:2/4\nQ:1/4=60\nK:G\nG2 A2 | B4 |]\n", 176400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundgen::tuneFrames(soundgen::readTuneTiming(c.abc), 44100), c.frames) << c.abc;
}

TEST(TuneTiming, RejectsTunesWhoseLengthCannotBeKnown) {
    const char* const bad[] = {
        "M:4/4\nV:1\nc8 |\n",                // no tempo
        "Q:1/4=120\nV:1\nc8 |\n",            // no metre
        "M:4/4\nQ:1/4=120\nV:1\n",           // no bars
        "M:4/4\nQ:fast\nV:1\nc8 |\n",        // a tempo that is not a number
        "M:4/4\nQ:1/4=120\nV:1\n|: c8 :|\n", // repeats would play twice
    };
    for (const char* abc : bad)
        EXPECT_THROW(soundgen::readTuneTiming(abc), std::runtime_error) << abc;
}

} // namespace
