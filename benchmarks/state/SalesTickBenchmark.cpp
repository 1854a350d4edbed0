// One sales tick over a tower of 10, 50 or 100 floors, beside the bare cost of reading its building files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "benchmarks/state/BenchTower.h"
#include "engine/base/Clock.h"
#include "game/state/DataManager.h"

namespace {

constexpr int kFloors = 100;

// Arguments: 0 all selling / 1 mixed states, then the floor count.
void BM_SalesTick(benchmark::State& state) {
    BenchTower tower(static_cast<int>(state.range(1)), state.range(0) != 0);
    DataManager& dm = *DataManager::getInstance();
    auto& clock = *engine::virtualClock();
    for (auto _ : state) {
        clock.advance(1.0);
        dm.updateTotalSales(1.0f);
    }
    state.SetLabel(state.range(0) ? "mixed states" : "all selling");
}
BENCHMARK(BM_SalesTick)
    ->Args({0, 10})
    ->Args({0, 50})
    ->Args({0, kFloors})
    ->Args({1, kFloors})
    ->Unit(benchmark::kMicrosecond);

// (a) The physical floor: one open + pread + close per file.
void BM_ReadFiles_OpenPreadClose(benchmark::State& state) {
    BenchTower tower(kFloors, false);
    unsigned char buffer[40];
    for (auto _ : state) {
        for (const std::string& path : tower.paths()) {
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::pread(fd, buffer, sizeof buffer, 0));
            ::close(fd);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadFiles_OpenPreadClose)->Unit(benchmark::kMicrosecond);

// (b) The plain stdio loop.
void BM_ReadFiles_Stdio(benchmark::State& state) {
    BenchTower tower(kFloors, false);
    unsigned char buffer[40];
    for (auto _ : state) {
        for (const std::string& path : tower.paths()) {
            std::FILE* f = std::fopen(path.c_str(), "r");
            benchmark::DoNotOptimize(std::fread(buffer, 1, sizeof buffer, f));
            std::fclose(f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadFiles_Stdio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
