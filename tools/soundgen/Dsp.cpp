/*
 * Produces and shapes samples for the sound effects. The noise sources, the oscillator and the
 * filter keep state and move on by one sample per call, so each needs exactly one call per frame,
 * in order. The envelope curves depend only on their arguments. The buffer functions work in place
 * on finished samples; peak scaling belongs last, since mixing or fading can change the largest
 * sample.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

float Rng::uniform() {
    // A zero state would stay zero for good, which is why the constructor replaces a zero seed.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits give an exactly representable float in [0, 1).
    const float unit = static_cast<float>(r >> 40) / 16777216.0f;
    return unit * 2.0f - 1.0f;
}

float PinkNoise::next() {
    const float white = rng_.uniform();
    b_[0] = 0.99886f * b_[0] + white * 0.0555179f;
    b_[1] = 0.99332f * b_[1] + white * 0.0750759f;
    b_[2] = 0.96900f * b_[2] + white * 0.1538520f;
    b_[3] = 0.86650f * b_[3] + white * 0.3104856f;
    b_[4] = 0.55000f * b_[4] + white * 0.5329522f;
    b_[5] = -0.7616f * b_[5] - white * 0.0168980f;
    // b_[6] still holds the previous call's value here; it is updated only afterwards, as a delay
    // of one sample.
    const float pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362f;
    b_[6] = white * 0.115926f;
    return pink * 0.11f; // brings the sum back to about unit range
}

float Oscillator::next(double hz) {
    const float out = static_cast<float>(std::sin(phase_));
    phase_ += 2.0 * kPi * hz / kSampleRate;
    // Takes off 1024 whole turns, so any whole multiple of the phase also jumps by whole turns.
    if (phase_ > 2.0 * kPi * 1024.0)
        phase_ -= 2.0 * kPi * 1024.0; // keeps precision, every harmonic stays in phase
    return out;
}

void Biquad::tune(double hz, double q) {
    // The upper limit, 19845 Hz, keeps the filter below half the sample rate; q must be above
    // zero.
    const double w0 = 2.0 * kPi * std::clamp(hz, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
    case Kind::LowPass:
        b0 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        b2 = b0;
        break;
    case Kind::HighPass:
        b0 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        b2 = b0;
        break;
    case Kind::BandPass: // constant 0 dB peak gain
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Biquad::process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

double glide(double a, double b, double t) {
    // Both ends must be non-zero and of the same sign. From 200 to 800, halfway gives 400.
    return a * std::pow(b / a, std::clamp(t, 0.0, 1.0));
}

double ease(double a, double b, double t) {
    const double s = 0.5 - 0.5 * std::cos(kPi * std::clamp(t, 0.0, 1.0));
    return a + (b - a) * s;
}

double attackDecay(double seconds, double attack, double tau) {
    if (seconds < 0.0) return 0.0;
    // With an attack of zero this line is skipped, so nothing is divided by zero.
    if (seconds < attack) return seconds / attack;
    return std::exp(-(seconds - attack) / tau);
}

void mixInto(Mono& dst, const Mono& src, int at, float gain) {
    // `at` must not be negative.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[at + i] += src[i] * gain;
}

void fadeEdges(Mono& samples, double fadeInSeconds, double fadeOutSeconds) {
    const int n = static_cast<int>(samples.size());
    const int in = std::min(n, framesFor(fadeInSeconds));
    const int out = std::min(n, framesFor(fadeOutSeconds));
    for (int i = 0; i < in; ++i)
        samples[i] *= static_cast<float>(ease(0.0, 1.0, double(i) / in));
    for (int i = 0; i < out; ++i)
        samples[n - 1 - i] *= static_cast<float>(ease(0.0, 1.0, double(i) / out));
}

void normalisePeak(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples)
        largest = std::max(largest, std::fabs(s));
    // Silence is left as it is, since the gain would divide by zero.
    if (largest <= 0.0f) return;
    const float gain = peak / largest;
    for (float& s : samples)
        s *= gain;
}

} // namespace soundgen
