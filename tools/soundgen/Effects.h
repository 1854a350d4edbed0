#pragma once

#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// Renders one of the game's sound effects by file name ("button.mp3", …), mono. False if unknown.
// `loops` says whether the effect is made to repeat seamlessly (the fever loop).
bool renderEffect(const std::string& name, Signal& out, bool* loops = nullptr);
bool isEffect(const std::string& name);

}  // namespace soundgen
