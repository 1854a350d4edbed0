// One sales tick over a full tower, measured beside the bare cost of reading its hundred building files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "game/state/DataManager.h"

namespace {

constexpr int kFloors = 100;

std::string developmentDocument() {
    std::ifstream in(std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
    std::stringstream text;
    text << in.rdbuf();
    // Stock that never runs out and phases that never end keep every tick doing the same work.
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    for (auto& shop : doc["shopInfos"].GetArray()) {
        shop["buildingTime"].SetDouble(1e9);
        shop["levelUpTime"]["1"].SetDouble(1e9);
        for (const char* line : {"stock1", "stock2", "stock3"}) {
            shop[line]["orderTime"].SetDouble(1e9);
            shop[line]["consumedTime"].SetDouble(1e9);
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// A fresh writable directory with a hundred-floor tower whose floors are all selling, or a mix of
// selling, ordering, levelling up, building, open and empty floors.
class Tower {
  public:
    explicit Tower(bool mixed) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern + "/";
        engine::setLogToStderr(false);
        engine::setClock(std::make_unique<engine::VirtualClock>(1'715'310'000.0, 9 * 3600));
        DataManager::destroyInstance();
        engine::Director::resetInstance();
        engine::SettingsStore::resetInstance();
        engine::FileUtils::getInstance().setWritablePath(dir_);
        engine::SettingsStore::setDatabasePath(dir_ + "settings.sqlite");
        DataManager& dm = *DataManager::getInstance();
        dm.setTutorialType(TutorialEnd);
        dm.setIsNoti(false);
        if (!dm.perseJsonData(developmentDocument())) std::abort();
        while (dm.getNowBuildingMaxRank() < kFloors) dm.addFloor(true);
        const int32_t now = static_cast<int32_t>(engine::clock().now());
        for (int floor = 1; floor <= kFloors; ++floor) {
            Shop s;
            s.floor = floor;
            s.type = static_cast<ShopType>((floor - 1) % kShopTypeCount + 1);
            s.stockingType = Stocking1;
            s.state = mixed ? kMix[floor % 6] : Selling;
            s.buildStartTime = s.orderStartTime = s.salesStartTime = s.levelUpStartTime = now;
            dm.writeShop(s);
            paths_.push_back(dm.getBuildingFilePath(floor));
        }
    }
    ~Tower() {
        DataManager::destroyInstance();
        engine::Director::resetInstance();
        engine::SettingsStore::resetInstance();
        std::filesystem::remove_all(dir_);
    }
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    static constexpr ShopState kMix[6] = {Selling, Ordering, LevelingUp, Building, Open, Empty};
    std::string dir_;
    std::vector<std::string> paths_;
};

void BM_SalesTick(benchmark::State& state) {
    Tower tower(state.range(0) != 0);
    DataManager& dm = *DataManager::getInstance();
    auto& clock = *engine::virtualClock();
    for (auto _ : state) {
        clock.advance(1.0);
        dm.updateTotalSales(1.0f);
    }
    state.SetLabel(state.range(0) ? "mixed states" : "all selling");
}
BENCHMARK(BM_SalesTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// (a) The physical floor: one open + pread + close per file.
void BM_ReadFiles_OpenPreadClose(benchmark::State& state) {
    Tower tower(false);
    unsigned char buffer[sizeof(Shop)];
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
    Tower tower(false);
    unsigned char buffer[sizeof(Shop)];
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
