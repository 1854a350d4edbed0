// A floor's construction: paid and started by the roof's signboard, cut short with tickets, finished
// by the sales clock whatever screen is showing; each step saved whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/base/SettingsStore.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Three floors; the fourth costs 400 coins and 240 s, a ticket skips up to 600 s of it.
class FloorConstructionTest : public lh_test::StateTestBase {
  protected:
    void SetUp() override {
        StateTestBase::SetUp();
        dm().setTutorialType(TutorialEnd);
    }
    // The construction's whole time and the second after it, on the sales clock.
    void runConstructionOut() { advanceSeconds(static_cast<int>(dm().getFloorConstructionRemaining()) + 1); }
};

TEST_F(FloorConstructionTest, ThePaidConstructionBecomesAFloorOnTheSalesClock) {
    std::vector<StateChange> heard;
    std::vector<std::string> news;
    auto sub = dm().changes().listen([&](const StateChange& c) {
        if (const auto* line = std::get_if<change::News>(&c))
            news.push_back(line->text);
        else if (!std::holds_alternative<change::Second>(c))
            heard.push_back(c);
    });
    const int64_t now = clock().now();
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    EXPECT_EQ(dm().getMoneyInHand(), 1500 - 400);
    EXPECT_EQ(dm().getUsedTotalMoney(), 400);
    EXPECT_EQ(dm().getAddFloorStartTime(), now);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<change::ConstructionStarted>(heard[1]));
    heard.clear();

    advanceSeconds(240);  // the last second of the construction
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
    EXPECT_EQ(dm().getFloorConstructionRemaining(), 0);
    advanceSeconds(1);  // no roof on screen: the clock finishes it
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 4);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_TRUE(std::filesystem::exists(dm().getBuildingFilePath(4)));
    EXPECT_EQ(floorRecord(4), (Shop{.floor = 4}));
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<change::FloorAdded>(heard[0]));
    EXPECT_EQ(std::get<change::FloorAdded>(heard[0]).floor, 4);
    EXPECT_EQ(news, std::vector<std::string>{"5Fの増築が完了したよっ♡"});
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"shop/AddFloor/4F"});

    advanceSeconds(5);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 4) << "one construction, one floor";
    EXPECT_EQ(dm().getMoneyInHand(), 1100);
}

TEST_F(FloorConstructionTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<VerbResult()> verb;
        Refusal expected;
    };
    const Case cases[] = {
        // Checked before the coins: the player is told about the running one even when short.
        {"start while one runs",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
         },
         [&] { return dm().startFloorConstruction(); }, Refusal::NotNow},
        {"start without the coins", [&] { dm().setMoneyInHandReduceMoney(1200); },
         [&] { return dm().startFloorConstruction(); }, Refusal::NotEnoughCoins},
        {"start at the top",
         [&] { engine::SettingsStore::getInstance().setIntegerForKey("buildingMaxRank", kMaxFloorCount); },
         [&] { return dm().startFloorConstruction(); }, Refusal::TowerComplete},
        {"skip when none runs", [] {}, [&] { return dm().skipFloorConstruction(); }, Refusal::NotNow},
        {"skip without the tickets",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             dm().setTicketReduceTicket(dm().getNowTicket());
         },
         [&] { return dm().skipFloorConstruction(); }, Refusal::NotEnoughTickets},
        {"skip once it is over",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             clock().advance(241);
         },
         [&] { return dm().skipFloorConstruction(); }, Refusal::NotNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm().deleteAllUserDefault();
        ASSERT_TRUE(dm().perseJsonData(""));
        dm().setTutorialType(TutorialEnd);
        dm().setTicketPlusTicket(5);
        c.arrange();
        const double money = dm().getMoneyInHand();
        const int tickets = dm().getNowTicket();
        const long start = dm().getAddFloorStartTime();
        const VerbResult result = c.verb();
        EXPECT_TRUE(result.isRefused());
        EXPECT_EQ(result.refusal, c.expected);
        EXPECT_EQ(dm().getMoneyInHand(), money);
        EXPECT_EQ(dm().getNowTicket(), tickets);
        EXPECT_EQ(dm().getAddFloorStartTime(), start);
    }
}

TEST_F(FloorConstructionTest, TheTicketSkipEndsTheConstructionAtTheNextTick) {
    dm().setTicketPlusTicket(5);
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    advanceSeconds(40);
    EXPECT_EQ(dm().getFloorSkipTicketCount(), 1);  // 200 s left, a ticket buys 600
    const int tickets = dm().getNowTicket();
    ASSERT_TRUE(dm().skipFloorConstruction().isDone());
    EXPECT_EQ(dm().getNowTicket(), tickets - 1);
    EXPECT_LT(dm().getFloorConstructionRemaining(), 0);
    advanceSeconds(1);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 4);
    EXPECT_TRUE(dm().skipFloorConstruction().isRefused()) << "nothing left to skip";
    EXPECT_EQ(dm().getNowTicket(), tickets - 1);
}

// The books after a stop at each write: coins paid iff the construction started, tickets paid iff it
// was cut short, the floor counted once and only for a paid construction.
class FloorKillTest : public FloorConstructionTest {};

TEST_F(FloorKillTest, EveryStepIsWholeOrNotAtAllAtEveryWrite) {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // in this process, before the child
        std::function<void()> work;     // in the child
        int leastWrites;
    };
    const Case cases[] = {
        {"start", [] {}, [&] { dm().startFloorConstruction(); }, 1},
        // The construction ran out while the app was away: the first tick of the next run ends it.
        {"finish in the tick",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             clock().advance(300);
         },
         [&] { dm().updateTotalSales(1.0f); }, 4},
        {"skip",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             clock().advance(10);
         },
         [&] { dm().skipFloorConstruction(); }, 1},
        {"skip and the tick after it",
         [&] {
             ASSERT_TRUE(dm().startFloorConstruction().isDone());
             clock().advance(10);
         },
         [&] {
             dm().skipFloorConstruction();
             dm().updateTotalSales(1.0f);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int stopAt = 0;
        for (;; ++stopAt) {
            SCOPED_TRACE("stopped at write " + std::to_string(stopAt));
            dm().deleteAllUserDefault();
            ASSERT_TRUE(dm().perseJsonData(""));
            dm().setTutorialType(TutorialEnd);
            dm().setTicketPlusTicket(5);
            c.arrange();
            const double money = dm().getMoneyInHand();
            const int tickets = dm().getNowTicket();
            const bool wasRunning = dm().getAddFloorStartTime() > 0;
            const bool dueByTime = wasRunning && dm().getFloorConstructionRemaining() < 0;
            const int exit = runStoppedAtWrite(stopAt, c.work);
            ASSERT_TRUE(dm().perseJsonData(""));

            const int floors = dm().getNowBuildingMaxRank();
            const bool running = dm().getAddFloorStartTime() > 0;
            const bool coinsPaid = dm().getMoneyInHand() != money;
            const bool ticketsPaid = dm().getNowTicket() != tickets;
            ASSERT_TRUE(floors == 3 || floors == 4) << floors;
            EXPECT_EQ(dm().getMoneyInHand(), coinsPaid ? money - 400 : money);
            EXPECT_EQ(dm().getNowTicket(), ticketsPaid ? tickets - 1 : tickets);
            if (wasRunning) {
                // The floor exists iff its construction is no longer waiting: never lost, never doubled.
                EXPECT_EQ(floors == 4, !running);
            } else {
                EXPECT_EQ(coinsPaid, running) << "paid iff started";
            }
            // Before its time, tickets paid iff the construction is over (finished, or due at the next
            // tick).
            if (wasRunning && !dueByTime) {
                EXPECT_EQ(ticketsPaid, !running || dm().getFloorConstructionRemaining() < 0);
            }
            EXPECT_EQ(floorRecord(4), (Shop{.floor = 4}));
            // What a stopped run left due, the clock of the next one finishes, once.
            const bool due = running && dm().getFloorConstructionRemaining() < 0;
            advanceSeconds(2);
            EXPECT_EQ(dm().getNowBuildingMaxRank(), due ? 4 : floors);
            EXPECT_FALSE(temporariesLeft());
            if (exit == kFinished) break;
            ASSERT_EQ(exit, kKilled);
        }
        EXPECT_GE(stopAt, c.leastWrites);
    }
}

TEST_F(FloorConstructionTest, ALockedStoreSavesNeitherPaymentNorConstruction) {
    dm().setTicketPlusTicket(5);
    {
        lh_test::StateTestBase::StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        const VerbResult result = dm().startFloorConstruction();
        EXPECT_TRUE(result.isNotSaved());
        EXPECT_EQ(dm().getMoneyInHand(), 1500);
        EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    }
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    const int tickets = dm().getNowTicket();
    {
        lh_test::StateTestBase::StoreLocked locked;
        EXPECT_TRUE(dm().skipFloorConstruction().isNotSaved());
        EXPECT_EQ(dm().getNowTicket(), tickets);
        EXPECT_GE(dm().getFloorConstructionRemaining(), 0);
    }
    restartApp();
    ASSERT_TRUE(dm().perseJsonData(""));
    EXPECT_EQ(dm().getMoneyInHand(), 1100);
    EXPECT_EQ(dm().getNowTicket(), tickets);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
}

}  // namespace
