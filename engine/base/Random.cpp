#include "engine/base/Random.h"

namespace engine {

Random& Random::getInstance() {
    static Random instance;
    return instance;
}

Random& Random::effects() {
    static Random instance;
    return instance;
}

Random::Random() {
    seedFromEntropy();
}

void Random::seed(uint64_t seed) {
    engine_.seed(seed);
}

void Random::seedFromEntropy() {
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    engine_.seed(seed);
}

// The standard distributions differ between standard libraries, so a seeded run on a phone would
// not replay on the desktop. mt19937_64 itself gives the same numbers everywhere; the mapping
// below is ours.
int Random::nextInt(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Reject the top sliver of the generator's range so that every value is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    uint64_t draw = engine_();
    while (draw > limit) draw = engine_();
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(draw % span));
}

double Random::nextDouble() {
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double Random::nextDouble(double lo, double hi) {
    if (!(hi > lo)) return lo;
    double value = lo + (hi - lo) * nextDouble();
    // Rounding can land exactly on hi for wide ranges; keep the interval half-open.
    return value < hi ? value : lo;
}

}  // namespace engine
