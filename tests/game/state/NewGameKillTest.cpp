// A new game's floors, coins and mark are saved as one: stopped at any write, the next launch finds no
// game at all (and starts it afresh) or the whole of it, never some floors without the coins or a game
// marked started with floors missing.
#include <gtest/gtest.h>

#include "tests/game/state/StateTestBase.h"

namespace {

using NewGameKillTest = lh_test::StateTestBase;

TEST_F(NewGameKillTest, ANewGameIsStartedWholeOrNotAtAll) {
    const int floors = dm().getNowBuildingMaxRank();
    const double coins = dm().getMoneyInHand();
    ASSERT_GT(floors, 1);
    int started = 0;
    for (int stopAt = 0;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        dm().deleteAllUserDefault();
        // The child's launch reads the saved document and starts the game.
        const int exit = runStoppedAtWrite(stopAt, [] {});
        const bool whole = dm().getNowBuildingMaxRank() == floors;
        if (whole) {
            ++started;
            EXPECT_EQ(dm().getMoneyInHand(), coins);
            for (int f = 1; f <= floors; ++f) {
                const Shop s = floorRecord(f);
                EXPECT_EQ(s.floor, f);
                EXPECT_EQ(s.state, Empty);
            }
        } else {
            EXPECT_EQ(dm().getNowBuildingMaxRank(), 0);
            EXPECT_EQ(dm().getMoneyInHand(), 0);
        }
        EXPECT_FALSE(temporariesLeft());
        // The launch after that has the game, once.
        ASSERT_TRUE(dm().perseJsonData(""));
        EXPECT_EQ(dm().getNowBuildingMaxRank(), floors);
        EXPECT_EQ(dm().getMoneyInHand(), coins);
        if (exit == kFinished) break;
        ASSERT_EQ(exit, kKilled);
    }
    EXPECT_GT(started, 1) << "a stop after the commit must be finished at the next launch";
}

TEST_F(NewGameKillTest, ANewGameTheStoreRefusesIsStartedAgainAtTheNextLaunch) {
    const int floors = dm().getNowBuildingMaxRank();
    dm().deleteAllUserDefault();
    {
        StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        ASSERT_TRUE(dm().perseJsonData(""));
        EXPECT_EQ(dm().getNowBuildingMaxRank(), 0) << "memory is what the disk holds";
        EXPECT_EQ(dm().getMoneyInHand(), 0);
        EXPECT_TRUE(logContains("the new game was not saved"));
    }
    restartApp();
    ASSERT_TRUE(dm().perseJsonData(""));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), floors);
    EXPECT_EQ(floorRecord(floors).floor, floors);
}

}  // namespace
