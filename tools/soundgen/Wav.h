// Reading and writing the WAV files that pass between soundgen and the command
// line tools (fluidsynth writes float WAV, the Vorbis encoder reads 16-bit WAV).
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct Audio {
    int channels = 1;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved, in [-1, 1]

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Writes 16-bit PCM, rounding to the nearest step (no dither, so the output is
// a pure function of the input). Throws std::runtime_error on failure.
void writeWav16(const std::string& path, const Audio& audio);

// Reads 16-bit PCM or 32-bit float WAV. Throws std::runtime_error on anything else.
Audio readWav(const std::string& path);

} // namespace soundgen
