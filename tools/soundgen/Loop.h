// Turns one rendering of the tune into a loop that repeats without a seam.
#pragma once

#include "Wav.h"

#include <cstddef>

namespace soundgen {

// The rendering holds the tune once, followed by whatever still rings after the
// last bar line (note releases, reverb). The loop is the first loopFrames frames
// with that ringing part added back onto its start, frame by frame: playing the
// loop over and over then gives exactly the sound of the tune played over and
// over, so the jump from the last frame to the first is an ordinary step.
//
// Throws std::runtime_error if the rendering is shorter than the loop, or if it
// still sounds at its very end (the tail was cut and the seam would click).
Audio foldLoop(const Audio& rendering, std::size_t loopFrames);

} // namespace soundgen
