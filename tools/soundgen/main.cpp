// soundgen: renders the game's sounds from code. Every sound is synthesised here (oscillators,
// envelopes, noise, filters, a small sequencer); nothing is sampled.
//
//   soundgen --list              the file names it knows, one a line
//   soundgen NAME.mp3 OUT.wav    renders NAME as 16-bit WAV (the build encodes it to MP3)
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/Wav.h"

namespace {

const char* const kNames[] = {
    "bgm.mp3",          "kaichoroom.mp3",  "jimusyo.mp3",    "shiriasu.mp3",
    "tv.mp3",           "heiwa.mp3",       "button.mp3",     "buildingFinish.mp3",
    "buildStart.mp3",   "fever.mp3",       "levelup.mp3",    "salesStart.mp3",
    "shutter.mp3",      "stockStart.mp3",  "charaTap.mp3",   "addFloorNow.mp3",
    "feverEnd.mp3",     "tonkanSound.mp3", "stamp.mp3",      "ticketUse.mp3",
    "button_story.mp3", "ticketGet.mp3",   "door-close.mp3", "rustling-of-clothes.mp3",
    "batan.mp3",        "curtain.mp3",     "dogo.mp3",       "clapping_short.mp3",
};

int usage() {
    std::fprintf(stderr, "usage: soundgen --list | soundgen NAME.mp3 OUT.wav\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const char* name : kNames) std::printf("%s\n", name);
        return 0;
    }
    if (argc != 3) return usage();
    const std::string name = argv[1];
    const std::string out = argv[2];
    soundgen::Signal left, right;
    bool ok = false;
    if (soundgen::isMusic(name)) {
        soundgen::renderMusic(name, left, right);
        ok = soundgen::writeWav(out, left, &right);
    } else if (soundgen::isEffect(name)) {
        soundgen::renderEffect(name, left);
        ok = soundgen::writeWav(out, left, nullptr);
    } else {
        std::fprintf(stderr, "soundgen: no recipe for \"%s\"\n", name.c_str());
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "soundgen: cannot write \"%s\"\n", out.c_str());
        return 1;
    }
    return 0;
}
