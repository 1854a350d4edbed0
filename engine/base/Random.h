#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source of the game. Seeded from the system's entropy unless a test seeds it.
class Random {
  public:
    static Random& getInstance();
    // A stream of its own for what only changes the look (particle spread). An emitter draws as many
    // values as it spawns particles, which depends on frame timing; drawn from the game's stream, that
    // would shift every later visitor, fever chance and ad pick, and a seeded run would not replay.
    static Random& effects();

    void seed(uint64_t seed);
    void seedFromEntropy();
    // Uniform integer in [lo, hi], both inclusive. Returns lo when hi < lo.
    int nextInt(int lo, int hi);
    // Uniform real in [0, 1).
    double nextDouble();
    // Uniform real in [lo, hi).
    double nextDouble(double lo, double hi);

  private:
    Random();
    std::mt19937_64 engine_;
};

inline Random& random() {
    return Random::getInstance();
}

inline Random& effectsRandom() {
    return Random::effects();
}

}  // namespace engine
