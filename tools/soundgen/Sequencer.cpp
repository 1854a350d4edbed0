/*
 * Turns chords and note names into note numbers, and builds a loop in two equally long sample
 * buffers sized at construction. Notes go in first through place; echo, room and normalise then
 * rework the buffers as a whole. Both effects run over the loop several times with their delay
 * memory kept, so the tail of the end already sounds at the start. Normalise belongs last, since
 * the effects change the peak.
 */
#include "tools/soundgen/Sequencer.h"

#include <algorithm>
#include <cctype>

namespace soundgen {

// Rounding the octave down lets negative indexes walk below the root: for major(60), index -1
// gives octave -1 and k 2, so 60 + 7 - 12 = 55. The intervals must not be empty, as n is the
// divisor.
int Chord::tone(int index) const {
    const int n = int(intervals.size());
    const int octave = index >= 0 ? index / n : -((-index + n - 1) / n);
    const int k = index - octave * n;
    return root + intervals[size_t(k)] + 12 * octave;
}

Chord major(int root) {
    return {root, {0, 4, 7}};
}
Chord minor(int root) {
    return {root, {0, 3, 7}};
}
Chord seventh(int root) {
    return {root, {0, 4, 7, 10}};
}
Chord minor7(int root) {
    return {root, {0, 3, 7, 10}};
}
Chord major7(int root) {
    return {root, {0, 4, 7, 11}};
}

Loop::Loop(double bpm, int bars, int beatsPerBar) : bpm_(bpm), bars_(bars), beatsPerBar_(beatsPerBar) {
    const size_t n = size_t(std::lround(beats() * secondsPerBeat() * kSampleRate));
    left_.assign(n, 0.0f);
    right_.assign(n, 0.0f);
}

int Loop::sampleAt(double beat) const {
    return int(std::lround(beat * secondsPerBeat() * kSampleRate));
}

void Loop::place(const Signal& note, double beat, float gain, float pan) {
    // Equal-power pan.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
    const int at = sampleAt(beat);
    // A pan of 0 gives an angle of pi/4, so each side gets about 0.707 of the gain.
    mixInto(left_, note, at, gain * float(std::cos(angle)), true);
    mixInto(right_, note, at, gain * float(std::sin(angle)), true);
}

void Loop::echo(double delayBeats, float feedback, float wet) {
    const size_t n = left_.size();
    // At least one sample, because d is the modulus for pos.
    const size_t d = std::max<size_t>(1, size_t(sampleAt(delayBeats)));
    // Ping-pong: the left echo feeds the right line and back. Passes over the loop until what
    // the lines carry in has died away, then the last pass is kept.
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    const Signal dryL = left_, dryR = right_;
    int passes = 2;
    // Adds a pass for each power of feedback above 0.01, up to 8 passes in all: 0.3 gives 0.3,
    // 0.09 and 0.027, hence 5.
    for (float f = feedback; f > 0.01f && passes < 8; f *= feedback) ++passes;
    size_t pos = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // Reading both cells before overwriting them yields what was written d samples ago;
            // pos runs on across passes.
            const float outL = lineL[pos], outR = lineR[pos];
            lineL[pos] = dryL[i] + outR * feedback;
            lineR[pos] = outL * feedback;
            pos = (pos + 1) % d;
            if (pass == passes - 1) {
                left_[i] = dryL[i] + wet * outL;
                right_[i] = dryR[i] + wet * outR;
            }
        }
    }
}

void Loop::room(float wet, float size) {
    // A small Schroeder room per side, run circularly like the echo.
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int allpasses[2] = {225, 556};
    auto process = [&](Signal& channel, int spread) {
        const size_t n = channel.size();
        std::vector<std::vector<float>> comb(4), ap(2);
        std::vector<size_t> combPos(4, 0), apPos(2, 0);
        std::vector<float> damp(4, 0.0f);
        for (int k = 0; k < 4; ++k) comb[size_t(k)].assign(size_t(combs[k] + spread), 0.0f);
        for (int k = 0; k < 2; ++k) ap[size_t(k)].assign(size_t(allpasses[k] + spread / 2), 0.0f);
        const Signal dry = channel;
        const float feedback = 0.7f + 0.28f * size;
        for (int pass = 0; pass < 3; ++pass) {
            for (size_t i = 0; i < n; ++i) {
                float sum = 0;
                for (size_t k = 0; k < 4; ++k) {
                    float& cell = comb[k][combPos[k]];
                    // Low-passes the fed-back signal, so high frequencies die away sooner than low
                    // ones.
                    damp[k] = cell * 0.6f + damp[k] * 0.4f;
                    sum += cell;
                    cell = dry[i] * 0.25f + damp[k] * feedback;
                    combPos[k] = (combPos[k] + 1) % comb[k].size();
                }
                for (size_t k = 0; k < 2; ++k) {
                    float& cell = ap[k][apPos[k]];
                    const float out = cell - sum * 0.5f;
                    cell = sum + cell * 0.5f;
                    sum = out;
                    apPos[k] = (apPos[k] + 1) % ap[k].size();
                }
                if (pass == 2) channel[i] = dry[i] + wet * sum;
            }
        }
    };
    process(left_, 0);
    // Longer delays on the right, by 23 samples in the combs and 11 in the allpasses, make the two
    // tails differ.
    process(right_, 23);
}

void Loop::normalise(float target) {
    const float p = std::max(peak(left_), peak(right_));
    // A silent loop stays as it is, which avoids dividing by zero.
    if (p <= 0) return;
    scale(left_, target / p);
    scale(right_, target / p);
}

int parseNote(const std::string& token) {
    if (token.empty()) return -1;
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = char(std::toupper(static_cast<unsigned char>(token[0])));
    // Also turns away "-" and ".", so melody starts no note on them.
    if (letter < 'A' || letter > 'G') return -1;
    int note = kSteps[letter - 'A'];
    size_t i = 1;
    if (i < token.size() && token[i] == '#')
        ++note, ++i;
    else if (i < token.size() && token[i] == 'b')
        --note, ++i;
    if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return -1;
    const int octave = std::stoi(token.substr(i));
    // C4 is 0 + 12 * 5 = 60; Bb3 is 11 - 1 + 12 * 4 = 58.
    return note + 12 * (octave + 1);
}

}  // namespace soundgen
