/*
 * Checks the file kept for each floor: its exact bytes, what is read from a damaged, misnumbered
 * or missing one, and what a failed write leaves behind. The tests lay down bytes directly at the
 * path the game uses, then read through floorRecord, so the decoding under test is the game's own.
 * recordBytes makes a valid image and putInt spoils one field of it, which ties a rejection to
 * that field. Time moves only by advanceSeconds, whose ticks may write floors in the background,
 * so waitForFloorWrites has to come before looking at the directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/game/state/StateTestBase.h"

namespace {

class BuildingFilesTest : public lh_test::StateTestBase {
  protected:
    // Goes around the game's decoding to see what is really on disk. A file that cannot be opened
    // gives an empty vector, which the size check in the test then catches.
    std::vector<unsigned char> fileBytes(int floor) {
        std::ifstream in(dm().getBuildingFilePath(floor), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(BuildingFilesTest, RecordIsTheFortyByteLittleEndianImage) {
    // The values differ enough to tell the fields apart by offset: level at 0, type at 4, state at
    // 8, stock line at 12, four more integers from 16 to 31, the flag at 32 and the floor at 36.
    Shop s{2, CabaretClub, Selling, Stocking3, 1000, 2000, 3000, 0x01020304, true, 7};
    ASSERT_TRUE(dm().writeShop(s));
    EXPECT_EQ(dm().getBuildingFilePath(7), writableDir() + "buildingFile7.bin");
    const auto bytes = fileBytes(7);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[8], 7);
    EXPECT_EQ(bytes[12], 3);
    // 0x01020304 has four different bytes, so it shows the byte order: the low byte 0x04 comes
    // first at 28 and the high byte 0x01 last at 31.
    EXPECT_EQ(bytes[28], 0x04);
    EXPECT_EQ(bytes[31], 0x01);
    EXPECT_EQ(bytes[32], 1);
    // The three bytes after the one-byte flag are padding. They must be zero in the file, since
    // whatever memory held there would make equal records differ on disk.
    EXPECT_EQ(bytes[33], 0);
    EXPECT_EQ(bytes[34], 0);
    EXPECT_EQ(bytes[35], 0);
    EXPECT_EQ(bytes[36], 7);
    EXPECT_EQ(dm().getBuildShops(7), s);
    // Nothing but the record itself is left in the directory.
    for (const auto& entry : std::filesystem::directory_iterator(writableDir())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// The bytes of a record as the game writes it, for tests that damage one field.
std::vector<unsigned char> recordBytes(const Shop& s) {
    std::vector<unsigned char> bytes(sizeof(Shop), 0);
    std::memcpy(bytes.data(), &s, sizeof(Shop));
    // The copy above takes the struct's padding with it, and its content is unspecified, so the
    // flag and the three bytes after it are set by hand to match the written form.
    bytes[32] = s.isNotNormalStocking ? 1 : 0;
    bytes[33] = bytes[34] = bytes[35] = 0;
    return bytes;
}

// Copies the four bytes in the machine's own order, without a bounds check: in a 40-byte record
// the offset may be 36 at most.
void putInt(std::vector<unsigned char>& bytes, size_t offset, int32_t v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

TEST_F(BuildingFilesTest, RecordsTheGameDidNotWriteReadAsTheEmptyFloorLoggedOnce) {
    // A record that is valid as it stands, so each case below fails for its one change and not for
    // something else.
    const Shop selling{1, Casino, Selling, Stocking2, 100, 200, 300, 0, false, 2};
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    auto with = [&](size_t offset, int32_t v) {
        auto b = recordBytes(selling);
        putInt(b, offset, v);
        return b;
    };
    auto flag = [&](unsigned char v) {
        auto b = recordBytes(selling);
        b[32] = v;
        return b;
    };
    std::vector<unsigned char> garbage(40);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 97 + 13);
    // The first 40 bytes are a good record, so nothing but the length can give this one away.
    auto longer = recordBytes(selling);
    longer.push_back(0);
    const std::vector<Case> cases = {
        {"shop type 11", with(4, 11)},
        {"shop type -1", with(4, -1)},
        {"state 8", with(8, 8)},
        {"level 3", with(0, 3)},
        {"stock line 4", with(12, 4)},
        {"selling without a stock line", with(12, 0)},
        {"a shop on an empty floor", with(8, Empty)},
        {"a state without a shop", with(4, ShopTypeNone)},
        {"a negative time", with(24, -5)},
        {"flag byte 7", flag(7)},
        {"short", {'s', 'h', 'o', 'r', 't'}},
        {"41 bytes", longer},
        {"garbage", garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the first read below.
        std::ofstream(dm().getBuildingFilePath(2), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        // Counting starts here so that reports from earlier cases, which name the same file, are
        // left out. Three reads and two seconds of ticks must then add a single line.
        const size_t before = logLines().size();
        for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(floorRecord(2), Shop{.floor = 2});
        advanceSeconds(2);
        int reports = 0;
        for (size_t i = before; i < logLines().size(); ++i)
            reports += logLines()[i].find("buildingFile2.bin") != std::string::npos;
        EXPECT_EQ(reports, 1);
    }
    // The record as written reads back whole; a missing file is the empty floor, quietly.
    ASSERT_TRUE(dm().writeShop(selling));
    EXPECT_EQ(floorRecord(2), selling);
    EXPECT_EQ(floorRecord(42), Shop{.floor = 42});
}

TEST_F(BuildingFilesTest, TheFileNamePicksTheFloorNotTheNumberInside) {
    namespace fs = std::filesystem;
    // Floor 3 is a live shop, so a construction from file 2 landing on the wrong floor would show
    // as a change of its state.
    writeSelling(3, Bar, clock().now());
    // A finished construction in file 2 that says it is floor 3; then one that says floor 50; garbage.
    for (int32_t inside : {3, 50, -395952755}) {
        SCOPED_TRACE(inside);
        // The build start time of 1 lies far in the past, so the first tick finds the construction
        // finished.
        Shop building{0, Izakaya, Building, StockingTypeNone, 1, 0, 0, 0, false, 2};
        auto bytes = recordBytes(building);
        putInt(bytes, 36, inside);
        std::ofstream(dm().getBuildingFilePath(2), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), 40);
        EXPECT_EQ(floorRecord(2).floor, 2);
        advanceSeconds(1);  // the construction is long over: the clock finishes it
        EXPECT_EQ(floorRecord(2).state, Built);
        EXPECT_EQ(floorRecord(3).state, Selling) << "floor 3's record is its own";
    }
    dm().waitForFloorWrites();  // the tick's writes are on their way to the disk
    for (const auto& entry : fs::directory_iterator(writableDir())) {
        const std::string name = entry.path().filename().string();
        // Other files in the directory are ignored. Among the building files only 1 to 3 may
        // exist, so a buildingFile50.bin made from the number inside would fail here.
        EXPECT_TRUE(name == "buildingFile1.bin" || name == "buildingFile2.bin" ||
                    name == "buildingFile3.bin" || name.rfind("buildingFile", 0) != 0)
            << name;
    }
    EXPECT_FALSE(dm().writeShop(Shop{.floor = 0}));
    EXPECT_FALSE(dm().writeShop(Shop{.floor = 101}));
}

TEST_F(BuildingFilesTest, AShopBoughtOnAShortFileIsBuiltOnThatFloorAndPaidOnce) {
    std::ofstream(dm().getBuildingFilePath(2), std::ios::binary | std::ios::trunc) << "short";
    const double money = dm().getMoneyInHand();
    ASSERT_TRUE(dm().purchaseShop(floorRecord(2), Izakaya).isDone());
    EXPECT_EQ(floorRecord(2).state, Building);
    EXPECT_EQ(dm().getMoneyInHand(), money - dm().getShopPrice(Izakaya));
    // Had the unreadable record come back with floor 0, the purchase would have been written to
    // this file.
    EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(0)));
    // A second tap finds the floor taken and pays nothing.
    EXPECT_TRUE(dm().purchaseShop(floorRecord(2), Izakaya).isRefused());
    EXPECT_EQ(dm().getMoneyInHand(), money - dm().getShopPrice(Izakaya));
}

TEST_F(BuildingFilesTest, TowerOfThreeHasExactlyThreeFiles) {
    const auto list = dm().getShopList();
    ASSERT_EQ(list.size(), 3u);
    // The list runs in floor order from index 0, so floor n sits at index n - 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].floor, i + 1);
    EXPECT_TRUE(std::filesystem::exists(dm().getBuildingFilePath(3)));
    EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(4)));
}

TEST_F(BuildingFilesTest, FailedWritesLeaveTheOldFileAndTheCounters) {
    writeFloor(2, Izakaya, Open);
    // A directory where the file's replacement should go makes the write fail.
    std::filesystem::create_directory(dm().getBuildingFilePath(4));
    EXPECT_FALSE(dm().writeShop(Shop{.floor = 4}));
    EXPECT_FALSE(dm().addFloor(false)) << "a floor whose file is not written is not added";
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);

    Shop four;
    four.floor = 4;
    // The directory still blocks floor 4, so this purchase cannot be saved and must not be counted
    // either.
    dm().buildShop(four, Casino);
    // Zero although floor 2 holds an Izakaya: writeFloor puts down a record without counting it,
    // so this number is not a tally of the records.
    EXPECT_EQ(dm().getShopCount(), 0);
    EXPECT_EQ(floorRecord(2).type, Izakaya);
}

}  // namespace
