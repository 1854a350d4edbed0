// Plays the stocking loop in a child process and stops it dead at a counted write (a settings commit,
// a floor file's sync or rename), mostly while stock is on order or on sale, then checks what a
// restart finds: every floor's file whole and readable as what the game writes, no temporary file
// left, coins finite, and the loop able to go on. Counting writes rather than sleeping makes every
// round stop at the same point however busy the machine is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/WriteSteps.h"
#include "game/state/BuildingFiles.h"
#include "tests/game/state/StateTestBase.h"

namespace {

constexpr int kRounds = 24;
constexpr int kFloors = 3;
// The exit code of a child stopped at its write.
constexpr int kStoppedAt = 70;
constexpr int kStepKinds = 3;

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
    int midOrderOrSale = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each kind of write in turn (a floor file's sync, its rename, a settings commit), and within
        // the kind its 1st, 4th, 7th ... of the round's run. Counted per kind: the floor writer's thread
        // and the game's thread write side by side, so a count over all writes would depend on how
        // the two were scheduled.
        const auto kind = static_cast<engine::WriteStep>(round % kStepKinds);
        const int stopAt = 1 + 3 * (round / kStepKinds);
        SCOPED_TRACE("round " + std::to_string(round) + ": write " + std::to_string(stopAt) + " of kind " +
                     std::to_string(static_cast<int>(kind)));
        DataManager::destroyInstance();
        engine::SettingsStore::resetInstance();
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::setLogToStderr(false);
            static std::atomic<int> reached{0};
            engine::setWriteStepHook([kind, stopAt](engine::WriteStep step, std::string_view) {
                if (step == kind && reached.fetch_add(1) == stopAt) ::_exit(kStoppedAt);
            });
            playForever();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStoppedAt)
            << "the player did not stop at the write (status " << status << ")";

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
    EXPECT_GE(midOrderOrSale, kRounds * 3 / 4)
        << "most kills should land with stock on order or on sale: " << midOrderOrSale << " of " << kRounds;
    EXPECT_GT(dm().getTotalItemNumber(), 0) << "the loop hardly ran; the test proved little";
}

}  // namespace
