// The game thread's cost of the app leaving (every selling floor marked in its file) and of the first
// sales tick after it comes back (every mark paid and cleared), for 10 and 99 selling floors, in a
// folder on the disk the game writes to (TMPDIR).
#include <benchmark/benchmark.h>

#include <chrono>

#include "benchmarks/state/BenchTower.h"
#include "engine/base/Clock.h"
#include "game/app/AppDelegate.h"
#include "game/state/DataManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Where floor writes are committed behind the game thread, waits for them, so that one round's disk
// work does not spill into the next round's measurement.
template <class Data>
void waitForTheDisk(Data& dm) {
    if constexpr (requires { dm.waitForFloorWrites(); }) dm.waitForFloorWrites();
}

enum class Measure { Background, FirstTickAfterReturn };

void runRounds(benchmark::State& state, Measure measure) {
    BenchTower tower(static_cast<int>(state.range(0)), false);
    DataManager& dm = *DataManager::getInstance();
    auto& clock = *engine::virtualClock();
    AppDelegate app({});
    double untilOnDisk = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        app.applicationDidEnterBackground();
        const double background = secondsSince(start);
        waitForTheDisk(dm);
        untilOnDisk += secondsSince(start);

        // Back from the store: the game goes on without the splash.
        dm.setOKForeGround(true);
        app.applicationWillEnterForeground();
        clock.advance(60.0);
        start = Clock::now();
        dm.updateTotalSales(1.0f);
        const double firstTick = secondsSince(start);
        waitForTheDisk(dm);
        clock.advance(1.0);
        state.SetIterationTime(measure == Measure::Background ? background : firstTick);
    }
    if (measure == Measure::Background)
        state.counters["until_on_disk_ms"] = 1000.0 * untilOnDisk / static_cast<double>(state.iterations());
}

void BM_Background(benchmark::State& state) {
    runRounds(state, Measure::Background);
}
BENCHMARK(BM_Background)->Arg(10)->Arg(99)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstTickAfterReturn(benchmark::State& state) {
    runRounds(state, Measure::FirstTickAfterReturn);
}
BENCHMARK(BM_FirstTickAfterReturn)
    ->Arg(10)
    ->Arg(99)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
