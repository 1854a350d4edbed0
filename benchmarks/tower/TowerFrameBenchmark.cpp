// The main scene's frame with a 30-storey tower: the director's step (timers, the header's counters,
// the floors' animations) plus drawing the scene on the software renderer, headless; and the zoom view's
// frame and screenshot beside it.
#include <benchmark/benchmark.h>

#include "benchmarks/tower/TowerWorld.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "game/tower/ZoomScene.h"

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

// Fever time at the lobby of a tower of range(0) storeys: the street full (twice the crowd) under the
// sweeping lights, the veil with its gauge and falling stars, and the banner.
void BM_MainSceneFrameFever(benchmark::State& state) {
    TowerWorld world(static_cast<int>(state.range(0)));
    world.scrollTo(0);
    DataManager::getInstance()->fever().start();
    for (int i = 0; i < 120; ++i) world.frame();
    for (auto _ : state) world.frame();
}

// The zoom view over a tower of range(0) storeys once it has zoomed out: the city, every half picture
// and the overlay, drawn over the main scene it covers.
ZoomScene* openZoom(TowerWorld& world) {
    engine::RefPtr<ZoomScene> zoom = ZoomScene::create();
    ZoomScene* view = zoom.get();
    world.scene()->addChild(std::move(zoom), 5);
    view->fadeInAnimation();
    for (int i = 0; i < 180; ++i) world.frame();
    return view;
}

void BM_ZoomViewFrame(benchmark::State& state) {
    TowerWorld world(static_cast<int>(state.range(0)));
    openZoom(world);
    for (auto _ : state) world.frame();
}

// What the share button does before its prompt: the view without its buttons drawn into a texture of
// the screen's size and written as PNG.
void BM_ZoomScreenshot(benchmark::State& state) {
    TowerWorld world(static_cast<int>(state.range(0)));
    ZoomScene* view = openZoom(world);
    for (auto _ : state) {
        auto texture = engine::RenderTexture::create(640, 1136);
        view->getUiNode()->setVisible(false);
        texture->renderNode(*view);
        view->getUiNode()->setVisible(true);
        benchmark::DoNotOptimize(texture->saveToFile(ZoomScene::kScreenshotFile));
    }
}

}  // namespace

// Scrolled to the lobby, the middle of the tower and the roof.
BENCHMARK(BM_MainSceneFrame30Floors)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneFrame30FloorsWithoutSky)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneFrameFever)->Arg(30)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomViewFrame)->Arg(5)->Arg(30)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomScreenshot)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
