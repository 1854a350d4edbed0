/*
 * Sets up a complete game state in a temporary folder for the state benchmarks and removes it
 * afterwards. The constructor replaces the clock and drops the singletons, points file and
 * settings storage at the folder, loads a development document with stretched times, then adds
 * floors and writes a shop to each. Benchmarks reach the result through
 * DataManager::getInstance(), so only one BenchTower can be alive at a time.
 */
#include "benchmarks/state/BenchTower.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "game/state/DataManager.h"

namespace {

std::string developmentDocument() {
    std::ifstream in(std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // Each field must already be in the document: RapidJSON's operator[] looks members up and
    // doesn't add them.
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

// Indexed by floor % 6: floor 1 is Ordering, floor 5 Empty, floor 6 Selling.
constexpr ShopState kMix[6] = {Selling, Ordering, LevelingUp, Building, Open, Empty};

}  // namespace

BenchTower::BenchTower(int floors, bool mixed) {
    // mkdtemp overwrites the X's in place, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "lh-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern + "/";
    engine::setLogToStderr(false);
    engine::setClock(std::make_unique<engine::VirtualClock>(1'715'310'000.0, 9 * 3600));
    // Old instances go first, and both paths are set before getInstance() below makes a new
    // DataManager.
    DataManager::destroyInstance();
    engine::Director::resetInstance();
    engine::SettingsStore::resetInstance();
    engine::FileUtils::getInstance().setWritablePath(dir_);
    engine::SettingsStore::setDatabasePath(dir_ + "settings.sqlite");
    DataManager& dm = *DataManager::getInstance();
    dm.setTutorialType(TutorialEnd);
    dm.setIsNoti(false);
    if (!dm.perseJsonData(developmentDocument())) std::abort();
    while (dm.getNowBuildingMaxRank() < floors) dm.addFloor(true);
    const int32_t now = static_cast<int32_t>(engine::clock().now());
    for (int floor = 1; floor <= floors; ++floor) {
        Shop s;
        s.floor = floor;
        // Types count from 1 and wrap round: floor kShopTypeCount + 1 gets type 1 again.
        s.type = static_cast<ShopType>((floor - 1) % kShopTypeCount + 1);
        s.stockingType = Stocking1;
        s.state = mixed ? kMix[floor % 6] : Selling;
        // Whichever state the floor is in, its phase begins at the virtual now.
        s.buildStartTime = s.orderStartTime = s.salesStartTime = s.levelUpStartTime = now;
        dm.writeShop(s);
        paths_.push_back(dm.getBuildingFilePath(floor));
    }
}

BenchTower::~BenchTower() {
    // The singletons go before the folder that holds their files.
    DataManager::destroyInstance();
    engine::Director::resetInstance();
    engine::SettingsStore::resetInstance();
    std::filesystem::remove_all(dir_);
}
