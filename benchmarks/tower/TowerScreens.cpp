// Saves headless pictures of the tower at a few heights, for looking at the screen by eye:
//   tower_screens OUT_DIR
#include <cstdio>
#include <string>

#include "benchmarks/tower/TowerWorld.h"
#include "engine/core/Director.h"
#include "game/state/DataManager.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    struct Shot {
        int floors;
        float scroll;
        const char* name;
    };
    const Shot shots[] = {{0, 0, "tower_00_lobby"},   {3, 0, "tower_03_lobby"},   {3, 1, "tower_03_roof"},
                          {12, 0.5f, "tower_12_mid"}, {30, 0.5f, "tower_30_mid"}, {30, 1, "tower_30_roof"}};
    for (const Shot& shot : shots) {
        TowerWorld world(shot.floors);
        world.scrollTo(shot.scroll);
        if (shot.floors == 12) {
            // One news item in the ticker, caught while it rests on screen.
            DataManager::getInstance()->changes().publish(change::News{"6F 居酒屋の発注完了したよっ♡"});
        }
        for (int i = 0; i < 60; ++i) world.frame();
        const std::string path = out + "/" + shot.name + ".png";
        if (!world.savePng(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
