#pragma once

#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// 16-bit PCM WAV at kSampleRate; one channel when `right` is null, else two.
bool writeWav(const std::string& path, const Signal& left, const Signal* right);

}  // namespace soundgen
