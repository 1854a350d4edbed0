#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline int secondsToSamples(double s) {
    return int(std::lround(s * kSampleRate));
}

// A mono signal. Music renders into a stereo pair of these.
using Signal = std::vector<float>;

// Deterministic noise: the same sounds come out of every build.
class Noise {
  public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    // White noise in [-1, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ * (1.0 / 4294967296.0) * 2.0 - 1.0);
    }
    // Uniform in [0, 1).
    double unit() { return (next() + 1.0) * 0.5; }

  private:
    uint32_t state_;
};

// Attack, decay, sustain level, release (seconds); the note is held for `hold` seconds.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
    double level(double t, double hold) const;
    double length(double hold) const { return hold + release; }
};

// Exponential decay from 1 with the given time constant, after a short linear attack.
inline double percussive(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Topology-preserving state-variable filter: low, band and high outputs from one pass.
class Svf {
  public:
    void set(double cutoffHz, double q);
    struct Out {
        float low, band, high;
    };
    Out process(float x);

  private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePole {
  public:
    void setLowpass(double cutoffHz) { a_ = std::exp(-kTwoPi * cutoffHz / kSampleRate); }
    float low(float x) {
        z_ = (1.0 - a_) * x + a_ * z_;
        return float(z_);
    }
    float high(float x) { return x - low(x); }

  private:
    double a_ = 0, z_ = 0;
};

// Band-limited-enough oscillators for our purposes: phase in cycles.
inline double sine(double phase) {
    return std::sin(kTwoPi * phase);
}
double softSaw(double phase, double dt);
double softSquare(double phase, double dt, double width = 0.5);
inline double triangle(double phase) {
    const double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

// Adds `src` into `dst` at `offset`, wrapping past the end when `wrap` (for seamless loops).
void mixInto(Signal& dst, const Signal& src, int offset, float gain, bool wrap);
float peak(const Signal& s);
void scale(Signal& s, float gain);
// Short fades so that one-shot sounds start and end on silence.
void fadeEdges(Signal& s, double inSeconds, double outSeconds);

}  // namespace soundgen
