// Each sound is a short recipe over the blocks of Dsp.h. The numbers were tuned
// by looking at spectrograms and waveforms; the comments say what each one is for.
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace soundgen {
namespace {

double secondsAt(int frame) {
    return static_cast<double>(frame) / kSampleRate;
}

// Sum of sines at whole multiples of one phase, so a swept tone keeps its
// harmonics locked together.
double additive(double phase, std::initializer_list<double> gains) {
    double sum = 0.0;
    int k = 1;
    for (double g : gains)
        sum += g * std::sin(k++ * phase);
    return sum;
}

Mono finish(Mono samples, double fadeOut) {
    fadeEdges(samples, 0.002, fadeOut);
    normalisePeak(samples, kTargetPeak);
    return samples;
}

// A bell-like chime: a fundamental with a few partials that die faster the
// higher they are; the slightly stretched top partial gives the shimmer.
Mono chime(double hz, double seconds, double tau) {
    struct Partial {
        double ratio, gain, tauScale;
    };
    static constexpr Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.4, 0.6}, {3.0, 0.18, 0.4}, {4.2, 0.1, 0.25}};
    Mono out(framesFor(seconds), 0.0f);
    for (const Partial& p : partials) {
        Oscillator osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double env = attackDecay(secondsAt(static_cast<int>(i)), 0.005, tau * p.tauScale);
            out[i] += static_cast<float>(p.gain * env * osc.next(hz * p.ratio));
        }
    }
    return out;
}

// Start: a rising C major arpeggio of chimes, bright and welcoming.
Mono start() {
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    const double length = 1.0;
    Mono out;
    for (int n = 0; n < 4; ++n) {
        const double onset = 0.07 * n;
        mixInto(out, chime(notes[n], length - onset, n == 3 ? 0.45 : 0.28), framesFor(onset));
    }
    return finish(std::move(out), 0.08);
}

// Next and previous: a tone gliding up (or down) with a breath of band-passed
// noise gliding the same way, a short "swoosh".
Mono sweepBlip(double fromHz, double toHz, double noiseFromHz, double noiseToHz,
               std::uint64_t seed) {
    const double seconds = 0.2;
    Mono out(framesFor(seconds));
    Oscillator osc;
    Rng rng(seed);
    // Two band-passes in a row keep the breath to a narrow, moving band instead of a hiss.
    Biquad band(Biquad::Kind::BandPass, noiseFromHz, 2.0),
        band2(Biquad::Kind::BandPass, noiseFromHz, 2.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double t = sec / seconds;
        if (i % 16 == 0) {
            band.tune(glide(noiseFromHz, noiseToHz, t), 2.0);
            band2.tune(glide(noiseFromHz, noiseToHz, t), 2.0);
        }
        const double env = attackDecay(sec, 0.008, seconds * 0.4);
        const double tone = additive(osc.phase(), {1.0, 0.25});
        osc.next(glide(fromHz, toHz, t / 0.8));
        out[i] =
            static_cast<float>(env * (tone + 0.8 * band2.process(band.process(rng.uniform()))));
    }
    return finish(std::move(out), 0.03);
}

Mono next() {
    return sweepBlip(520.0, 1560.0, 1200.0, 5000.0, 11);
}
Mono prev() {
    return sweepBlip(1400.0, 470.0, 5000.0, 1200.0, 12);
}

// Menu: a soft "bloop", a low tone that pops quickly upwards and dies, softened
// by a low-pass.
Mono menu() {
    const double seconds = 0.11;
    Mono out(framesFor(seconds));
    Oscillator osc;
    Biquad soft(Biquad::Kind::LowPass, 2500.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double tone = additive(osc.phase(), {1.0, 0.15});
        osc.next(glide(280.0, 760.0, sec / 0.035));
        out[i] = soft.process(static_cast<float>(attackDecay(sec, 0.003, 0.028) * tone));
    }
    return finish(std::move(out), 0.02);
}

// Select: the lightest tick, a very short high ping over a click of noise.
Mono select() {
    const double seconds = 0.045;
    Mono out(framesFor(seconds));
    Oscillator osc;
    Rng rng(21);
    Biquad click(Biquad::Kind::BandPass, 5200.0, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double ping = 0.7 * attackDecay(sec, 0.0008, 0.006) * osc.next(2900.0);
        const double noise = attackDecay(sec, 0.0005, 0.0025) * click.process(rng.uniform());
        out[i] = static_cast<float>(ping + noise);
    }
    return finish(std::move(out), 0.01);
}

// Start over: a playful descending "boing", a hollow tone (odd harmonics) that
// falls two octaves while wobbling like a spring that settles.
Mono startOver() {
    const double seconds = 0.85;
    Mono out(framesFor(seconds));
    Oscillator osc;
    Biquad soft(Biquad::Kind::LowPass, 3000.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double wobble = 1.0 + 0.10 * std::sin(2.0 * kPi * 9.0 * sec) * std::exp(-sec / 0.5);
        const double tone = additive(osc.phase(), {1.0, 0.0, 0.35, 0.0, 0.12});
        osc.next(glide(760.0, 190.0, sec / 0.8) * wobble);
        out[i] = soft.process(static_cast<float>(attackDecay(sec, 0.006, 0.32) * tone));
    }
    return finish(std::move(out), 0.1);
}

// One blade of the camera shutter: a burst of band-passed noise over a short
// low thump of the mechanism.
Mono shutterBurst(double seconds, double centreHz, double q, double tau, double thumpHz,
                  std::uint64_t seed) {
    Mono out(framesFor(seconds));
    Rng rng(seed);
    Biquad band(Biquad::Kind::BandPass, centreHz, q), band2(Biquad::Kind::BandPass, centreHz, q);
    Oscillator thump;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double noise =
            attackDecay(sec, 0.0008, tau) * band2.process(band.process(rng.uniform()));
        const double body = 0.1 * attackDecay(sec, 0.001, 0.012) * thump.next(thumpHz);
        out[i] = static_cast<float>(noise + body);
    }
    fadeEdges(out, 0.0005, 0.004);
    return out;
}

// Camera: the shutter opening and closing, two bursts 120 ms apart, the second
// lower and a little longer.
Mono camera() {
    Mono out;
    mixInto(out, shutterBurst(0.035, 3600.0, 1.4, 0.007, 190.0, 31), 0);
    mixInto(out, shutterBurst(0.05, 2300.0, 1.1, 0.011, 140.0, 32), framesFor(0.12));
    out.resize(framesFor(0.2), 0.0f);
    return finish(std::move(out), 0.01);
}

// Purr: pink noise gated about 26 times a second, a breathed-in phrase that is
// quieter and a little slower, then a breathed-out one, over a low rumble.
Mono purr() {
    struct Phrase {
        double from, to, rateHz, level;
    };
    static constexpr Phrase phrases[] = {{0.05, 1.15, 25.0, 0.6}, {1.25, 2.55, 27.0, 1.0}};
    const double seconds = 2.6;
    Mono out(framesFor(seconds));
    PinkNoise pink(41);
    Biquad body(Biquad::Kind::LowPass, 900.0, 0.7);
    Biquad rumble(Biquad::Kind::LowPass, 140.0, 0.9);
    // Gating the rumble leaves a slow drift below hearing; it would only waste headroom.
    Biquad dcBlock(Biquad::Kind::HighPass, 30.0, 0.7);
    double gatePhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const float source = pink.next();
        const double sound = 0.6 * body.process(source) + 2.5 * rumble.process(source);
        double level = 0.0;
        for (const Phrase& p : phrases) {
            if (sec < p.from || sec >= p.to) continue;
            const double edge = std::min(sec - p.from, p.to - sec);
            level = p.level * ease(0.0, 1.0, edge / 0.15);
            gatePhase += p.rateHz / kSampleRate;
        }
        const double pulse = std::max(0.0, std::sin(2.0 * kPi * gatePhase));
        out[i] = dcBlock.process(static_cast<float>(level * pulse * pulse * sound));
    }
    return finish(std::move(out), 0.05);
}

// A meow: a bright harmonic tone whose pitch rises then falls, shaped by three
// formant filters that move from "ee" through "ah" to "oo" while a low-pass opens
// from a hummed "m" and then closes, so the sound darkens towards its end.
struct MeowShape {
    double seconds, startHz, peakHz, endHz, peakAt, formantScale;
    std::uint64_t seed;
};

Mono meow(const MeowShape& s) {
    struct Vowel {
        double f1, f2, f3;
    };
    static constexpr Vowel ee{400.0, 2200.0, 3200.0}, ah{850.0, 1500.0, 2800.0},
        oo{450.0, 900.0, 2500.0};
    Mono out(framesFor(s.seconds));
    Oscillator osc;
    Rng breath(s.seed);
    Biquad f1(Biquad::Kind::BandPass, ee.f1, 4.0), f2(Biquad::Kind::BandPass, ee.f2, 6.0),
        f3(Biquad::Kind::BandPass, ee.f3, 8.0), dark(Biquad::Kind::LowPass, 6000.0, 0.7);
    const double last = static_cast<double>(out.size() - 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double sec = secondsAt(static_cast<int>(i));
        const double t = static_cast<double>(i) / last;
        const bool rising = t < s.peakAt;
        const double u = rising ? t / s.peakAt : (t - s.peakAt) / (1.0 - s.peakAt);
        double f0 = rising ? ease(s.startHz, s.peakHz, u) : ease(s.peakHz, s.endHz, u);
        f0 *= 1.0 + 0.012 * std::sin(2.0 * kPi * 5.5 * sec);
        if (i % 32 == 0) {
            const Vowel& a = rising ? ee : ah;
            const Vowel& b = rising ? ah : oo;
            f1.tune(ease(a.f1, b.f1, u) * s.formantScale, 4.0);
            f2.tune(ease(a.f2, b.f2, u) * s.formantScale, 6.0);
            f3.tune(ease(a.f3, b.f3, u) * s.formantScale, 8.0);
            // The mouth opens from a closed "m" in the first eighth, then slowly closes.
            dark.tune(t < 0.12 ? glide(1200.0, 6000.0, t / 0.12)
                               : glide(6000.0, 1400.0, (t - 0.12) / 0.88),
                      0.7);
        }
        // A band-limited sawtooth: every harmonic below 9 kHz at 1/k.
        double source = 0.0;
        const int harmonics = std::max(1, static_cast<int>(9000.0 / f0));
        for (int k = 1; k <= harmonics; ++k)
            source += std::sin(k * osc.phase()) / k;
        osc.next(f0);
        source += 0.05 * breath.uniform();
        const float x = static_cast<float>(source);
        const float voiced = f1.process(x) + 0.7f * f2.process(x) + 0.3f * f3.process(x);
        const double env =
            ease(0.0, 1.0, sec / 0.06) * (t < 0.65 ? 1.0 : ease(1.0, 0.0, (t - 0.65) / 0.35));
        out[i] = static_cast<float>(env) * dark.process(voiced);
    }
    return finish(std::move(out), 0.02);
}

// The first meow is a grown cat's; the second is shorter and higher.
Mono catBark1() {
    return meow({0.72, 500.0, 900.0, 400.0, 0.35, 1.0, 51});
}
Mono catBark2() {
    return meow({0.46, 600.0, 1150.0, 620.0, 0.30, 1.2, 52});
}

struct Recipe {
    const char* name;
    Mono (*render)();
};

constexpr Recipe kRecipes[] = {
    {"SND_START", start},       {"SND_NEXT", next},       {"SND_PREV", prev},
    {"SND_MENU", menu},         {"SND_SELECT", select},   {"SND_STARTOVER", startOver},
    {"SND_CAMERA", camera},     {"SND_CATPURRING", purr}, {"SND_CATBARK1", catBark1},
    {"SND_CATBARK2", catBark2},
};

} // namespace

const std::vector<std::string>& effectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Recipe& r : kRecipes)
            all.emplace_back(r.name);
        return all;
    }();
    return names;
}

Mono synthesise(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return r.render();
    throw std::invalid_argument("no recipe for the sound " + name);
}

} // namespace soundgen
