// A long headless session on a tall tower, for the whole-process memory figure (GNU time -v):
//   tower_session [FLOORS=99] [MINUTES=10]
// Every frame of the virtual minutes is stepped and drawn while the tower scrolls from the lobby to
// the roof and back, once a minute, so every floor's cell is built, shown and recycled many times.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "benchmarks/tower/TowerWorld.h"

int main(int argc, char** argv) {
    const int floors = argc > 1 ? std::atoi(argv[1]) : 99;
    const double minutes = argc > 2 ? std::atof(argv[2]) : 10.0;
    TowerWorld world(floors);
    const long frames = std::lround(minutes * 60.0 * 60.0);
    for (long i = 0; i < frames; ++i) {
        const double phase = std::fmod(double(i) / 3600.0, 1.0);  // one round trip a minute
        world.scrollTo(static_cast<float>(phase < 0.5 ? phase * 2.0 : 2.0 - phase * 2.0));
        world.frame();
    }
    std::printf("%ld frames on a %d-storey tower\n", frames, floors);
    return 0;
}
