/*
 * Builds short mono sounds from a few synthesis helpers and instrument voices, and looks them up
 * by file name. A recipe starts from a silent buffer, layers parts at chosen times through add,
 * and usually closes with finishOneShot to set the peak and fade the ends. The fever recipe goes
 * through Loop instead and skips the fades. renderEffect finds the recipe in a fixed table and
 * runs it afresh on each call. Noise seeds are constants or computed from loop counters and times,
 * so a given name renders the same samples again.
 */
#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <functional>
#include <map>

#include "tools/soundgen/Instruments.h"
#include "tools/soundgen/Sequencer.h"

namespace soundgen {

namespace in = instruments;

namespace {

Signal silence(double seconds) {
    return Signal(size_t(secondsToSamples(seconds)), 0.0f);
}

// The buffer is grown first because the mix runs with wrap off, so a late part keeps its tail. A
// 2.0 s bell added at 0.27 s leaves dst at least 2.27 s long. atSeconds must not be negative, as
// the offset is converted to an unsigned size.
void add(Signal& dst, const Signal& src, double atSeconds, float gain) {
    if (dst.size() < size_t(secondsToSamples(atSeconds)) + src.size())
        dst.resize(size_t(secondsToSamples(atSeconds)) + src.size(), 0.0f);
    mixInto(dst, src, secondsToSamples(atSeconds), gain, false);
}

// A sine whose pitch glides from `fromHz` to `toHz`, with a percussive envelope.
Signal chirp(double seconds, double fromHz, double toHz, double tau, float level = 1.0f) {
    Signal s = silence(seconds);
    // Phase is summed sample by sample instead of computed as hz times t, so the wave stays
    // continuous while the pitch moves.
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The glide covers equal musical intervals in equal times: 2400 to 1700 Hz passes about
        // 2020 Hz at the halfway point. Both frequencies must be above zero.
        const double hz = fromHz * std::pow(toHz / fromHz, t / seconds);
        phase += hz / kSampleRate;
        s[i] = float(level * sine(phase) * percussive(t, 0.001, tau));
    }
    return s;
}

// Filtered noise burst: `centreHz` band, `q` resonance, decaying with `tau`.
Signal burst(double seconds, double centreHz, double q, double tau, uint32_t seed, double attack = 0.001) {
    Signal s = silence(seconds);
    Noise noise(seed);
    Svf f;
    f.set(centreHz, q);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        s[i] = float(f.process(noise.next()).band * percussive(t, attack, tau));
    }
    return s;
}

// A low, pitch-dropping thump: doors, stamps, slams.
Signal thump(double seconds, double fromHz, double toHz, double tau) {
    Signal s = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The pitch falls towards toHz with a fixed 30 ms time constant, whatever the length: from
        // 420 to 240 Hz it has reached about 306 Hz after 0.03 s.
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.03);
        phase += hz / kSampleRate;
        s[i] = float(sine(phase) * percussive(t, 0.0015, tau));
    }
    return s;
}

// Inharmonic ringing partials (metal).
Signal ring(double seconds, const std::vector<double>& partialsHz, double tau) {
    Signal s = silence(seconds);
    for (size_t k = 0; k < partialsHz.size(); ++k) {
        double phase = 0.13 * double(k);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kSampleRate;
            phase += partialsHz[k] / kSampleRate;
            // Higher partials are quieter and die sooner. With tau 0.45 the first four have gains
            // 1, 1/2, 1/3 and 1/4 and time constants of about 0.45, 0.32, 0.25 and 0.20 s.
            s[i] += float(sine(phase) * percussive(t, 0.0005, tau / (1 + 0.4 * double(k))) / double(k + 1));
        }
    }
    return s;
}

Signal tone(double hz, double seconds, double tau, double width = 0.5) {
    Signal s = silence(seconds);
    double phase = 0;
    const double dt = hz / kSampleRate;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        phase += dt;
        s[i] = float(0.5 * softSquare(phase, dt, width) * percussive(t, 0.002, tau));
    }
    return s;
}

// Scales the loudest sample to level, then fades both ends. Silence is left unscaled to avoid
// dividing by zero. It belongs after the last add, because later parts would change the peak and
// could end without a fade.
void finishOneShot(Signal& s, float level) {
    const float p = peak(s);
    if (p > 0) scale(s, level / p);
    fadeEdges(s, 0.001, 0.01);
}

// --- the effects -------------------------------------------------------------------------------

Signal button() {
    // A crisp plastic tick.
    Signal s = silence(0.09);
    add(s, chirp(0.06, 2400, 1700, 0.012), 0, 0.8f);
    add(s, burst(0.03, 5000, 1.5, 0.004, 3), 0, 0.5f);
    finishOneShot(s, 0.7f);
    return s;
}

Signal buttonStory() {
    // Softer and rounder than the button: a page-turn blip.
    Signal s = silence(0.12);
    add(s, chirp(0.1, 1100, 800, 0.03), 0, 1.0f);
    add(s, chirp(0.1, 2200, 1600, 0.01), 0, 0.2f);
    finishOneShot(s, 0.6f);
    return s;
}

Signal fanfare(const std::vector<int>& notes, double step, double tail) {
    Signal s = silence(step * double(notes.size()) + tail);
    for (size_t i = 0; i < notes.size(); ++i) {
        const double hz = midiToHz(notes[i]);
        const bool last = i + 1 == notes.size();
        add(s, in::bell(hz, last ? 0.4 : 0.1), step * double(i), 0.6f);
        add(s, tone(hz, last ? tail : step * 1.5, last ? 0.25 : 0.06), step * double(i), 0.35f);
    }
    return s;
}

Signal buildingFinish() {
    Signal s = fanfare({72, 76, 79, 84}, 0.09, 0.9);
    add(s, in::bell(midiToHz(88), 0.3), 0.27, 0.3f);
    finishOneShot(s, 0.8f);
    return s;
}

Signal buildStart() {
    // Three hammer knocks on wood, then a saw stroke.
    Signal s = silence(0.9);
    for (int i = 0; i < 3; ++i) {
        add(s, thump(0.12, 420, 240, 0.03), 0.14 * i, 0.7f);
        add(s, burst(0.08, 1900, 2.5, 0.012, uint32_t(10 + i)), 0.14 * i, 0.9f);
    }
    // The saw stroke is written straight into the buffer, so it must fit: it starts at 0.5 s and
    // ends at 0.85 s of the 0.9 s reserved.
    Noise n(77);
    Svf f;
    f.set(2600, 1.2);
    for (int i = 0; i < secondsToSamples(0.35); ++i) {
        const double t = double(i) / kSampleRate;
        const double env = std::sin(kPi * t / 0.35) * (0.6 + 0.4 * std::sin(kTwoPi * 11 * t));
        s[size_t(secondsToSamples(0.5) + i)] += float(0.35 * env * f.process(n.next()).band);
    }
    finishOneShot(s, 0.8f);
    return s;
}

Signal fever() {
    // A two-bar party loop: kick, hats and a fast rising arpeggio. Rendered round, so it repeats
    // without a seam for as long as the fever lasts.
    Loop loop(150, 2);
    for (int beat = 0; beat < 8; ++beat) {
        loop.place(in::kick(), beat, 0.6f);
        loop.place(in::hat(uint32_t(beat + 50), true), beat + 0.5, 0.35f);
        if (beat % 2) loop.place(in::clap(uint32_t(beat + 60)), beat, 0.4f);
    }
    const int arp[8] = {0, 4, 7, 12, 16, 12, 7, 4};
    for (int i = 0; i < 32; ++i) {
        // The second bar repeats the arpeggio two semitones higher, matching the bass step from 36
        // to 38. At i = 17 the note is 74 + 4 = 78, on beat 4.25.
        const int root = i < 16 ? 72 : 74;
        loop.place(in::lead(midiToHz(root + arp[i % 8]), 0.08), i * 0.25, 0.3f);
    }
    for (int bar = 0; bar < 2; ++bar)
        loop.place(in::bass(midiToHz(bar ? 38 : 36), 4 * loop.secondsPerBeat() * 0.9, 1.0f, 1.2), bar * 4.0,
                   0.35f);
    loop.room(0.1f, 0.4f);
    Signal s(loop.left().size());
    // The stereo pair is averaged to mono, then brought to its peak here instead of through
    // finishOneShot, whose edge fades would leave a dip where the loop repeats.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * (loop.left()[i] + loop.right()[i]);
    const float p = peak(s);
    if (p > 0) scale(s, 0.75f / p);
    return s;
}

// Six quick notes climb to a bell at 0.36 s, then eight small bells cycle through notes 96, 99,
// 102 and 105. Their long tails stretch the sound to about 2.5 s, well past the starting length.
Signal levelUp() {
    Signal s = silence(1.1);
    const int notes[] = {67, 71, 74, 79, 83, 86};
    for (int i = 0; i < 6; ++i) add(s, tone(midiToHz(notes[i]), 0.25, 0.08, 0.25), 0.06 * i, 0.5f);
    add(s, in::bell(midiToHz(91), 0.3), 0.36, 0.5f);
    Noise n(5);
    for (int i = 0; i < 8; ++i)
        add(s, in::bell(midiToHz(96 + 3 * (i % 4)), 0.05), 0.4 + 0.07 * i + 0.02 * n.unit(), 0.12f);
    finishOneShot(s, 0.8f);
    return s;
}

Signal salesStart() {
    // Cash register: the drawer's mechanical clack, then the bell ("cha-ching").
    Signal s = silence(1.3);
    add(s, burst(0.05, 3500, 2.0, 0.008, 21), 0.0, 0.7f);
    add(s, burst(0.08, 1200, 3.0, 0.02, 22), 0.05, 0.8f);
    add(s, thump(0.15, 300, 160, 0.04), 0.06, 0.4f);
    add(s, ring(1.1, {2637, 3951, 5274, 7040}, 0.45), 0.13, 0.8f);
    add(s, ring(0.9, {3136, 4699, 6272}, 0.3), 0.19, 0.5f);
    finishOneShot(s, 0.8f);
    return s;
}

Signal shutter() {
    // A shop shutter rolling up: a quick run of metal slat clicks ending in a clunk.
    Signal s = silence(0.65);
    Noise n(31);
    for (int i = 0; i < 14; ++i) {
        // The generator is drawn twice per slat, first for time and then for pitch, so adding or
        // reordering draws changes the slats that follow.
        const double at = 0.03 * i + 0.004 * n.unit();
        add(s, burst(0.04, 2400 + 400 * n.unit(), 6.0, 0.01, uint32_t(100 + i)), at, 0.5f + 0.03f * float(i));
        add(s, ring(0.05, {1800 + 50.0 * i, 3100}, 0.01), at, 0.15f);
    }
    add(s, thump(0.2, 260, 120, 0.05), 0.44, 0.8f);
    add(s, ring(0.2, {1400, 2230, 3100}, 0.06), 0.44, 0.3f);
    finishOneShot(s, 0.75f);
    return s;
}

Signal stockStart() {
    // Order placed: a paper pop and two rising chimes.
    Signal s = silence(0.6);
    add(s, burst(0.04, 1500, 1.0, 0.006, 41), 0, 0.6f);
    add(s, in::marimba(midiToHz(76)), 0.03, 0.7f);
    add(s, in::marimba(midiToHz(83)), 0.13, 0.8f);
    finishOneShot(s, 0.75f);
    return s;
}

Signal charaTap() {
    // Coin: two bright square notes, the second one ringing.
    Signal s = silence(0.45);
    add(s, tone(midiToHz(83), 0.08, 0.2, 0.5), 0, 0.6f);
    add(s, tone(midiToHz(88), 0.37, 0.12, 0.5), 0.07, 0.6f);
    finishOneShot(s, 0.6f);
    return s;
}

Signal addFloorNow() {
    // A floor going up: a rumbling crane motor under busy hammering.
    Signal s = silence(4.6);
    Noise n(51);
    Svf low;
    low.set(140, 0.9);
    double phase = 0;
    // The motor bed assigns samples instead of adding, so it has to come before the hammer hits.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        phase += (55 + 4 * std::sin(kTwoPi * 0.7 * t)) / kSampleRate;
        const double env = std::min(1.0, t / 0.3) * std::min(1.0, (4.6 - t) / 0.5);
        s[i] = float(env * (0.5 * low.process(n.next()).low * 3 + 0.12 * softSaw(phase, 55.0 / kSampleRate)));
    }
    for (int i = 0; i < 18; ++i) {
        const double at = 0.2 + 0.22 * i + 0.03 * n.unit();
        // Hits 4, 9 and 14 are left out as rests, leaving 15 of 18. The jitter is drawn before the
        // skip, so rests use up a random value too.
        if (i % 5 == 4) continue;
        add(s, ring(0.25, {1250 + 30.0 * (i % 3), 2900, 4100}, 0.05), at, 0.45f);
        add(s, burst(0.05, 3000, 1.5, 0.006, uint32_t(200 + i)), at, 0.5f);
    }
    finishOneShot(s, 0.75f);
    return s;
}

Signal feverEnd() {
    Signal s = silence(1.2);
    const int notes[] = {84, 79, 76, 72, 67};
    for (int i = 0; i < 5; ++i) add(s, tone(midiToHz(notes[i]), 0.3, 0.1, 0.3), 0.08 * i, 0.5f);
    add(s, chirp(0.8, 900, 200, 0.3, 0.4f), 0.4, 0.6f);
    finishOneShot(s, 0.75f);
    return s;
}

Signal tonkan() {
    // "Ton-kan": a hammer on wood, then on metal.
    Signal s = silence(0.8);
    add(s, thump(0.15, 500, 280, 0.03), 0, 0.8f);
    add(s, burst(0.06, 1700, 2.0, 0.01, 61), 0, 0.6f);
    add(s, ring(0.55, {1560, 2610, 3890, 5120}, 0.12), 0.22, 0.9f);
    add(s, burst(0.03, 4000, 1.0, 0.004, 62), 0.22, 0.4f);
    finishOneShot(s, 0.8f);
    return s;
}

Signal stamp() {
    // A rubber stamp pressed onto paper on a desk.
    Signal s = silence(0.35);
    add(s, thump(0.3, 180, 70, 0.05), 0.0, 1.0f);
    add(s, burst(0.08, 900, 0.8, 0.015, 71), 0.0, 0.7f);
    add(s, burst(0.05, 3000, 1.0, 0.006, 72), 0.003, 0.25f);
    finishOneShot(s, 0.85f);
    return s;
}

Signal ticketUse() {
    // A ticket torn and spent: a quick zip upwards and a sparkle.
    Signal s = silence(0.55);
    Noise n(81);
    Svf f;
    for (int i = 0; i < secondsToSamples(0.16); ++i) {
        const double t = double(i) / kSampleRate;
        // Retuning the filter for each sample makes the zip: its frequency climbs from 1200 Hz
        // towards 10200 Hz while the level falls to zero.
        f.set(1200 + 9000 * t / 0.16, 3.0);
        s[size_t(i)] += float(0.8 * f.process(n.next()).band * (1 - t / 0.16));
    }
    add(s, chirp(0.2, 600, 2400, 0.1, 0.6f), 0.0, 0.6f);
    add(s, in::bell(midiToHz(93), 0.1), 0.16, 0.35f);
    add(s, in::bell(midiToHz(100), 0.1), 0.22, 0.25f);
    finishOneShot(s, 0.75f);
    return s;
}

Signal ticketGet() {
    Signal s = fanfare({79, 84, 88}, 0.08, 0.6);
    add(s, in::bell(midiToHz(96), 0.2), 0.3, 0.3f);
    finishOneShot(s, 0.8f);
    return s;
}

Signal doorClose() {
    // A short creak of the hinge, the door hitting its frame, the latch clicking home.
    Signal s = silence(0.9);
    double phase = 0;
    Noise n(91);
    for (int i = 0; i < secondsToSamples(0.3); ++i) {
        const double t = double(i) / kSampleRate;
        // Over 0.3 s the 1.7 Hz wobble covers about half a cycle, so the hinge rises from 420 to
        // 580 Hz and comes back.
        const double hz = 420 + 160 * std::sin(kTwoPi * 1.7 * t);
        phase += hz / kSampleRate;
        const double grain = 0.5 + 0.5 * std::sin(kTwoPi * 38 * t);
        s[size_t(i)] += float(0.18 * std::sin(kPi * t / 0.3) * grain * softSaw(phase, hz / kSampleRate));
    }
    add(s, thump(0.4, 140, 60, 0.08), 0.32, 1.0f);
    add(s, burst(0.2, 500, 0.7, 0.04, 92), 0.32, 0.8f);
    add(s, burst(0.04, 3800, 4.0, 0.006, 93), 0.4, 0.4f);
    add(s, ring(0.1, {2700, 4300}, 0.02), 0.4, 0.2f);
    finishOneShot(s, 0.85f);
    return s;
}

Signal rustling() {
    // Cloth moving: bright noise in soft, uneven swells.
    Signal s = silence(1.2);
    // A separate generator picks the swells, so changing how often they are drawn leaves the hiss
    // itself unchanged.
    Noise n(101), wobble(102);
    Svf f;
    f.set(3500, 0.6);
    double level = 0, target = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        if (i % 1400 == 0) target = wobble.unit();
        // A new target comes about every 32 ms, and the level covers roughly 88% of the distance
        // by then, so swells glide without jumps.
        level += (target - level) * 0.0015;
        const double envelope = std::sin(kPi * t / 1.2);
        s[i] = float(f.process(n.next()).band * level * envelope);
    }
    finishOneShot(s, 0.55f);
    return s;
}

Signal batan() {
    // "Batan": something slammed shut, hard, with a short rattle.
    Signal s = silence(0.6);
    add(s, thump(0.5, 200, 55, 0.09), 0, 1.0f);
    add(s, burst(0.3, 700, 0.6, 0.05, 111), 0, 1.0f);
    add(s, burst(0.1, 2500, 1.0, 0.01, 112), 0, 0.5f);
    for (int i = 0; i < 4; ++i)
        add(s, burst(0.03, 1800, 4.0, 0.005, uint32_t(113 + i)), 0.07 + 0.035 * i, 0.25f);
    finishOneShot(s, 0.9f);
    return s;
}

Signal curtain() {
    // A curtain drawn: a swish of cloth and the rings running along the rail.
    Signal s = silence(1.1);
    Noise n(121);
    Svf f;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kSampleRate;
        f.set(900 + 3000 * t, 1.0);
        // The sine must not go below zero here, since a negative base with power 1.5 gives NaN; t
        // stays below 1.1 because the buffer is 1.1 s long.
        s[i] = float(0.6 * f.process(n.next()).band * std::pow(std::sin(kPi * t / 1.1), 1.5));
    }
    for (int i = 0; i < 9; ++i)
        add(s, ring(0.08, {3200 + 120.0 * (i % 3), 5100}, 0.015), 0.1 + 0.09 * i, 0.15f);
    finishOneShot(s, 0.7f);
    return s;
}

Signal dogo() {
    // "Dogo": a heavy blow, a low boom with a crunch on top.
    Signal s = silence(0.65);
    add(s, thump(0.6, 120, 38, 0.14), 0, 1.0f);
    add(s, burst(0.25, 350, 0.5, 0.05, 131), 0, 1.0f);
    Signal crunch = burst(0.12, 1600, 0.8, 0.03, 132);
    // Driving the burst four times harder into tanh flattens its peaks and adds harmonics. It is
    // done before mixing so the boom stays undistorted.
    for (float& v : crunch) v = std::tanh(v * 4.0f);
    add(s, crunch, 0.004, 0.4f);
    finishOneShot(s, 0.9f);
    return s;
}

Signal clapping() {
    // A short round of applause: a small crowd clapping at their own pace, fading away.
    const double length = 2.4;
    Signal s = silence(length + 0.3);
    Noise n(141);
    for (int person = 0; person < 14; ++person) {
        const double period = 0.17 + 0.08 * n.unit();
        const float loudness = float(0.4 + 0.6 * n.unit());
        for (double t = 0.03 * n.unit(); t < length; t += period * (0.9 + 0.2 * n.unit())) {
            // Full level up to 1.5 s, then a straight fade: a clap at 1.95 s has half gain.
            const float fade = float(t < 1.5 ? 1.0 : 1.0 - (t - 1.5) / (length - 1.5));
            // The seed differs by person and time, so claps do not repeat. A start below 2.4 s
            // adds at most 239 to the person's thousand, and the 0.25 s clap still ends inside the
            // 2.7 s buffer.
            add(s, in::clap(uint32_t(person * 1000 + int(t * 100)), 1.0f), t, 0.25f * loudness * fade);
        }
    }
    finishOneShot(s, 0.8f);
    return s;
}

struct Recipe {
    std::function<Signal()> render;
    bool loops = false;
};

// The table is built on the first call and kept until exit. Keys are matched exactly, including
// case and extension.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"button.mp3", {button}},
        {"buildingFinish.mp3", {buildingFinish}},
        {"buildStart.mp3", {buildStart}},
        {"fever.mp3", {fever, true}},
        {"levelup.mp3", {levelUp}},
        {"salesStart.mp3", {salesStart}},
        {"shutter.mp3", {shutter}},
        {"stockStart.mp3", {stockStart}},
        {"charaTap.mp3", {charaTap}},
        {"addFloorNow.mp3", {addFloorNow}},
        {"feverEnd.mp3", {feverEnd}},
        {"tonkanSound.mp3", {tonkan}},
        {"stamp.mp3", {stamp}},
        {"ticketUse.mp3", {ticketUse}},
        {"button_story.mp3", {buttonStory}},
        {"ticketGet.mp3", {ticketGet}},
        {"door-close.mp3", {doorClose}},
        {"rustling-of-clothes.mp3", {rustling}},
        {"batan.mp3", {batan}},
        {"curtain.mp3", {curtain}},
        {"dogo.mp3", {dogo}},
        {"clapping_short.mp3", {clapping}},
    };
    return table;
}

}  // namespace

bool isEffect(const std::string& name) {
    return recipes().count(name) != 0;
}

// An unknown name returns false with out and loops untouched. loops may be null when the caller
// does not need the flag.
bool renderEffect(const std::string& name, Signal& out, bool* loops) {
    auto it = recipes().find(name);
    if (it == recipes().end()) return false;
    out = it->second.render();
    if (loops) *loops = it->second.loops;
    return true;
}

}  // namespace soundgen
