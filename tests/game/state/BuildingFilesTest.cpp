#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/game/state/StateTestBase.h"

namespace {

class BuildingFilesTest : public lh_test::StateTestBase {
  protected:
    std::vector<unsigned char> fileBytes(int floor) {
        std::ifstream in(dm().getBuildingFilePath(floor), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(BuildingFilesTest, RecordIsTheFortyByteLittleEndianImage) {
    Shop s{2, CabaretClub, Selling, Stocking3, 1000, 2000, 3000, 0x01020304, true, 7};
    ASSERT_TRUE(dm().writeShop(s));
    EXPECT_EQ(dm().getBuildingFilePath(7), writableDir() + "buildingFile7.bin");
    const auto bytes = fileBytes(7);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[8], 7);
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[28], 0x04);
    EXPECT_EQ(bytes[31], 0x01);
    EXPECT_EQ(bytes[32], 1);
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

TEST_F(BuildingFilesTest, MissingShortOrOddFilesReadSafely) {
    EXPECT_EQ(dm().getBuildShops(42), Shop{});
    std::ofstream(dm().getBuildingFilePath(5), std::ios::binary) << "short";
    EXPECT_EQ(dm().getBuildShops(5), Shop{});

    // A flag byte other than 0 or 1 still reads as a valid bool.
    std::vector<char> odd(40, 0);
    odd[8] = Selling;
    odd[32] = 7;
    odd[36] = 6;
    std::ofstream(dm().getBuildingFilePath(6), std::ios::binary).write(odd.data(), odd.size());
    const Shop read = dm().getBuildShops(6);
    EXPECT_TRUE(read.isNotNormalStocking);
    EXPECT_EQ(read.state, Selling);
}

TEST_F(BuildingFilesTest, TowerOfThreeHasExactlyThreeFiles) {
    const auto list = dm().getShopList();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].floor, i + 1);
    EXPECT_TRUE(std::filesystem::exists(dm().getBuildingFilePath(3)));
    EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(4)));
}

TEST_F(BuildingFilesTest, FailedWritesLeaveTheOldFileAndTheCounters) {
    writeFloor(2, Izakaya, Open);
    // A directory where the file's replacement should go makes the write fail.
    std::filesystem::create_directory(dm().getBuildingFilePath(4));
    EXPECT_FALSE(dm().writeShop(Shop{.floor = 4}));
    EXPECT_TRUE(dm().addFloor(false));  // still true, as the game expects
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);

    Shop four;
    four.floor = 4;
    dm().buildShop(four, Casino);
    EXPECT_EQ(dm().getShopCount(), 0);
    EXPECT_EQ(floorRecord(2).type, Izakaya);
}

}  // namespace
