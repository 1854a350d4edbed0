// A writable folder with a tower in it, for measuring the desktop game on a tower of a given height:
//   tower_folder DIR [FLOORS=30]
//   lanternhill --writable DIR
// The floors are in every state (selling, ordering, delivered, levelling up, building...), their
// waits started at the wall time, and the tutorial, the backgrounds' celebrations and today's login
// bonus are done.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "benchmarks/tower/TowerWorld.h"
#include "game/state/DataManager.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tower_folder DIR [FLOORS=30]\n");
        return 2;
    }
    const int floors = argc > 2 ? std::atoi(argv[2]) : 30;
    {
        TowerWorld world(floors, argv[1], double(std::time(nullptr)));
        // Today's login bonus is taken: the tower shows without its dialog.
        DataManager::getInstance()->setLoginBonusTimeNowTime();
    }
    std::printf("%s: a tower of %d floors\n", argv[1], floors);
    return 0;
}
