/*
 * Reads ABC text line by line into a TuneTiming, then turns that into a length in frames. The
 * tempo and metre are both held in quarter notes, so the length is a plain product whatever note
 * values the tune uses.
 */
#include "Tune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace soundgen {
namespace {

bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

} // namespace

TuneTiming readTuneTiming(const std::string& abc) {
    TuneTiming timing;
    std::istringstream lines(abc);
    std::string line;
    int voice = 0; // 0 before the first "V:" line
    while (std::getline(lines, line)) {
        // Without a '%' the search gives npos, and the minimum then erases nothing.
        line.erase(std::min(line.find('%'), line.size())); // comments and %%MIDI directives
        if (line.empty()) continue;
        int a = 0, b = 0, n = 0;
        if (startsWith(line, "Q:")) {
            if (std::sscanf(line.c_str(), "Q:%d/%d=%d", &a, &b, &n) != 3 || a <= 0 || b <= 0 ||
                n <= 0)
                throw std::runtime_error("the tempo line must read Q:1/4=N, not " + line);
            // Q:3/8=60 gives 60 * 4 * 3 / 8 = 90 quarters a minute. A later tempo line replaces an
            // earlier one.
            timing.quartersPerMinute = n * 4.0 * a / b;
        } else if (startsWith(line, "M:")) {
            if (std::sscanf(line.c_str(), "M:%d/%d", &a, &b) != 2 || a <= 0 || b <= 0)
                throw std::runtime_error("the metre line must read M:a/b, not " + line);
            timing.quartersPerBar = 4.0 * a / b;
        } else if (startsWith(line, "V:")) {
            // Lines are counted and the voice's name is not read, so bar counting stops at the
            // second "V:" line.
            ++voice;
        } else if (voice <= 1 && line.size() > 1 && line[1] != ':') {
            // Body lines before any "V:" belong to the first voice as well.
            if (line.find("|:") != std::string::npos || line.find(":|") != std::string::npos)
                throw std::runtime_error(
                    "repeat signs would make the music longer than its bars: " + line);
            // Bar lines stand for bars, so each bar needs its closing one: "abcd | efga || cdef
            // |]" counts three.
            for (std::size_t i = 0; i < line.size(); ++i) // "||" is one bar line
                if (line[i] == '|' && (i == 0 || line[i - 1] != '|')) ++timing.bars;
        }
    }
    // The zeros set by TuneTiming mean "not seen".
    if (timing.quartersPerMinute <= 0) throw std::runtime_error("the tune has no tempo line Q:");
    if (timing.quartersPerBar <= 0) throw std::runtime_error("the tune has no metre line M:");
    if (timing.bars <= 0) throw std::runtime_error("the first voice V:1 of the tune has no bars");
    return timing;
}

std::size_t tuneFrames(const TuneTiming& timing, int sampleRate) {
    // 16 bars of 4 quarters at 120 a minute last 32 seconds. Rounding keeps a product just under a
    // whole number from losing a frame.
    const double seconds = timing.bars * timing.quartersPerBar * 60.0 / timing.quartersPerMinute;
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

} // namespace soundgen
