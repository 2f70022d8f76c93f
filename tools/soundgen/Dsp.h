// Small building blocks for the sound effects: oscillators, filters, noise and
// envelopes. Everything is plain float arithmetic with our own random generator,
// so two runs on any machine produce the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// One channel of samples in [-1, 1].
using Mono = std::vector<float>;

inline int framesFor(double seconds) {
    return static_cast<int>(seconds * kSampleRate + 0.5);
}

// xorshift64*: tiny, fast and the same everywhere, unlike std::rand or the
// distributions of the standard library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Uniform in [-1, 1).
    float uniform();

  private:
    std::uint64_t state_;
};

// Pink (1/f) noise from white noise through Paul Kellet's filter bank.
class PinkNoise {
  public:
    explicit PinkNoise(std::uint64_t seed) : rng_(seed) {}
    float next();

  private:
    Rng rng_;
    float b_[7] = {};
};

// Sine oscillator that keeps its phase when the frequency changes, so sweeps are
// smooth. harmonic() reads a multiple of the same phase for additive tones.
class Oscillator {
  public:
    // Advances by one sample at the given frequency and returns sin(phase).
    float next(double hz);
    double phase() const { return phase_; }

  private:
    double phase_ = 0.0;
};

// Robert Bristow-Johnson's biquad filters; the coefficients may be changed while
// the filter runs (the state is kept), which is how the formant sweeps work.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double hz, double q) : kind_(kind) { tune(hz, q); }
    void tune(double hz, double q);
    float process(float x);

  private:
    Kind kind_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential glide from a to b as t goes from 0 to 1 (pitch sweeps sound even).
double glide(double a, double b, double t);
// Smooth step from a to b as t goes from 0 to 1 (half a cosine).
double ease(double a, double b, double t);
// An envelope with a linear attack then an exponential decay of time constant tau.
double attackDecay(double seconds, double attack, double tau);

// Adds src into dst starting at frame `at`, growing dst if needed.
void mixInto(Mono& dst, const Mono& src, int at, float gain = 1.0f);

// Short raised-cosine fades at both ends so no sound starts or stops with a click.
void fadeEdges(Mono& samples, double fadeInSeconds, double fadeOutSeconds);

// Scales interleaved samples so that the largest magnitude is `peak`.
void normalisePeak(std::vector<float>& samples, float peak);

// The level every sound is normalised to: -1 dBFS, leaving room for the small
// overshoot of the lossy encoder.
inline constexpr float kTargetPeak = 0.891f;

} // namespace soundgen
