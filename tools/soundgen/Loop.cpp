/*
 * Folds the ringing tail of a rendering back onto its start, once the rendering is known to cover
 * the loop and to have died away.
 */
#include "Loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {

Audio foldLoop(const Audio& rendering, std::size_t loopFrames) {
    const std::size_t channels = static_cast<std::size_t>(rendering.channels);
    const std::size_t frames = rendering.frames();
    if (loopFrames == 0 || frames < loopFrames)
        throw std::runtime_error("the rendering has " + std::to_string(frames) +
                                 " frames, fewer than the loop's " + std::to_string(loopFrames));

    // The last 50 ms must be practically silent compared with the loudest sample.
    float peak = 0.0f;
    for (float s : rendering.samples)
        peak = std::max(peak, std::fabs(s));
    // Only frames past the loop are examined, so a tail under 50 ms is judged on what there is,
    // and no tail gives zero, which is refused below.
    const std::size_t quiet =
        std::min(frames - loopFrames, static_cast<std::size_t>(rendering.sampleRate / 20));
    float endPeak = 0.0f;
    for (std::size_t i = (frames - quiet) * channels; i < rendering.samples.size(); ++i)
        endPeak = std::max(endPeak, std::fabs(rendering.samples[i]));
    // The factor 1e-3 puts the limit 60 dB under the peak.
    if (quiet == 0 || endPeak > peak * 1e-3f)
        throw std::runtime_error(
            "the rendering still sounds at its end; render a longer tail after the tune");

    Audio loop;
    loop.channels = rendering.channels;
    loop.sampleRate = rendering.sampleRate;
    // A whole number of frames keeps the channels apart when wrapping: with 3 stereo frames,
    // sample 7 (right) lands on sample 1 (right).
    loop.samples.assign(loopFrames * channels, 0.0f);
    // A tail longer than the loop wraps more than once.
    for (std::size_t i = 0; i < rendering.samples.size(); ++i)
        loop.samples[i % loop.samples.size()] += rendering.samples[i];
    return loop;
}

} // namespace soundgen
