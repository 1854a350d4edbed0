/*
 * Composes looping stereo pieces and looks them up by file name. A piece creates a Loop with a bar
 * count, lists one chord per bar, and places notes from the instrument voices at beat positions,
 * partly through shared helpers for drums, bass, pads and arpeggios and partly by hand. Melodies
 * are text handed to the loop with a voice function. Echo and room effects follow the notes, and
 * finish comes last, setting the level and copying out both channels. renderMusic picks the piece
 * from a fixed table.
 */
#include "tools/soundgen/Music.h"

#include <functional>
#include <map>

#include "tools/soundgen/Instruments.h"

namespace soundgen {

namespace in = instruments;

namespace {

using Progression = std::vector<Chord>;

// Lays a kick, snare and hat pattern over the whole loop. fourOnFloor puts a kick on each beat and
// opens the off-beat hats; otherwise kicks fall on beats 0 and 2 alone. Seeds differ from hit to
// hit so repeats do not sound copied. Snares use seed plus up to bars * 4 - 1 and hats start at
// seed + 100, so the two ranges stay apart up to 25 bars.
void drumsBasic(Loop& loop, float gain, bool fourOnFloor, uint32_t seed) {
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const double b = bar * 4.0;
        for (int beat = 0; beat < 4; ++beat) {
            if (fourOnFloor || beat % 2 == 0) loop.place(in::kick(), b + beat, gain);
            if (beat % 2 == 1)
                loop.place(in::snare(seed + uint32_t(bar * 4 + beat)), b + beat, gain * 0.7f, 0.05f);
        }
        for (int e = 0; e < 8; ++e) {
            const bool open = e % 2 == 1 && fourOnFloor;
            loop.place(in::hat(seed + 100 + uint32_t(bar * 8 + e), open), b + e * 0.5,
                       gain * (e % 2 ? 0.45f : 0.3f), 0.3f);
        }
    }
}

// Plays one chord per bar, starting again from the first when the loop has more bars than chords,
// so chords must not be empty. Patterns 0 and 1 choose the first two figures and other values the
// walking one.
void bassLine(Loop& loop, const Progression& chords, float gain, int pattern, double brightness) {
    const double spb = loop.secondsPerBeat();
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const Chord& c = chords[size_t(bar) % chords.size()];
        // The bass sits two octaves under the chord root, lifted by an octave if that falls below
        // 33. A root of 57 gives 33 and stays; 56 would give 32 and become 44.
        const int root = c.root - 24 + (c.root - 24 < 33 ? 12 : 0);
        const double b = bar * 4.0;
        if (pattern == 0) {  // driving eighths with an octave hop
            for (int e = 0; e < 8; ++e) {
                const int note = root + ((e % 4 == 3) ? 12 : 0);
                loop.place(in::bass(midiToHz(note), spb * 0.42, 1.0f, brightness), b + e * 0.5, gain);
            }
        } else if (pattern == 1) {  // calm: root and fifth, halves
            loop.place(in::bass(midiToHz(root), spb * 1.8, 0.9f, brightness), b, gain);
            loop.place(in::bass(midiToHz(root + 7), spb * 1.8, 0.8f, brightness), b + 2, gain);
        } else {  // walking quarters
            const int steps[4] = {0, 4, 7, 9};
            for (int q = 0; q < 4; ++q)
                loop.place(in::bass(midiToHz(root + steps[q]), spb * 0.85, 0.9f, brightness), b + q, gain);
        }
    }
}

// Each note is scaled by one over the number of intervals, so a four-note chord is not louder than
// a triad merely for having more notes. mix starts empty and is grown first because mixInto is
// called without wrapping.
Signal padChord(const Chord& c, double hold, double brightness) {
    Signal mix;
    for (size_t k = 0; k < c.intervals.size(); ++k) {
        Signal note = in::pad(midiToHz(c.tone(int(k))), hold, 1.0f, brightness);
        if (mix.size() < note.size()) mix.resize(note.size(), 0.0f);
        mixInto(mix, note, 0, 1.0f / float(c.intervals.size()), false);
    }
    return mix;
}

void pads(Loop& loop, const Progression& chords, float gain, double brightness) {
    // The key is held for nearly the whole bar, and the pad's 0.7 s release then runs under the
    // next chord, which softens the change.
    const double hold = 4 * loop.secondsPerBeat() * 0.97;
    for (int bar = 0; bar < loop.bars(); ++bar)
        loop.place(padChord(chords[size_t(bar) % chords.size()], hold, brightness), bar * 4.0, gain);
}

// Chord tones in a repeating figure, one note every `step` beats.
template <class Voice>
void arpeggio(Loop& loop, const Progression& chords, const std::vector<int>& figure, double step, float gain,
              float pan, Voice voice) {
    // Adding 0.5 rounds to the nearest count, so a step of 0.5 gives 8 notes and a division
    // landing slightly low still rounds up.
    const int perBar = int(4.0 / step + 0.5);
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const Chord& c = chords[size_t(bar) % chords.size()];
        for (int i = 0; i < perBar; ++i) {
            // Figure entries are positions in the chord, not semitones. The figure restarts with
            // each bar, as i counts from zero there.
            const int note = c.tone(figure[size_t(i) % figure.size()]);
            loop.place(voice(midiToHz(note), step * loop.secondsPerBeat() * 0.8), bar * 4.0 + i * step, gain,
                       pan);
        }
    }
}

// Must be the last call of a piece: the level is set after the notes, echo and room are in, so
// nothing may be added afterwards.
void finish(Loop& loop, Signal& left, Signal& right) {
    loop.normalise(0.85f);
    left = loop.left();
    right = loop.right();
}

// Main tower theme: bright, busy and catchy.
void mainTheme(Signal& left, Signal& right) {
    Loop loop(132, 16);
    const Progression chords = {major(60), major(67), minor(69), major(65), major(60), major(67),
                                major(65), major(67), minor(69), major(65), major(60), major(67),
                                major(65), major(67), major(60), major(60)};
    drumsBasic(loop, 0.55f, true, 11);
    bassLine(loop, chords, 0.42f, 0, 1.0);
    pads(loop, chords, 0.25f, 0.6);
    arpeggio(loop, chords, {0, 1, 2, 3, 2, 1, 0, 1}, 0.5, 0.2f, -0.4f,
             [](double hz, double hold) { return in::pluck(hz, hold, 5); });
    // Sixteen bars of eight tokens, 128 in total, so each double-spaced group falls on one chord.
    // The trailing space in the first three literals matters: joined without it, B4 and C5 would
    // become one token.
    const std::string melody =
        "G4 C5 E5 G5 - E5 C5 .  D5 - B4 D5 G5 - F5 E5  E5 - C5 E5 A5 - G5 E5  F5 - E5 D5 C5 - . . "
        "G4 C5 E5 G5 - A5 G5 E5  D5 - G5 - B5 - A5 G5  A5 - G5 F5 E5 - D5 C5  D5 - - - . . G4 B4 "
        "C5 - E5 - A5 - G5 A5  F5 - A5 - C6 - A5 F5  G5 - E5 C5 G5 - E5 G5  B5 - A5 G5 D5 - . . "
        "A5 - G5 A5 C6 - A5 G5  B5 - A5 B5 D6 - C6 B5  C6 - G5 E5 C5 - E5 G5  C6 - - - . . . .";
    loop.melody(melody, 0, 0.5f, 0.15f, [](double hz, double hold) { return in::lead(hz, hold); });
    // The bell doubles the lead an octave higher, with half the hold and about a quarter of the
    // gain, adding sparkle without a second tune.
    loop.melody(melody, 0, 0.12f, -0.2f, [](double hz, double hold) { return in::bell(hz * 2, hold * 0.5); });
    loop.echo(0.75, 0.3f, 0.25f);
    loop.room(0.12f, 0.5f);
    finish(loop, left, right);
}

// The chairman's room: slow, heavy, a little menacing.
void kaichoRoom(Signal& left, Signal& right) {
    Loop loop(84, 8);
    const Progression chords = {minor(62), minor(62), major(58),   major(57),
                                minor(62), minor(67), seventh(57), seventh(57)};
    const double spb = loop.secondsPerBeat();
    for (int bar = 0; bar < loop.bars(); ++bar) {
        // The bar indexes the chord list directly, without wrapping, so the list needs at least as
        // many chords as the loop has bars; here both are 8.
        const Chord& c = chords[size_t(bar)];
        for (size_t k = 0; k < c.intervals.size(); ++k)
            loop.place(in::strings(midiToHz(c.tone(int(k)) - 12), 4 * spb * 0.95), bar * 4.0, 0.22f,
                       float(k) * 0.3f - 0.3f);
        loop.place(in::timpani(midiToHz(c.root - 24)), bar * 4.0, 0.5f);
        if (bar % 2 == 1) loop.place(in::timpani(midiToHz(c.root - 24)), bar * 4.0 + 3.5, 0.3f);
    }
    arpeggio(loop, chords, {0, 2, 1, 2}, 0.5, 0.28f, 0.3f,
             [](double hz, double hold) { return in::pluck(hz / 2, hold, 9); });
    bassLine(loop, chords, 0.35f, 1, 0.4);
    loop.melody(
        "D5 - - - E5 F5 - -  A5 - - - G5 F5 E5 -  F5 - - - D5 - Bb4 -  C#5 - - - - - . .  "
        "D5 - - - E5 F5 - -  G5 - - - Bb5 - A5 G5  A5 - - - G5 - E5 -  C#5 - - - - - . .",
        0, 0.3f, -0.1f, [](double hz, double hold) { return in::strings(hz, hold); });
    loop.room(0.3f, 0.9f);
    finish(loop, left, right);
}

// The office: easy-going electric piano over a soft groove.
void jimusyo(Signal& left, Signal& right) {
    Loop loop(92, 12);
    const Progression chords = {major7(65), minor7(62),  minor7(67), seventh(60), major7(65),  minor7(69),
                                major7(70), seventh(60), minor7(62), minor7(67),  seventh(60), major7(65)};
    const double spb = loop.secondsPerBeat();
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const Chord& c = chords[size_t(bar)];
        // 1.5 is stored exactly and copied unchanged from this list, so the equality test below
        // holds for it; the middle stab is held for 1.2 beats and the others for 0.8.
        for (double at : {0.0, 1.5, 3.0}) {
            for (size_t k = 0; k < c.intervals.size(); ++k)
                loop.place(in::epiano(midiToHz(c.tone(int(k))), spb * (at == 1.5 ? 1.2 : 0.8), 0.6f),
                           bar * 4.0 + at, 0.16f, float(k) * 0.2f - 0.3f);
        }
        loop.place(in::kick(0.6f), bar * 4.0, 0.4f);
        loop.place(in::kick(0.5f), bar * 4.0 + 2.5, 0.3f);
        loop.place(in::clap(uint32_t(300 + bar), 0.5f), bar * 4.0 + 1, 0.2f, 0.1f);
        loop.place(in::clap(uint32_t(400 + bar), 0.5f), bar * 4.0 + 3, 0.2f, 0.1f);
        for (int e = 0; e < 8; ++e)
            loop.place(in::shaker(uint32_t(500 + bar * 8 + e)), bar * 4.0 + e * 0.5, 0.5f, 0.4f);
    }
    bassLine(loop, chords, 0.4f, 1, 0.5);
    loop.melody(
        "A5 - - G5 F5 - C5 -  . . D5 E5 F5 - A5 -  G5 - - F5 D5 - Bb4 -  C5 - - - . . . .  "
        "A5 - - C6 A5 - F5 -  E5 - C5 - E5 - G5 -  F5 - D5 - Bb4 - D5 -  E5 - - - . . C5 D5  "
        "F5 - - E5 D5 - A4 -  Bb4 - D5 - G5 - F5 -  E5 - - - C5 - E5 -  F5 - - - - - . .",
        0, 0.3f, 0.2f, [](double hz, double) { return in::marimba(hz); });
    loop.echo(0.75, 0.35f, 0.2f);
    loop.room(0.18f, 0.7f);
    finish(loop, left, right);
}

// A serious scene: pulsing bass, stabbing strings, a clock that will not stop.
void shiriasu(Signal& left, Signal& right) {
    Loop loop(104, 12);
    const Progression chords = {minor(64), minor(64), major(60), major(62), minor(64), minor(64),
                                minor(57), major(59), major(60), major(62), major(59), seventh(59)};
    const double spb = loop.secondsPerBeat();
    bassLine(loop, chords, 0.45f, 0, 0.35);
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const Chord& c = chords[size_t(bar)];
        for (double at : {0.0, 0.75, 1.5, 2.5, 3.0}) {
            // Stabs take three chord tones even from the seventh chord, which keeps the pans at
            // -0.35, 0 and 0.35.
            for (size_t k = 0; k < 3; ++k)
                loop.place(in::strings(midiToHz(c.tone(int(k))), spb * 0.2), bar * 4.0 + at, 0.13f,
                           float(k) * 0.35f - 0.35f);
        }
        loop.place(in::timpani(midiToHz(c.root - 24)), bar * 4.0, 0.4f);
        loop.place(in::kick(0.8f), bar * 4.0 + 2, 0.35f);
        // Sixteen hats a bar form the clock, with the four that fall on a beat twice as loud.
        for (int s = 0; s < 16; ++s)
            loop.place(in::hat(uint32_t(700 + bar * 16 + s)), bar * 4.0 + s * 0.25, s % 4 == 0 ? 0.3f : 0.15f,
                       0.35f);
    }
    pads(loop, chords, 0.16f, 0.2);
    loop.melody(
        "E5 - - - - - F#5 G5  B5 - - - A5 - G5 -  E5 - - - G5 - - -  F#5 - - - - - . .  "
        "E5 - - - - - F#5 G5  B5 - - - C6 - B5 -  A5 - - - E5 - - -  D#5 - - - - - . .  "
        "E5 - G5 - C6 - B5 -  A5 - F#5 - D5 - . .  D#5 - - - F#5 - - -  B5 - - - - - . .",
        0, 0.22f, -0.15f, [](double hz, double hold) { return in::lead(hz, hold); });
    loop.room(0.22f, 0.8f);
    finish(loop, left, right);
}

// The TV show: a bouncy studio jingle with hand claps.
void tv(Signal& left, Signal& right) {
    Loop loop(144, 16);
    const Progression chords = {major(67), minor(64), major(60), major(62), major(67), minor(64),
                                major(60), major(62), major(60), major(62), minor(59), minor(64),
                                major(60), major(62), major(67), major(67)};
    drumsBasic(loop, 0.5f, false, 21);
    for (int bar = 0; bar < loop.bars(); ++bar) {
        loop.place(in::clap(uint32_t(900 + bar)), bar * 4.0 + 1, 0.45f, -0.1f);
        loop.place(in::clap(uint32_t(950 + bar)), bar * 4.0 + 3, 0.45f, 0.1f);
    }
    bassLine(loop, chords, 0.42f, 2, 0.9);
    // Off-beat guitar stabs.
    for (int bar = 0; bar < loop.bars(); ++bar) {
        const Chord& c = chords[size_t(bar)];
        // The k + 3 starts the stab at the fourth chord position, and seeds 40 to 42 give the
        // three strings different noise.
        for (int q = 0; q < 4; ++q)
            for (size_t k = 0; k < 3; ++k)
                loop.place(in::pluck(midiToHz(c.tone(int(k) + 3)), 0.12, uint32_t(40 + k)),
                           bar * 4.0 + q + 0.5, 0.15f, 0.45f);
    }
    const std::string melody =
        "D5 D5 B4 D5 G5 - F#5 G5  E5 - B4 - E5 G5 - .  E5 E5 C5 E5 G5 - E5 C5  D5 - F#5 - A5 - . .  "
        "D5 D5 B4 D5 G5 - A5 B5  G5 - E5 - G5 B5 - .  C6 - B5 A5 G5 - E5 C5  D5 - - - . . D5 E5  "
        "G5 - E5 - C5 - E5 G5  A5 - F#5 - D5 - F#5 A5  B5 - F#5 - D5 - B4 D5  E5 - G5 - B5 - . .  "
        "C6 - B5 A5 G5 - E5 G5  A5 - G5 F#5 A5 - C6 B5  G5 - D5 - B4 - D5 -  G5 - - - . . . .";
    loop.melody(melody, 0, 0.36f, -0.1f, [](double hz, double hold) { return in::lead(hz, hold); });
    loop.melody(melody, 0, 0.14f, 0.25f, [](double hz, double) { return in::marimba(hz * 2); });
    loop.room(0.1f, 0.5f);
    finish(loop, left, right);
}

// Peace: slow pads, a bell tune and a gently rolling arpeggio.
void heiwa(Signal& left, Signal& right) {
    Loop loop(70, 8);
    const Progression chords = {major(62), major(69), minor(71), major(67),
                                major(62), major(67), major(69), major(62)};
    pads(loop, chords, 0.3f, 0.35);
    // The figure climbs to position 4 and returns, filling a bar's eight half-beat steps exactly;
    // the voice plays an octave down at hz / 2.
    arpeggio(loop, chords, {0, 1, 2, 3, 4, 3, 2, 1}, 0.5, 0.14f, 0.35f,
             [](double hz, double hold) { return in::epiano(hz / 2, hold, 0.5f); });
    bassLine(loop, chords, 0.3f, 1, 0.2);
    loop.melody(
        "F#5 - - - E5 - D5 -  E5 - - - C#5 - A4 -  D5 - - - F#5 - B5 -  A5 - - - - - - -  "
        "F#5 - - - A5 - D6 -  B5 - - - G5 - D5 -  E5 - - - C#5 - E5 -  D5 - - - - - - -",
        0, 0.35f, -0.15f, [](double hz, double hold) { return in::bell(hz, hold); });
    loop.echo(1.0, 0.4f, 0.3f);
    loop.room(0.35f, 0.9f);
    finish(loop, left, right);
}

// Built on first use and kept until exit. A piece is stored as a function, so nothing is rendered
// until renderMusic calls it.
const std::map<std::string, std::function<void(Signal&, Signal&)>>& pieces() {
    static const std::map<std::string, std::function<void(Signal&, Signal&)>> table = {
        {"bgm.mp3", mainTheme},   {"kaichoroom.mp3", kaichoRoom},
        {"jimusyo.mp3", jimusyo}, {"shiriasu.mp3", shiriasu},
        {"tv.mp3", tv},           {"heiwa.mp3", heiwa},
    };
    return table;
}

}  // namespace

bool isMusic(const std::string& name) {
    return pieces().count(name) != 0;
}

// An unknown name returns false and leaves both signals as they were; a known one replaces their
// contents through finish.
bool renderMusic(const std::string& name, Signal& left, Signal& right) {
    auto it = pieces().find(name);
    if (it == pieces().end()) return false;
    it->second(left, right);
    return true;
}

}  // namespace soundgen
