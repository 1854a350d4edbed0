// The floors kept in memory against their building files: changes made behind the game's back,
// batches written behind the game thread, and a writer killed in the middle of a batch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

#include "engine/base/DirectoryWatch.h"
#include "game/state/BuildingFiles.h"
#include "game/state/FloorBatchWriter.h"
#include "tests/game/state/StateTestBase.h"
#include "testkit/KillHarness.h"

namespace {

namespace fs = std::filesystem;

class FloorRecordsTest : public lh_test::StateTestBase {
  protected:
    void writeRaw(int floor, const std::string& bytes) {
        std::ofstream(dm().getBuildingFilePath(floor), std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string image(const Shop& shop) {
        const auto bytes = BuildingFiles::encode(shop);
        return {bytes.begin(), bytes.end()};
    }
    std::vector<std::string> leftTemporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(writableDir())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos) names.push_back(name);
        }
        return names;
    }
};

TEST_F(FloorRecordsTest, ChangesMadeBehindTheGamesBackAreSeenAtTheNextRead) {
    writeFloor(2, Izakaya, Open);
    ASSERT_EQ(dm().getShopList()[1].state, Open);  // now held in memory

    struct Case {
        const char* what;
        std::function<void()> change;
        Shop expected;
    };
    Shop selling{1, Casino, Selling, Stocking2, 10, 20, 30, 0, true, 2};
    // A file that cannot be read is the empty floor of its own number.
    const Shop empty{.floor = 2};
    const Case cases[] = {
        {"rewritten in place, same size", [&] { writeRaw(2, image(selling)); }, selling},
        {"damaged (short)", [&] { writeRaw(2, "short"); }, empty},
        {"replaced by a rename",
         [&] {
             writeRaw(9, image(selling));
             fs::rename(dm().getBuildingFilePath(9), dm().getBuildingFilePath(2));
         },
         selling},
        {"removed (a missing middle file)", [&] { fs::remove(dm().getBuildingFilePath(2)); }, empty},
        {"back again", [&] { writeRaw(2, image(selling)); }, selling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(dm().getBuildShops(2), c.expected);
        EXPECT_EQ(dm().getShopList()[1], c.expected);
    }
    // The tick reads the same records: a damaged floor between two good ones is an empty floor.
    writeRaw(2, "short");
    advanceSeconds(1);
    const auto list = dm().getShopList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].floor, 1);
    EXPECT_EQ(list[1], empty);
    EXPECT_EQ(list[2].floor, 3);
}

// A rename gives the file a new inode: the same inode means the file was not written again.
TEST_F(FloorRecordsTest, ARecordTheFileAlreadyHoldsIsNotWrittenAgain) {
    auto inode = [&](int floor) {
        struct stat info {};
        return ::stat(dm().getBuildingFilePath(floor).c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    struct Path {
        const char* what;
        std::function<void(const Shop&)> write;
    };
    const Path paths[] = {
        {"at once", [&](const Shop& shop) { ASSERT_TRUE(dm().writeShop(shop)); }},
        {"in a batch",
         [&](const Shop& shop) {
             dm().writeShops({shop});
             dm().waitForFloorWrites();
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        Shop shop = writeFloor(2, Izakaya, Open);
        dm().waitForFloorWrites();
        const ino_t first = inode(2);
        path.write(shop);
        EXPECT_EQ(inode(2), first) << "unchanged";
        restartApp();  // nothing known in memory: the file itself is asked
        path.write(shop);
        EXPECT_EQ(inode(2), first) << "unchanged, after a restart";

        shop.state = LevelingUp;
        path.write(shop);
        EXPECT_NE(inode(2), first) << "changed";
        EXPECT_EQ(floorRecord(2), shop);

        // Bytes that read as another record, or as none, are replaced by the same record again.
        for (const std::string& damage : {std::string("short"), image(shop) + "x"}) {
            writeRaw(2, damage);
            const ino_t damaged = inode(2);
            path.write(shop);
            EXPECT_NE(inode(2), damaged) << damage.size() << " bytes";
            EXPECT_EQ(BuildingFiles::read(2), shop);
        }
    }
    EXPECT_TRUE(leftTemporaries().empty());
}

// A record overtaken by a newer write of its floor before its batch is written gets no temporary.
TEST_F(FloorRecordsTest, AnOvertakenRecordMakesNoTemporaryFile) {
    SettledFloors settled;
    settled.generation[2].store(5);
    auto watch = engine::DirectoryWatch::open(writableDir());
    ASSERT_TRUE(watch);
    const std::string path = (fs::path(writableDir()) / "buildingFile2.bin").string();
    {
        FloorBatchWriter writer(settled);
        writer.enqueue({{2, 4, path, BuildingFiles::encode(Shop{.floor = 2})}});
        writer.waitUntilIdle();
        std::vector<std::string> touched;
        watch->poll(touched);
        EXPECT_TRUE(touched.empty()) << touched.front();

        writer.enqueue({{2, 6, path, BuildingFiles::encode(Shop{.floor = 2})}});
        writer.waitUntilIdle();
        watch->poll(touched);
        EXPECT_FALSE(touched.empty()) << "a newer record is written";
    }
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FloorRecordsTest, ABatchIsSeenAtOnceAndReachesTheDiskInOrder) {
    std::vector<Shop> batch;
    for (int floor = 1; floor <= 3; ++floor) batch.push_back(writeSelling(floor, Bar, clock().now()));
    for (Shop& shop : batch) shop.isNotNormalStocking = true;
    dm().writeShops(batch);
    for (int floor = 1; floor <= 3; ++floor) EXPECT_TRUE(floorRecord(floor).isNotNormalStocking) << floor;

    // A write made after the batch wins over it, however far the writer thread has got.
    Shop later = batch[1];
    later.state = Open;
    ASSERT_TRUE(dm().writeShop(later));
    dm().waitForFloorWrites();
    EXPECT_EQ(BuildingFiles::read(1), batch[0]);
    EXPECT_EQ(BuildingFiles::read(2), later);
    EXPECT_EQ(BuildingFiles::read(3), batch[2]);

    restartApp();
    EXPECT_EQ(floorRecord(2), later);
    EXPECT_TRUE(leftTemporaries().empty());
}

TEST_F(FloorRecordsTest, AFloorTheBatchCouldNotSaveShowsItsFileAgain) {
    const Shop before = writeFloor(2, Izakaya, Open);
    // A directory where the file's replacement should go makes its rename fail.
    fs::remove(dm().getBuildingFilePath(3));
    fs::create_directory(dm().getBuildingFilePath(3));
    Shop two = before;
    two.state = LevelingUp;
    Shop three;
    three.floor = 3;
    three.type = Casino;
    dm().writeShops({two, three});
    dm().waitForFloorWrites();
    EXPECT_EQ(floorRecord(2), two);
    EXPECT_EQ(floorRecord(3), Shop{.floor = 3});  // what the disk holds: nothing readable
    EXPECT_TRUE(logContains("floor 3 was not saved")) << logLines().back();
}

TEST_F(FloorRecordsTest, AResetIsNotUndoneByABatchStillOnItsWay) {
    std::vector<Shop> batch;
    for (int floor = 1; floor <= 3; ++floor) batch.push_back(writeSelling(floor, Bar, clock().now(), true));
    dm().writeShops(batch);
    dm().deleteAllUserDefault();
    dm().waitForFloorWrites();
    for (int floor = 1; floor <= 3; ++floor) {
        EXPECT_FALSE(fs::exists(dm().getBuildingFilePath(floor))) << floor;
        EXPECT_EQ(floorRecord(floor), Shop{.floor = floor});
    }
}

// The app leaving marks a tall tower as one batch; the phone may end the process at any moment of it.
TEST_F(FloorRecordsTest, KilledInTheMiddleOfABatchEveryFloorIsItsOldOrNewRecord) {
    constexpr int kFloors = 99;
    constexpr int kRounds = 6;
    auto recordFor = [](int floor, int generation) {
        return Shop{floor % 3,
                    static_cast<ShopType>(floor % kShopTypeCount + 1),
                    Selling,
                    Stocking1,
                    generation,
                    generation + 1,
                    generation + 2,
                    0,
                    generation % 2 == 1,
                    floor};
    };
    std::mt19937 delays(99);
    int lowest = 0;
    int highest = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int first = highest + 1;
        const int done = lh_test::runAndKill(
            [&](auto report) {
                auto start = std::chrono::steady_clock::now();
                DataManager::destroyInstance();
                DataManager& data = *DataManager::getInstance();
                for (int g = first; !lh_test::pastDeadline(start); ++g) {
                    std::vector<Shop> batch;
                    for (int floor = 1; floor <= kFloors; ++floor) batch.push_back(recordFor(floor, g));
                    data.writeShops(batch);
                    data.waitForFloorWrites();
                    report(g);
                }
            },
            std::uniform_int_distribution<int>(20, 400)(delays), 0);

        const int oldest = done ? done : lowest;
        const int newest = done ? done + 1 : first;
        lowest = newest;
        highest = 0;
        for (int floor = 1; floor <= kFloors; ++floor) {
            const Shop shop = BuildingFiles::read(floor);
            if (shop == Shop{.floor = floor}) {
                ASSERT_EQ(oldest, 0) << "floor " << floor << " lost";
                lowest = 0;
                continue;
            }
            const int gen = shop.buildStartTime;
            ASSERT_EQ(shop, recordFor(floor, gen)) << "torn record on floor " << floor;
            EXPECT_GE(gen, oldest) << "floor " << floor;
            EXPECT_LE(gen, newest) << "floor " << floor;
            lowest = std::min(lowest, gen);
            highest = std::max(highest, gen);
        }
    }
    // A batch of 99 synced files takes a few hundred milliseconds on a busy disk.
    EXPECT_GE(highest, 2) << "the writer hardly ran; the test proved little";
    // The next start sweeps away the temporaries of the batch that was cut.
    restartApp();
    dm().getShopList();
    EXPECT_TRUE(leftTemporaries().empty());
}

}  // namespace
