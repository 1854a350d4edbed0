// Plays the stocking loop in a child process and SIGKILLs it at random moments, mostly while stock is
// on order or on sale, then checks what a restart finds: every floor's file whole and readable as what
// the game writes, no temporary file left, coins finite, and the loop able to go on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/BuildingFiles.h"
#include "tests/game/state/StateTestBase.h"

namespace {

constexpr int kRounds = 12;
constexpr int kFloors = 3;

class KillDuringPlayTest : public lh_test::StateTestBase {
  protected:
    // The player's side of the loop: order on an open floor, put arrived stock on sale, let the clock
    // run. Nearly all of its time is spent with stock on order or on sale.
    void playForever() {
        dm().perseJsonData("");
        for (;;) {
            for (int floor = 1; floor <= kFloors; ++floor) {
                const Shop shop = dm().getBuildShops(floor);
                if (shop.state == Empty) dm().purchaseShop(shop, Izakaya);
                if (shop.state == Built) {
                    Shop open = shop;
                    open.state = Open;
                    dm().writeShop(open);
                }
                if (shop.state == Open) dm().setShopOrderStock(shop, Stocking1);
                if (shop.state == OrderArrived) dm().setShopStock(shop);
            }
            clock().advance(1);
            dm().updateTotalSales(1.0f);
        }
    }

    std::vector<unsigned char> fileBytes(int floor) {
        std::ifstream in(BuildingFiles::path(floor), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(KillDuringPlayTest, EveryKillLeavesWholeFloorsAndAGameThatGoesOn) {
    dm().setTutorialType(TutorialEnd);
    std::mt19937 delays(18);
    int midOrderOrSale = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DataManager::destroyInstance();
        engine::SettingsStore::resetInstance();
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::setLogToStderr(false);
            playForever();
            ::_exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(15, 90)(delays)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the player stopped by itself";

        restartApp();
        ASSERT_TRUE(dm().perseJsonData(""));
        dm().finishInterruptedWrites();
        bool busy = false;
        for (int floor = 1; floor <= kFloors; ++floor) {
            const auto bytes = fileBytes(floor);
            ASSERT_EQ(bytes.size(), sizeof(Shop)) << "floor " << floor;
            unsigned char record[sizeof(Shop)];
            std::copy(bytes.begin(), bytes.end(), record);
            EXPECT_TRUE(BuildingFiles::isWellFormed(record)) << "floor " << floor;
            const ShopState state = floorRecord(floor).state;
            busy = busy || state == Ordering || state == Selling || state == OrderArrived;
        }
        midOrderOrSale += busy;
        for (const auto& entry : std::filesystem::directory_iterator(writableDir()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        const double money = dm().getMoneyInHand();
        EXPECT_TRUE(std::isfinite(money) && money >= 0) << money;
        // The clock of the next round goes on from where the killed one had got to.
        clock().set(static_cast<double>(std::max<int64_t>(clock().now(), dm().getUpdateSalesTime())));
    }
    EXPECT_GE(midOrderOrSale, kRounds * 3 / 4) << "most kills should land with stock on order or on sale";
    EXPECT_GT(dm().getTotalItemNumber(), 0) << "the loop hardly ran; the test proved little";
}

}  // namespace
