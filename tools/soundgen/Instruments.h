#pragma once

#include <cstdint>

#include "tools/soundgen/Dsp.h"

// The voices our music and effects are made of. Each renders one note from its start; `hold` is how
// long the key is held, the returned signal includes the release.
namespace soundgen::instruments {

Signal kick(float velocity = 1.0f);
Signal snare(uint32_t seed, float velocity = 1.0f);
Signal hat(uint32_t seed, bool open = false, float velocity = 1.0f);
Signal clap(uint32_t seed, float velocity = 1.0f);
Signal shaker(uint32_t seed, float velocity = 1.0f);
Signal timpani(double hz, float velocity = 1.0f);

Signal bass(double hz, double hold, float velocity = 1.0f, double brightness = 1.0);
Signal pluck(double hz, double hold, uint32_t seed, float velocity = 1.0f);
Signal epiano(double hz, double hold, float velocity = 1.0f);
Signal bell(double hz, double hold, float velocity = 1.0f);
Signal marimba(double hz, float velocity = 1.0f);
Signal pad(double hz, double hold, float velocity = 1.0f, double brightness = 1.0);
Signal strings(double hz, double hold, float velocity = 1.0f);
Signal lead(double hz, double hold, float velocity = 1.0f);

}  // namespace soundgen::instruments
