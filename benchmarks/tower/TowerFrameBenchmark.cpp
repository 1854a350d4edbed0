// The main scene's frame with a 30-storey tower: the director's step (timers, the header's counters,
// the floors' animations) plus drawing the scene on the software renderer, headless.
#include <benchmark/benchmark.h>

#include "benchmarks/tower/TowerWorld.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "game/services/GameEvents.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"

namespace {

void BM_MainSceneFrame30Floors(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(static_cast<float>(state.range(0)) / 100.0f);
    world.frame();
    for (auto _ : state) world.frame();
}

// The same frame without the background picture, to show what the sky costs beside the floors.
void BM_MainSceneFrame30FloorsWithoutSky(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(static_cast<float>(state.range(0)) / 100.0f);
    if (world.scene()->getBackground()) world.scene()->getBackground()->setVisible(false);
    world.frame();
    for (auto _ : state) world.frame();
}

// Fever time at the lobby: the street full (twice the crowd) under the sweeping lights, the veil with its
// gauge and falling stars, and the banner.
void BM_MainSceneFrame30FloorsFever(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(0);
    DataManager::getInstance()->setIsFeaverMode(true);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(GameEvents::StartFeverTime);
    for (int i = 0; i < 120; ++i) world.frame();
    for (auto _ : state) world.frame();
}

}  // namespace

// Scrolled to the lobby, the middle of the tower and the roof.
BENCHMARK(BM_MainSceneFrame30Floors)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneFrame30FloorsWithoutSky)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneFrame30FloorsFever)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
