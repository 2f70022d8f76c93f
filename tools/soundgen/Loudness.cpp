// The K-weighting filter is the two-stage one of BS.1770 (a high shelf for the
// head, a high pass for the ear's loss of bass), with its coefficients derived
// for any sample rate from the analogue prototype rather than copied for 48 kHz.
#include "Loudness.h"

#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {
namespace {

// Also the value returned for silence, which normaliseLoudness relies on to recognise it.
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

// A second-order filter whose coefficients are already divided by a0. It remembers two inputs and
// two outputs, so one Stage must serve one channel only, with samples fed in order. The builders
// below list just the five coefficients, and the history starts at zero.
struct Stage {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The tangent bends the corner frequency so that it lands in the right place after the bilinear
// transform to this sample rate. The gain is 1 at zero frequency and rises to vh, about 1.58 or 4
// dB, at the top.
Stage headShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The numerator 1, -2, 1 sums to zero, so a constant offset adds nothing to the loudness once the
// filter has settled.
Stage earHighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Zero power has no logarithm; -200 stands in for it and lies below both gates, so silent blocks
// are dropped.
double lufs(double meanSquare) {
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0;
}

} // namespace

double integratedLoudness(const std::vector<float>& samples, int channels, int sampleRate) {
    if (channels <= 0 || sampleRate <= 0)
        throw std::invalid_argument("loudness needs channels and a rate");
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) return kAbsoluteGate;
    // The weighted power of each frame summed over the channels; a mono sound is
    // counted twice, once for each speaker it plays on.
    const double speakers = channels == 1 ? 2.0 : 1.0;
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        // New filters for each channel, so the end of one does not ring into the start of the
        // next.
        Stage shelf = headShelf(sampleRate), highPass = earHighPass(sampleRate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = highPass.process(shelf.process(samples[i * channels + c]));
            power[i] += speakers * y * y;
        }
    }
    // Running sums make each block's mean one subtraction.
    std::vector<double> sum(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        sum[i + 1] = sum[i] + power[i];
    // At 48 kHz a block is 19200 frames and the step 4800, so one second gives seven blocks,
    // starting at 0 up to 28800. Frames left over after the last whole block are not measured.
    const std::size_t block = static_cast<std::size_t>(0.4 * sampleRate + 0.5);
    std::vector<double> blocks;
    if (frames < block) {
        blocks.push_back(sum[frames] / double(frames));
    } else {
        const std::size_t step = block / 4;
        for (std::size_t at = 0; at + block <= frames; at += step)
            blocks.push_back((sum[at + block] - sum[at]) / block);
    }
    // Averages the powers, not the decibels, of the blocks strictly above the gate, and gives zero
    // when none pass.
    auto gatedMean = [&](double gate) {
        double total = 0.0;
        std::size_t count = 0;
        for (double b : blocks) {
            if (lufs(b) > gate) {
                total += b;
                ++count;
            }
        }
        return count ? total / double(count) : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGate);
    if (ungated <= 0.0) return kAbsoluteGate;
    // The second gate depends on the first mean: if that is -20 LUFS, blocks at or below -30 are
    // left out.
    const double result = gatedMean(lufs(ungated) + kRelativeGate);
    return std::max(lufs(result), kAbsoluteGate);
}

double truePeakDb(const std::vector<float>& samples, int channels) {
    if (channels <= 0) throw std::invalid_argument("a true peak needs channels");
    // A windowed sinc of 12 taps a phase reconstructs the waveform between
    // samples well enough to see the overshoot of a tone near a quarter of the rate.
    constexpr int kFactor = 4, kHalf = 6;
    double kernel[kFactor][2 * kHalf];
    for (int p = 0; p < kFactor; ++p) {
        for (int t = 0; t < 2 * kHalf; ++t) {
            // The distance in samples from tap t to the point p quarters after sample i. Phase 0
            // has whole distances, where the sinc vanishes except at t = 5, so it returns the
            // sample itself.
            const double x = double(t - kHalf + 1) - double(p) / kFactor;
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kHalf + 1));
            kernel[p][t] = sinc * window;
        }
    }
    // Signed, because the taps reach before the first frame; the lambda below reads zeros outside
    // the sound.
    const long frames = static_cast<long>(samples.size()) / channels;
    double largest = 0.0;
    for (int c = 0; c < channels; ++c) {
        auto at = [&](long i) {
            return i < 0 || i >= frames ? 0.0 : double(samples[i * channels + c]);
        };
        // Starting at -1 covers the three points between the silence before the sound and its
        // first sample, where the waveform can already overshoot.
        for (long i = -1; i < frames; ++i) {
            for (int p = 0; p < kFactor; ++p) {
                double y = 0.0;
                for (int t = 0; t < 2 * kHalf; ++t)
                    y += kernel[p][t] * at(i + t - kHalf + 1);
                largest = std::max(largest, std::fabs(y));
            }
        }
    }
    return largest > 0.0 ? 20.0 * std::log10(largest) : -200.0;
}

void normaliseLoudness(std::vector<float>& samples, int channels, int sampleRate, double targetLufs,
                       double ceilingDb, const char* what) {
    const double now = integratedLoudness(samples, channels, sampleRate);
    if (now <= kAbsoluteGate) throw std::runtime_error(std::string(what) + " is silent");
    const double gainDb = targetLufs - now;
    // A gain in decibels simply adds to the peak, so the result is known before anything is
    // scaled, and a throw leaves the samples untouched. For -25 LUFS and a target of -19 the gain
    // is 6 dB, and a peak of -10 becomes -4.
    const double peak = truePeakDb(samples, channels) + gainDb;
    if (peak > ceilingDb)
        throw std::runtime_error(std::string(what) + " would peak at " + std::to_string(peak) +
                                 " dBTP at " + std::to_string(targetLufs) + " LUFS");
    const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& s : samples)
        s *= gain;
}

} // namespace soundgen
