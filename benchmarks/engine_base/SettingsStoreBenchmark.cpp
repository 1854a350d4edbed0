// The settings store's costs on the game thread. The database goes in a fresh folder under the
// working directory (run from a build folder on the real disk, not tmpfs, for honest figures).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

namespace {

using engine::SettingsStore;

class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (std::filesystem::current_path() / "bench-settings-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        engine::setLogToStderr(false);
        SettingsStore::resetInstance();
        SettingsStore::setDatabasePath(dir_ + "/settings.sqlite");
        // A store the size of a real save: a few dozen keys and the configuration text.
        auto& s = SettingsStore::getInstance();
        for (int i = 0; i < 60; ++i) s.setIntegerForKey("key" + std::to_string(i), i);
        s.setStringForKey("initJson", std::string(40'000, 'j'));
        s.checkpoint();
    }
    ~StoreFolder() {
        SettingsStore::resetInstance();
        SettingsStore::setDatabasePath("");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        engine::setLogToStderr(true);
    }

  private:
    std::string dir_;
};

// What DataManager does for every change: one key, then a commit.
void BM_SetAndFlushOneKey(benchmark::State& state) {
    StoreFolder folder;
    auto& s = SettingsStore::getInstance();
    double money = 0;
    for (auto _ : state) {
        money += 1.0;
        s.setStringForKey("moneyInHand", std::to_string(money));
        benchmark::DoNotOptimize(s.flush());
    }
}
BENCHMARK(BM_SetAndFlushOneKey);

// A reset-style burst: ten keys, one commit.
void BM_SetTenKeysOneFlush(benchmark::State& state) {
    StoreFolder folder;
    auto& s = SettingsStore::getInstance();
    int generation = 0;
    for (auto _ : state) {
        ++generation;
        for (int i = 0; i < 10; ++i) s.setIntegerForKey("key" + std::to_string(i), generation + i);
        benchmark::DoNotOptimize(s.flush());
    }
}
BENCHMARK(BM_SetTenKeysOneFlush);

// The tail matters more than the median: one slow commit is a dropped frame. Each iteration is a
// long play session's worth of commits (well past the ~1000 at which SQLite would checkpoint by
// itself); the counters give the slowest single flush.
void BM_FlushTailOverLongSession(benchmark::State& state) {
    StoreFolder folder;
    auto& s = SettingsStore::getInstance();
    std::vector<double> micros(5000);
    double money = 0;
    for (auto _ : state) {
        for (double& us : micros) {
            money += 1.0;
            auto start = std::chrono::steady_clock::now();
            s.setStringForKey("moneyInHand", std::to_string(money));
            s.flush();
            us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_FlushTailOverLongSession)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetInteger(benchmark::State& state) {
    StoreFolder folder;
    auto& s = SettingsStore::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(s.getIntegerForKey("key42"));
}
BENCHMARK(BM_GetInteger);

void BM_GetString(benchmark::State& state) {
    StoreFolder folder;
    auto& s = SettingsStore::getInstance();
    s.setStringForKey("moneyInHand", "1500.000000");
    for (auto _ : state) benchmark::DoNotOptimize(s.getStringForKey("moneyInHand"));
}
BENCHMARK(BM_GetString);

}  // namespace

BENCHMARK_MAIN();
