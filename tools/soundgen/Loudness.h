// Loudness as listeners hear it (ITU-R BS.1770 with the EBU R128 gates) and the
// true peak between samples, so every sound of the game can be brought to one
// loudness instead of one peak: a meow and a click with the same peak differ by
// more than ten decibels to the ear.
#pragma once

#include <vector>

namespace soundgen {

// The loudness every effect is brought to, and the music's, in LUFS as heard on
// two speakers (a mono effect plays on both). The music sits 8 LU under the
// effects so a press is always heard over it.
inline constexpr double kEffectLoudness = -19.0;
inline constexpr double kMusicLoudness = -27.0;

// No sound may go above this true peak before encoding; the lossy encoder adds
// a little overshoot, and what the player hears must stay under -1 dBFS.
inline constexpr double kPeakCeilingDb = -1.5;

// Integrated loudness in LUFS of interleaved samples. A mono sound is measured as
// it plays, on both speakers. Blocks of 400 ms overlapping by three quarters are
// gated at -70 LUFS and then 10 LU under the mean of those left; a sound shorter
// than one block is measured as one block of its own length (the interface clicks
// are a few tens of milliseconds). Silence gives -70.
double integratedLoudness(const std::vector<float>& samples, int channels, int sampleRate);

// The largest magnitude of the signal between its samples, in dB of full scale,
// found by four-times oversampling. Silence gives -200.
double truePeakDb(const std::vector<float>& samples, int channels);

// Scales the samples so their integrated loudness is `targetLufs`. Throws
// std::runtime_error, naming `what`, when that would put the true peak over
// `ceilingDb`: a recipe too spiky for the target must be changed, not clipped.
void normaliseLoudness(std::vector<float>& samples, int channels, int sampleRate, double targetLufs,
                       double ceilingDb, const char* what);

} // namespace soundgen
