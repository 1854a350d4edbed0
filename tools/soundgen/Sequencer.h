#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// A chord as a root note (MIDI) and its intervals in semitones.
struct Chord {
    int root = 60;
    std::vector<int> intervals{0, 4, 7};
    int tone(int index) const;  // wraps over octaves, so index 3 of a triad is the root an octave up
};
Chord major(int root);
Chord minor(int root);
Chord seventh(int root);  // dominant seventh
Chord minor7(int root);
Chord major7(int root);

// One loop of music in stereo. Notes placed past the end ring on into the start, so the loop joins
// itself without a seam.
class Loop {
  public:
    Loop(double bpm, int bars, int beatsPerBar = 4);

    double bpm() const { return bpm_; }
    int bars() const { return bars_; }
    int beatsPerBar() const { return beatsPerBar_; }
    double beats() const { return double(bars_ * beatsPerBar_); }
    double secondsPerBeat() const { return 60.0 / bpm_; }
    int sampleAt(double beat) const;

    // pan: -1 left … +1 right.
    void place(const Signal& note, double beat, float gain, float pan = 0.0f);

    // Melody in eighth notes, one token each: "C5", "F#4", "Bb3"; "-" holds the previous note, "."
    // is a rest. `voice` renders (hz, hold seconds).
    template <class Voice>
    void melody(const std::string& tokens, double startBeat, float gain, float pan, Voice voice);

    // Loop-aware echo and room, run until their state repeats so the join stays seamless.
    void echo(double delayBeats, float feedback, float wet);
    void room(float wet, float size = 0.8f);
    // Scales the loop so its loudest sample sits at `target`.
    void normalise(float target);

    const Signal& left() const { return left_; }
    const Signal& right() const { return right_; }

  private:
    double bpm_;
    int bars_;
    int beatsPerBar_;
    Signal left_, right_;
};

// Parses "C5", "F#4", "Bb3" into a MIDI note; -1 when it is not a note.
int parseNote(const std::string& token);

template <class Voice>
void Loop::melody(const std::string& tokens, double startBeat, float gain, float pan, Voice voice) {
    std::vector<std::string> list;
    std::string current;
    for (char c : tokens + " ") {
        if (c == ' ') {
            if (!current.empty()) list.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const int note = parseNote(list[i]);
        if (note < 0) continue;
        size_t held = 1;
        while (i + held < list.size() && list[i + held] == "-") ++held;
        const double hold = held * 0.5 * secondsPerBeat() * 0.92;
        place(voice(midiToHz(note), hold), startBeat + 0.5 * double(i), gain, pan);
    }
}

}  // namespace soundgen
