// The milestone story's frame over a 30-storey tower beside the tower's own frame, in one run: the
// director's step (typing, the portrait's talking timeline) plus drawing on the software renderer.
#include <benchmark/benchmark.h>

#include "benchmarks/tower/TowerWorld.h"
#include "game/state/DataManager.h"
#include "game/story/StoryLayer.h"
#include "game/tower/MainScene.h"

namespace {

void BM_TowerFrame30Floors(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(0.5f);
    world.frame();
    for (auto _ : state) world.frame();
}

// Episode 1 over the tower, a portrait on screen and a line being typed.
void BM_MilestoneStoryFrame30Floors(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(0.5f);
    DataManager::getInstance()->openingEnd();
    DataManager::getInstance()->setEndStoryIndexPlusOne();
    auto story = StoryLayer::create(false, 1);
    StoryLayer* layer = story.get();
    world.scene()->addChild(story, 5);
    for (int i = 0; i < 90; ++i) world.frame();
    for (auto _ : state) {
        world.frame();
        // Keeps a line typing and the portrait talking for as long as the benchmark runs.
        if (layer->isLineComplete() && layer->getLineIndex() + 1 < layer->getLineCount()) layer->next();
    }
}

}  // namespace

BENCHMARK(BM_TowerFrame30Floors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilestoneStoryFrame30Floors)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
