// The verbs that end a lesson save the lesson's step with the world. Stopped at every write, the next
// launch finds either both moved on or neither: never a shop bought, opened or stocked while the lesson
// still asks for it (its finger would point at something no longer there).
#include <gtest/gtest.h>
#include <functional>

#include "engine/base/Clock.h"
#include "engine/base/SettingsStore.h"
#include "tests/game/state/StateTestBase.h"

namespace {

using LessonStepKillTest = lh_test::StateTestBase;

// Each verb is stopped at write 0, then 1, then 2 and so on until it runs to its end, so the test
// need not know how many writes a verb makes and still covers one that gains a write later.
TEST_F(LessonStepKillTest, TheLessonMovesOnExactlyWhenItsStepIsSaved) {
    struct Case {
        const char* what;
        int floor;
        ShopState state;
        TutorialType from;
        TutorialType to;
        std::function<void(DataManager&, int)> verb;
    };
    // The rows follow the lesson in order: the stage one row ends in is the stage the next starts
    // from. Each verb reads the shop again when it runs, so it acts on the record written for that
    // round.
    const Case cases[] = {
        {"the first shop bought", 1, Empty, TutorialFresh, TutorialStarted,
         [](DataManager& d, int f) { d.purchaseShop(d.getBuildShops(f), Izakaya); }},
        {"the first shop opened", 1, Built, TutorialStarted, TutorialFirstShopOpened,
         [](DataManager& d, int f) { d.openShop(d.getBuildShops(f)); }},
        {"the first stock ordered", 1, Open, TutorialFirstShopOpened, TutorialFirstOrder,
         [](DataManager& d, int f) { d.orderStock(d.getBuildShops(f), Stocking1); }},
        {"the delivery skipped", 1, Ordering, TutorialFirstOrder, TutorialFirstArrival,
         [](DataManager& d, int f) { d.skipWaitWithTickets(d.getBuildShops(f)); }},
        {"the first stock on sale", 1, OrderArrived, TutorialFirstArrival, TutorialFirstSale,
         [](DataManager& d, int f) { d.startSelling(d.getBuildShops(f)); }},
        {"the second shop bought", 2, Empty, TutorialFirstSale, TutorialSecondShopBuilt,
         [](DataManager& d, int f) { d.purchaseShop(d.getBuildShops(f), Izakaya); }},
        {"the second shop opened", 2, Built, TutorialSecondShopBuilt, TutorialSecondShopOpened,
         [](DataManager& d, int f) { d.openShop(d.getBuildShops(f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int moved = 0;
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE(stopAt);
            Shop s;
            s.floor = c.floor;
            // The record has to fit its state: an empty floor has no type, and only stock on order
            // or just arrived has a kind.
            s.type = c.state == Empty ? ShopTypeNone : Izakaya;
            s.state = c.state;
            s.stockingType = c.state == Ordering || c.state == OrderArrived ? Stocking1 : StockingTypeNone;
            // An order that starts now still has its wait ahead, so the skipped delivery has
            // something to skip.
            s.orderStartTime = static_cast<int32_t>(engine::clock().now());
            ASSERT_TRUE(dm().writeShop(s));
            dm().setTutorialType(c.from);
            // The starting point must be saved before the verb runs; a step still pending could be
            // lost with the stop and look like a lesson that fell behind.
            ASSERT_TRUE(engine::SettingsStore::getInstance().flush());
            const int exit = runStoppedAtWrite(stopAt, [&] { c.verb(dm(), c.floor); });
            // The saved floor decides what the lesson must say. For the first purchase, a floor no
            // longer Empty demands TutorialStarted, and one still Empty demands TutorialFresh.
            const bool worldMoved = floorRecord(c.floor).state != c.state;
            const TutorialType stage = dm().tutorial().stage();
            EXPECT_EQ(stage, worldMoved ? c.to : c.from) << "floor state " << floorRecord(c.floor).state;
            moved += worldMoved;
            EXPECT_FALSE(temporariesLeft());
            // Reached when the stop lies beyond the verb's last write. The checks above have by
            // then covered the complete run too.
            if (exit == kFinished) break;
            ASSERT_EQ(exit, kKilled);
        }
        // A verb refused every time would leave both sides unmoved and pass each round, so at
        // least one round must have changed the floor.
        EXPECT_GE(moved, 1) << "the verb never got through";
    }
}

TEST_F(LessonStepKillTest, AVerbTheStoreRefusesLeavesTheLessonWhereItWas) {
    writeFloor(1, Izakaya, Built);
    dm().setTutorialType(TutorialStarted);
    ASSERT_TRUE(engine::SettingsStore::getInstance().flush());
    int heard = 0;
    auto sub = dm().changes().on<change::Tutorial>([&](const change::Tutorial&) { ++heard; });
    {
        // The lock lasts to the end of this block, so the same verb can succeed below.
        StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        EXPECT_TRUE(dm().openShop(floorRecord(1)).isNotSaved());
    }
    EXPECT_EQ(floorRecord(1).state, Built);
    EXPECT_EQ(dm().tutorial().stage(), TutorialStarted);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(dm().openShop(floorRecord(1)).isDone());
    EXPECT_EQ(dm().tutorial().stage(), TutorialFirstShopOpened);
    // One call in all: listeners hear of a step once it is saved, and the refused attempt told
    // them nothing.
    EXPECT_EQ(heard, 1);
}

}  // namespace
