/*
 * Synthesises single notes and drum hits, one buffer per call. A voice sizes its buffer with make,
 * then fills it sample by sample: oscillator phases counted in cycles are advanced, noise or waves
 * go through a filter where the voice has one, and an envelope and velocity scale the result. Held
 * voices add room for a release beyond hold, while struck ones have a fixed length. Oscillators
 * and filters are locals, so calls share no state, and the same arguments give the same samples.
 */
#include "tools/soundgen/Instruments.h"

#include <algorithm>

namespace soundgen::instruments {

namespace {

// At least one sample is returned even for a zero or negative length. The clamp comes before the
// cast, which would turn a negative count into a huge size.
Signal make(double seconds) {
    return Signal(size_t(std::max(1, secondsToSamples(seconds))), 0.0f);
}

}  // namespace

Signal kick(float velocity) {
    Signal s = make(0.4);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The pitch drops from 158 Hz towards 48 Hz with a 35 ms time constant; summing the phase
        // keeps the wave continuous as it falls.
        const double hz = 48 + 110 * std::exp(-t / 0.035);
        phase += hz / kSampleRate;
        const double click = t < 0.004 ? (1 - t / 0.004) * 0.4 : 0;
        s[i] = float(velocity * (sine(phase) * percussive(t, 0.002, 0.12) + click));
    }
    return s;
}

Signal snare(uint32_t seed, float velocity) {
    Signal s = make(0.3);
    Noise noise(seed);
    Svf band;
    band.set(3200, 0.7);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        phase += 185.0 / kSampleRate;
        const double body = sine(phase) * percussive(t, 0.001, 0.05) * 0.6;
        const double rattle = band.process(noise.next()).band * percussive(t, 0.001, 0.09) * 1.4;
        s[i] = float(velocity * (body + rattle));
    }
    return s;
}

Signal hat(uint32_t seed, bool open, float velocity) {
    Signal s = make(open ? 0.35 : 0.08);
    Noise noise(seed);
    Svf high;
    high.set(8000, 0.9);
    const double tau = open ? 0.12 : 0.018;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        s[i] = float(velocity * 0.5 * high.process(noise.next()).high * percussive(t, 0.0005, tau));
    }
    return s;
}

Signal clap(uint32_t seed, float velocity) {
    // A hand clap is a few bursts a hair apart, then a short room tail.
    Signal s = make(0.25);
    Noise noise(seed);
    Svf band;
    // The filter frequency and burst times come from the same generator as the noise, so adding a
    // draw here changes the whole clap. Bursts fall at 0, 7 to 11 and 17 to 23 ms.
    band.set(1300 + 500 * noise.unit(), 1.4);
    const double bursts[] = {0.0, 0.007 + 0.004 * noise.unit(), 0.017 + 0.006 * noise.unit()};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        double env = 0;
        // The maximum is taken, not the sum, so overlapping bursts do not get louder; percussive
        // returns 0 before a burst has started.
        for (double b : bursts) env = std::max(env, percussive(t - b, 0.0008, 0.006));
        env = std::max(env, 0.35 * percussive(t - bursts[2], 0.001, 0.045));
        s[i] = float(velocity * 1.6 * band.process(noise.next()).band * env);
    }
    return s;
}

Signal shaker(uint32_t seed, float velocity) {
    Signal s = make(0.12);
    Noise noise(seed);
    Svf high;
    high.set(6000, 0.8);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double env = t < 0.03 ? t / 0.03 : std::exp(-(t - 0.03) / 0.025);
        s[i] = float(velocity * 0.35 * high.process(noise.next()).band * env);
    }
    return s;
}

// The noise seed is fixed, so strikes at one pitch differ only by velocity. Both partials, a fifth
// apart, start 4% sharp and settle with a 50 ms time constant.
Signal timpani(double hz, float velocity) {
    Signal s = make(1.6);
    Noise noise(7);
    Svf low;
    low.set(400, 0.7);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double bend = 1.0 + 0.04 * std::exp(-t / 0.05);
        p1 += hz * bend / kSampleRate;
        p2 += hz * 1.5 * bend / kSampleRate;
        const double tone =
            sine(p1) * percussive(t, 0.003, 0.45) + 0.4 * sine(p2) * percussive(t, 0.003, 0.2);
        const double hit = low.process(noise.next()).low * percussive(t, 0.001, 0.03);
        s[i] = float(velocity * (tone * 0.8 + hit));
    }
    return s;
}

Signal bass(double hz, double hold, float velocity, double brightness) {
    const Adsr env{0.004, 0.15, 0.75, 0.06};
    Signal s = make(env.length(hold));
    Svf low;
    double phase = 0, sub = 0;
    const double dt = hz / kSampleRate;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        phase += dt;
        sub += dt * 0.5;
        // The filter is retuned for every sample: at brightness 1 it opens from 300 to 1700 Hz
        // within 2 ms, then closes again with an 80 ms time constant, giving the note its bite.
        low.set((300 + 1400 * brightness * percussive(t, 0.002, 0.08)), 1.1);
        const double raw = 0.6 * softSaw(phase, dt) + 0.5 * sine(sub * 2);
        s[i] = float(velocity * low.process(float(raw)).low * env.level(t, hold));
    }
    return s;
}

Signal pluck(double hz, double hold, uint32_t seed, float velocity) {
    // Karplus-Strong: a burst of noise circulating in a short, damped delay line.
    Signal s = make(std::max(hold, 0.1) + 0.9);
    Noise noise(seed);
    const double period = kSampleRate / hz;
    // The line holds about one period of the wave, so its length sets the pitch: 440 Hz gives a
    // period of 100.2 samples and n = 100. At least two cells are kept so pos and next differ.
    const size_t n = std::max<size_t>(2, size_t(period));
    const double frac = period - double(n);
    std::vector<double> line(n);
    OnePole soften;
    soften.setLowpass(std::min(9000.0, hz * 8));
    for (double& v : line) v = soften.low(noise.next());
    size_t pos = 0;
    double last = 0;
    const double damping = 0.996;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const size_t next = (pos + 1) % n;
        const double out = line[pos];
        const double avg = 0.5 * (line[pos] + line[next]);
        // First-order allpass tunes the fractional part of the period.
        const double c = (1 - frac) / (1 + frac);
        const double tuned = c * avg + last - c * out;
        last = avg;
        line[pos] = tuned * damping;
        pos = next;
        const double releaseEnv = t < hold ? 1.0 : std::exp(-(t - hold) / 0.08);
        s[i] = float(velocity * 0.9 * out * releaseEnv);
    }
    fadeEdges(s, 0.0, 0.02);
    return s;
}

Signal epiano(double hz, double hold, float velocity) {
    // Two-operator FM whose brightness fades as the note rings: a tine piano.
    Signal s = make(hold + 0.5);
    double carrier = 0, modulator = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        carrier += hz / kSampleRate;
        modulator += hz / kSampleRate;
        // Velocity acts twice, on loudness and on brightness. At full velocity the index starts at
        // 2.0 and sinks towards 0.2 as the note rings.
        const double index = 1.8 * velocity * std::exp(-t / 0.35) + 0.2;
        const double tine = 0.15 * sine(carrier * 14) * percussive(t, 0.001, 0.015);
        double env = percussive(t, 0.002, 1.4);
        if (t > hold) env *= std::exp(-(t - hold) / 0.12);
        // The index is in radians but sine takes cycles, hence the division by kTwoPi.
        s[i] = float(velocity * 0.7 * env * (sine(carrier + index * sine(modulator) / kTwoPi) + tine));
    }
    return s;
}

// hold only lengthens the buffer; the decay is fixed at 0.7 s, so some sound is left at the end
// for the closing fade to remove.
Signal bell(double hz, double hold, float velocity) {
    Signal s = make(hold + 1.6);
    double c = 0, m = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        c += hz / kSampleRate;
        // A modulator at 3.5 times the pitch puts partials between the harmonics: a 440 Hz note
        // gets them at 1100 and 1980 Hz, which is heard as metal.
        m += hz * 3.5 / kSampleRate;
        const double index = 2.5 * std::exp(-t / 0.5);
        s[i] = float(velocity * 0.5 * percussive(t, 0.001, 0.7) * sine(c + index * sine(m) / kTwoPi));
    }
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal marimba(double hz, float velocity) {
    Signal s = make(0.9);
    double p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        p += hz / kSampleRate;
        const double v = sine(p) * percussive(t, 0.001, 0.25) +
                         0.3 * sine(p * 4) * percussive(t, 0.001, 0.04) +
                         0.15 * sine(p * 10) * percussive(t, 0.0005, 0.01);
        s[i] = float(velocity * 0.7 * v);
    }
    fadeEdges(s, 0.0, 0.05);
    return s;
}

Signal pad(double hz, double hold, float velocity, double brightness) {
    const Adsr env{0.35, 0.4, 0.8, 0.7};
    Signal s = make(env.length(hold));
    Svf low;
    low.set(700 + 1800 * brightness, 0.6);
    const double detune[3] = {-0.006, 0.0, 0.0071};
    double phase[3] = {0.0, 0.33, 0.71};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            // The three saws are slightly out of tune, 437.4, 440 and 443.1 Hz for a 440 Hz note,
            // and their slow beating thickens the sound. Each needs its own dt.
            const double dt = hz * (1 + detune[k]) / kSampleRate;
            phase[k] += dt;
            v += softSaw(phase[k], dt);
        }
        s[i] = float(velocity * 0.22 * low.process(float(v)).low * env.level(t, hold));
    }
    return s;
}

Signal strings(double hz, double hold, float velocity) {
    const Adsr env{0.12, 0.2, 0.85, 0.35};
    Signal s = make(env.length(hold));
    Svf low;
    low.set(2600, 0.7);
    double phase[2] = {0.0, 0.5};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // Vibrato of 0.4% grows in over the first 0.3 s, so short notes stay almost steady.
        const double vibrato = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        double v = 0;
        for (int k = 0; k < 2; ++k) {
            const double dt = hz * vibrato * (k ? 1.004 : 0.997) / kSampleRate;
            phase[k] += dt;
            v += softSaw(phase[k], dt);
        }
        s[i] = float(velocity * 0.25 * low.process(float(v)).low * env.level(t, hold));
    }
    return s;
}

Signal lead(double hz, double hold, float velocity) {
    const Adsr env{0.008, 0.12, 0.6, 0.08};
    Signal s = make(env.length(hold));
    Svf low;
    low.set(3200, 0.9);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // Vibrato waits 0.15 s and reaches full depth at 0.35 s, so quick notes are played
        // straight.
        const double vibrato = 1 + 0.006 * std::sin(kTwoPi * 6 * t) * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        const double dt = hz * vibrato / kSampleRate;
        phase += dt;
        const double v = softSquare(phase, dt, 0.3) * 0.6 + triangle(phase) * 0.4;
        s[i] = float(velocity * 0.35 * low.process(float(v)).low * env.level(t, hold));
    }
    return s;
}

}  // namespace soundgen::instruments
