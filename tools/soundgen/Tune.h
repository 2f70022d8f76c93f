// What soundgen needs to know about the tune to cut it into a loop.
#pragma once

#include <cstddef>
#include <string>

namespace soundgen {

struct TuneTiming {
    double quartersPerMinute = 0; // from "Q:1/4=N"
    double quartersPerBar = 0;    // from "M:a/b"
    int bars = 0;                 // bar lines of the first voice
};

// Reads the tempo, the metre and the number of bars of the first voice from ABC
// text. Throws std::runtime_error when one of them is missing or malformed, and
// for repeat signs, which abc2midi would play out beyond the counted bars.
TuneTiming readTuneTiming(const std::string& abc);

// The length of the whole tune in frames at the given sample rate.
std::size_t tuneFrames(const TuneTiming& timing, int sampleRate);

} // namespace soundgen
