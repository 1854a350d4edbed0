// The floors on a memory shelf against the same floors in their building files: what the game does
// with its floors must read back the same from both, across a restart too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "game/state/BuildingFiles.h"
#include "game/state/FloorRecords.h"
#include "game/state/FloorStore.h"
#include "tests/game/state/StateTestBase.h"

namespace {

std::string describe(const Shop& shop) {
    std::ostringstream out;
    for (uint8_t b : BuildingFiles::encode(shop)) out << static_cast<int>(b) << ',';
    return out.str();
}

Shop selling(int floor, int level) {
    Shop s;
    s.floor = floor;
    s.level = level;
    s.type = Izakaya;
    s.state = Selling;
    s.stockingType = Stocking2;
    s.salesStartTime = 1'715'300'000 + floor;
    s.isNotNormalStocking = true;
    return s;
}

// Plays the game's uses of a floor store; open() gives a store over the same floors each time.
std::string playAndRead(const std::function<std::unique_ptr<FloorStore>()>& open) {
    std::ostringstream seen;
    std::vector<Shop> all;
    {
        auto floors = open();
        seen << floors->write(selling(3, 1)) << floors->write(selling(0, 1)) << floors->write(selling(101, 1))
             << '\n';
        floors->writeLater(selling(5, 0));
        floors->writeLater(selling(5, 2));  // only the last of a batch counts
        floors->writeLater(selling(6, 1));
        seen << describe(floors->read(5)) << '\n';  // seen before it is kept
        floors->submit();
        floors->waitForWrites();
        seen << floors->remove(6) << floors->remove(6) << floors->remove(40) << floors->remove(0) << '\n';
        floors->readAll(7, all);
        for (const Shop& s : all) seen << describe(s) << '\n';
        seen << describe(floors->read(0)) << describe(floors->read(kMaxFloorCount + 1)) << '\n';
    }
    auto floors = open();  // a restart
    floors->forgetAll();
    floors->readAll(7, all);
    for (const Shop& s : all) seen << describe(s) << '\n';
    return seen.str();
}

class FloorStoreTest : public lh_test::StateTestBase {};

TEST_F(FloorStoreTest, TheMemoryShelfBehavesAsTheBuildingFiles) {
    const std::string files = playAndRead([] { return std::make_unique<FloorRecords>(); });
    auto shelf = std::make_shared<FloorStore::Shelf>();
    const std::string memory = playAndRead([&shelf] { return std::make_unique<MemoryFloorStore>(shelf); });
    EXPECT_EQ(memory, files);
    EXPECT_NE(files.find(describe(selling(5, 2))), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dm().getBuildingFilePath(3)));
    EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(6)));
}

TEST_F(FloorStoreTest, TheGameOpensTheShelfItWasGiven) {
    constexpr int kFloor = 50;  // one a new game has no file of
    auto shelf = std::make_shared<FloorStore::Shelf>();
    FloorStore::keepInMemory(shelf);
    restartApp();
    EXPECT_TRUE(dm().writeShop(selling(kFloor, 1)));
    FloorStore::keepInMemory(nullptr);
    ASSERT_TRUE(shelf->floors[kFloor].has_value());
    EXPECT_EQ(*shelf->floors[kFloor], selling(kFloor, 1));
    EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(kFloor)));
    restartApp();  // the building files again
    EXPECT_EQ(dm().getBuildShops(kFloor).state, Empty);
}

}  // namespace
