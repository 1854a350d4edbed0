/*
 * Building blocks for generated sound: an envelope, a filter, two oscillators and helpers that
 * mix, measure, scale and fade sample buffers. Phases count in cycles and dt is the phase step per
 * sample. The filter carries its state from one sample to the next.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>

namespace soundgen {

double Adsr::level(double t, double hold) const {
    if (t < 0) return 0;
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
        return sustain;
    };
    if (t < hold) return held(t);
    // Release starts from the level reached at hold: with an attack of 0.1 and a hold of 0.05 it
    // falls from 0.5. The minimum avoids dividing by zero.
    const double r = (t - hold) / std::max(release, 1e-4);
    return r >= 1 ? 0 : held(hold) * (1 - r);
}

void Svf::set(double cutoffHz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stays
    // under it.
    cutoffHz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    g_ = std::tan(kPi * cutoffHz / kSampleRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Svf::Out Svf::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {float(v2), float(v1), float(x - k_ * v1 - v2)};
}

namespace {
// Polynomial correction of a step at the wrap of the phase (keeps aliasing down).
double polyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

double softSaw(double phase, double dt) {
    const double p = phase - std::floor(phase);
    return 2.0 * p - 1.0 - polyBlep(p, dt);
}

double softSquare(double phase, double dt, double width) {
    const double p = phase - std::floor(phase);
    double v = p < width ? 1.0 : -1.0;
    v += polyBlep(p, dt);
    // Shifts the phase so the falling edge lies at 0, where polyBlep expects a step.
    double q = p - width;
    q -= std::floor(q);
    v -= polyBlep(q, dt);
    return v;
}

void mixInto(Signal& dst, const Signal& src, int offset, float gain, bool wrap) {
    const int n = int(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long long j = offset + (long long)i;
        if (wrap) {
            // With 100 samples, position 105 wraps to 5 and -3 to 97.
            j %= n;
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[size_t(j)] += src[i] * gain;
    }
}

float peak(const Signal& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

void scale(Signal& s, float gain) {
    for (float& v : s) v *= gain;
}

void fadeEdges(Signal& s, double inSeconds, double outSeconds) {
    // Capped at the buffer length; on short buffers the two fades overlap and multiply.
    const size_t in = std::min(s.size(), size_t(secondsToSamples(inSeconds)));
    const size_t out = std::min(s.size(), size_t(secondsToSamples(outSeconds)));
    for (size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

}  // namespace soundgen
