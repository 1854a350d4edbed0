#pragma once

#include <string>

#include "tools/soundgen/Sequencer.h"

namespace soundgen {

// Renders one of the game's music loops by file name ("bgm.mp3", "tv.mp3", …). False if unknown.
bool renderMusic(const std::string& name, Signal& left, Signal& right);
bool isMusic(const std::string& name);

}  // namespace soundgen
