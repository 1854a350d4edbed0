// The store's frame over a 30-storey tower, headless: the ticket tab standing still, and scrolling at
// a row every ten frames, which rebuilds each row that comes into view from its layout (the list keeps
// no rows). Beside them the tower's own frame and the cost of building one pack row.
#include <benchmark/benchmark.h>

#include <memory>

#include "benchmarks/tower/TowerWorld.h"
#include "engine/ui/TableView.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/state/DataManager.h"
#include "game/store/PurchaseBuyCell.h"
#include "game/store/PurchaseListScene.h"
#include "game/tower/MainScene.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"

namespace {

// A tower world with the store open on its ticket tab, the catalogue in.
class StoreWorld {
  public:
    StoreWorld() {
        ConsumableItemManager::setPlatformFactory(
            [] { return std::make_unique<DesktopConsumableItemStore>(); });
        PurchaseResultHandler::install();
        world.scene()->showPurchaseListScene(true);
        for (int i = 0; i < 60; ++i) world.frame();
        for (const auto& child : world.scene()->getChildren())
            if (auto* found = dynamic_cast<PurchaseListScene*>(child.get())) store = found;
    }
    ~StoreWorld() {
        ConsumableItemManager::destroyInstance();
        ConsumableItemManager::setPlatformFactory(nullptr);
    }

    TowerWorld world{30};
    PurchaseListScene* store = nullptr;
};

void BM_TowerFrame(benchmark::State& state) {
    TowerWorld world(30);
    world.scrollTo(0.5f);
    world.frame();
    for (auto _ : state) world.frame();
}

void BM_StoreFrameStill(benchmark::State& state) {
    StoreWorld w;
    if (!w.store) state.SkipWithError("no store");
    for (auto _ : state) w.world.frame();
}

void BM_StoreFrameScrolling(benchmark::State& state) {
    StoreWorld w;
    if (!w.store) {
        state.SkipWithError("no store");
        return;
    }
    engine::TableView* table = w.store->getTableView();
    const float top = table->minContainerOffset().y;
    float y = top;
    for (auto _ : state) {
        y += 13.0f;
        if (y > 0) y = top;
        table->setContentOffset({0, y}, false);
        w.world.frame();
    }
}

void BM_BuildCoinPackRow(benchmark::State& state) {
    TowerWorld world(0);
    const PurchaseCoin pack{10, 13000};
    for (auto _ : state) benchmark::DoNotOptimize(PurchaseBuyCell::createWithPurcaseCoinItem(pack, 3));
}

}  // namespace

BENCHMARK(BM_TowerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFrameStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFrameScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCoinPackRow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
