// The shop verbs as the player meets them: each one stopped at every disk write, and each one against a
// store that cannot commit. The books must hold at every stop: paid if and only if done, counted once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/state/ShopBook.h"
#include "game/state/StoreKeys.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Keeps one table of verbs, with the state each starts from, the state it ends in and the books it
// should leave, so that the kill test and the locked-store test run the same list. Both work on
// floor 1 and check its record and the books together, since a verb may change both.
class ShopVerbsTest : public lh_test::StateTestBase {
  protected:
    void SetUp() override {
        StateTestBase::SetUp();
        dm().setTutorialType(TutorialEnd);
    }

    // What the player owns and what the tower counts.
    struct Books {
        double coins = 0;
        int tickets = 0;
        int shopCount = 0;
        int items = 0;
        int buyEndIndex = 0;
        bool levelUpHintDone = false;
        // Coins are compared exactly, with no tolerance.
        bool operator==(const Books&) const = default;
    };
    // The values fill Books by position. Four neighbouring members are ints, so a changed order
    // would still compile and mix up the counts.
    Books books() {
        return {dm().getMoneyInHand(),     dm().getNowTicket(),        dm().getShopCount(),
                dm().getTotalItemNumber(), dm().getSavedBuyEndIndex(), dm().getIsShowLevelUpFingerNode()};
    }
    // The same books each round: 1500 coins, 10 tickets, one shop counted, no hint seen.
    void resetBooks() {
        // Written straight to the settings store. The tutorial type is reset too, although Books
        // does not hold it, because a lesson could pay in the player's place.
        engine::SettingsStore& s = engine::SettingsStore::getInstance();
        s.setStringForKey(store_keys::kMoneyInHand, "1500");
        s.setIntegerForKey(store_keys::kTicket, 10);
        s.setIntegerForKey(store_keys::kShopCount, 1);
        s.setIntegerForKey(store_keys::kTotalItemNumber, 0);
        s.setIntegerForKey(store_keys::kShopCellBuyEndIndex, 0);
        s.setBoolForKey(store_keys::kIsShowLevelUpFingerNode, false);
        s.setIntegerForKey(store_keys::kTutorialType, TutorialEnd);
        // Committed at once, because the kill test drops this connection before it forks and the
        // locked-store test blocks later commits.
        ASSERT_TRUE(s.flush());
    }
    // Floor 1 as the case starts it, its wait begun now.
    Shop writeStart(ShopType type, ShopState state, int level = 0) {
        Shop s;
        s.floor = 1;
        s.type = type;
        s.state = state;
        s.level = level;
        // Leans on the order of ShopState: every state from Ordering upward gets Stocking1 and an
        // order time, so a state added to the enum may change what is written here.
        s.stockingType = state >= Ordering ? Stocking1 : StockingTypeNone;
        const auto now = static_cast<int32_t>(clock().now());
        s.buildStartTime = state == Building ? now : 0;
        s.levelUpStartTime = state == LevelingUp ? now : 0;
        s.orderStartTime = state >= Ordering ? now : 0;
        s.salesStartTime = state == Selling ? now : 0;
        EXPECT_TRUE(dm().writeShop(s));
        return s;
    }

    // `from` and `to` must differ, since the kill test tells done from not done by the floor's
    // state alone.
    struct Case {
        const char* what;
        ShopType type;
        ShopState from;
        ShopState to;
        std::function<VerbResult(Shop)> verb;
        // The books once the verb is done, from the books before it.
        std::function<Books(Books, const Shop& before)> done;
    };
    // The lambdas call dm() each time they run instead of keeping a reference, because
    // runStoppedAtWrite() destroys the DataManager instance.
    std::vector<Case> cases() {
        return {
            {"buy", ShopTypeNone, Empty, Building,
             [this](Shop s) { return dm().purchaseShop(s, CabaretClub); },
             [this](Books b, const Shop&) {
                 b.coins -= dm().getShopPrice(CabaretClub);
                 b.shopCount += 1;
                 // 1 is CabaretClub's place in shopInfos. The books start at 0, so the write
                 // shows, which it would not for the shop at place 0.
                 b.buyEndIndex = 1;
                 return b;
             }},
            {"open", Izakaya, Built, Open, [this](Shop s) { return dm().openShop(s); },
             [](Books b, const Shop&) { return b; }},
            {"order", Izakaya, Open, Ordering, [this](Shop s) { return dm().orderStock(s, Stocking1); },
             [](Books b, const Shop&) { return b; }},
            {"put on sale", Izakaya, OrderArrived, Selling, [this](Shop s) { return dm().startSelling(s); },
             [](Books b, const Shop&) { return b; }},
            {"level up", Izakaya, Open, LevelingUp, [this](Shop s) { return dm().purchaseLevelUp(s); },
             [this](Books b, const Shop& before) {
                 // The price goes by the level being left, not the one being reached.
                 b.coins -= dm().getShopLevelUpPrice(before.level, before.type);
                 b.levelUpHintDone = true;
                 return b;
             }},
            {"demolish", Izakaya, Open, Empty, [this](Shop s) { return dm().demolishShop(s); },
             [](Books b, const Shop&) {
                 b.shopCount -= 1;
                 return b;
             }},
            {"skip the construction", Izakaya, Building, Built,
             [this](Shop s) { return dm().skipWaitWithTickets(s); },
             [this](Books b, const Shop& before) {
                 // Priced from the record as it was before the skip, while there is still a wait
                 // to pay for.
                 b.tickets -= dm().shops().skipPrice(before);
                 return b;
             }},
            {"skip the level-up", Izakaya, LevelingUp, Open,
             [this](Shop s) { return dm().skipWaitWithTickets(s); },
             [this](Books b, const Shop& before) {
                 b.tickets -= dm().shops().skipPrice(before);
                 return b;
             }},
            {"skip the delivery", Izakaya, Ordering, OrderArrived,
             [this](Shop s) { return dm().skipWaitWithTickets(s); },
             [this](Books b, const Shop& before) {
                 b.tickets -= dm().shops().skipPrice(before);
                 return b;
             }},
            {"sell out with tickets", Izakaya, Selling, Open,
             [this](Shop s) { return dm().sellOutWithTickets(s); },
             [this](Books b, const Shop& before) {
                 // The line sells one item a second for 100 s, each worth its revenue at level 1.
                 const double left = dm().shops().remainingSeconds(before);
                 b.tickets -= dm().shops().skipPrice(before);
                 // With 100 s left at 2 coins an item, 200 coins take 1500 to 1700, and the item
                 // count goes from 0 to 100.
                 b.coins += left * dm().getStocking(before).revenueValue *
                            dm().getShopMagnification(before.level, before.type);
                 b.items += static_cast<int>(left);
                 return b;
             }},
        };
    }
    // A player's coins, tickets or lesson as an earlier session left them.
    void setCoins(const std::string& coins) {
        setStored([&](engine::SettingsStore& s) { s.setStringForKey(store_keys::kMoneyInHand, coins); });
    }
    void setTickets(int n) {
        setStored([&](engine::SettingsStore& s) { s.setIntegerForKey(store_keys::kTicket, n); });
    }
    void setLesson(TutorialType t) {
        setStored([&](engine::SettingsStore& s) { s.setIntegerForKey(store_keys::kTutorialType, t); });
    }
    // Goes around dm() and flushes at once, so the change is on disk and not left pending for a
    // verb's own commit.
    void setStored(const std::function<void(engine::SettingsStore&)>& write) {
        engine::SettingsStore& s = engine::SettingsStore::getInstance();
        write(s);
        ASSERT_TRUE(s.flush());
    }

    Shop startCase(const Case& c) {
        resetBooks();
        // A default Shop with just its floor set is the record of an empty floor.
        if (c.from == Empty) {
            Shop empty;
            empty.floor = 1;
            EXPECT_TRUE(dm().writeShop(empty));
            return empty;
        }
        return writeStart(c.type, c.from);
    }
};

// Round n lets the child make n writes and stops it at the next one. A child with 4 writes is
// killed in rounds 0 to 3 and runs to its end in round 4, which leaves the loop with finishedAt at
// 4. After a round the disk must show the verb wholly done or not begun.
TEST_F(ShopVerbsTest, EveryVerbStoppedAtAnyWriteIsPaidIfAndOnlyIfDone) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        int finishedAt = -1;
        int doneRounds = 0;
        for (int stopAt = 0; stopAt < 40; ++stopAt) {
            SCOPED_TRACE("stopped at write " + std::to_string(stopAt));
            // The round before ended in a restart, so the configuration is applied again before
            // `done` looks up prices.
            ASSERT_TRUE(dm().perseJsonData(""));
            const Shop before = startCase(c);
            const Books was = books();
            // Worked out before the run, while the floor still has the wait that the skip prices
            // are taken from.
            const Books expected = c.done(was, before);
            // The verb's result is lost with the child process, so the round is judged by what the
            // restarted game reads back.
            const int exit = runStoppedAtWrite(stopAt, [&] { c.verb(before); });
            const Shop now = floorRecord(1);
            if (now.state == c.to) {
                ++doneRounds;
                EXPECT_EQ(books(), expected) << "done must be paid once";
            } else {
                // The whole record is compared, so a floor still in its old state but with another
                // field changed fails too.
                EXPECT_EQ(now, before) << "neither before nor after: state " << now.state;
                EXPECT_EQ(books(), was) << "not done must cost nothing";
            }
            EXPECT_FALSE(temporariesLeft());
            if (exit == kFinished) {
                finishedAt = stopAt;
                break;
            }
            // Anything but the planned stop, such as a crash of the child, ends the test here.
            ASSERT_EQ(exit, kKilled);
        }
        // finishedAt stays -1 if 40 rounds were not enough, and 0 would mean that the child met no
        // write at all.
        ASSERT_GT(finishedAt, 0) << "the verb writes";
        EXPECT_EQ(floorRecord(1).state, c.to);
        // Every stop after the settings commit is finished at the next launch.
        EXPECT_GE(doneRounds, 2);
    }
}

TEST_F(ShopVerbsTest, ALockedStoreRefusesEveryVerbAndChangesNothing) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const Shop before = startCase(c);
        const Books was = books();
        std::vector<int> changes;
        auto feed =
            dm().changes().listen([&](const StateChange& change) { changes.push_back(int(change.index())); });
        {
            // The lock lasts for this block, as it must be gone before the restart and the retry.
            // startCase() ran ahead of it because its own flush would fail under the lock.
            StoreLocked locked;
            ASSERT_TRUE(locked.ok);
            const VerbResult result = c.verb(before);
            EXPECT_TRUE(result.isNotSaved());
            EXPECT_EQ(floorRecord(1), before);
            // Read in the same process, so a pending value that outlived the failed commit would
            // show here.
            EXPECT_EQ(books(), was);
        }
        EXPECT_TRUE(changes.empty()) << "no screen is told of a change that was not kept";
        EXPECT_TRUE(logContains("not saved"));
        // The same after a restart: nothing of it reached the disk.
        restartApp();
        ASSERT_TRUE(dm().perseJsonData(""));
        EXPECT_EQ(floorRecord(1), before);
        EXPECT_EQ(books(), was);
        // And with the store free again the very same tap goes through.
        EXPECT_TRUE(c.verb(floorRecord(1)).isDone());
        EXPECT_EQ(floorRecord(1).state, c.to);
    }
}

TEST_F(ShopVerbsTest, RefusalsNameTheirReasonAndChangeNothing) {
    struct Refused {
        const char* what;
        ShopState state;
        int level;
        double coins;
        int tickets;
        std::function<VerbResult(Shop)> verb;
        Refusal why;
    };
    // Each case has a single obstacle, with state, level, coins and tickets otherwise in order, so
    // the reason cannot come from another check. Levels start at 0, which makes 2 the top one, and
    // 199 coins fall short of the first level-up.
    const Refused cases[] = {
        {"a shop on a taken floor", Open, 0, 1500, 10,
         [this](Shop s) { return dm().purchaseShop(s, Izakaya); }, Refusal::NotNow},
        {"a level-up without the coins", Open, 0, 199, 10, [this](Shop s) { return dm().purchaseLevelUp(s); },
         Refusal::NotEnoughCoins},
        {"a level-up while stock is ordered", Ordering, 0, 1500, 10,
         [this](Shop s) { return dm().purchaseLevelUp(s); }, Refusal::NotNow},
        {"a level-up at the top level", Open, 2, 1500, 10, [this](Shop s) { return dm().purchaseLevelUp(s); },
         Refusal::MaxLevel},
        {"a skip without the tickets", Ordering, 0, 1500, 0,
         [this](Shop s) { return dm().skipWaitWithTickets(s); }, Refusal::NotEnoughTickets},
        {"a skip of a floor that waits for nothing", Open, 0, 1500, 10,
         [this](Shop s) { return dm().skipWaitWithTickets(s); }, Refusal::NotNow},
        {"a sell-out without the tickets", Selling, 0, 1500, 0,
         [this](Shop s) { return dm().sellOutWithTickets(s); }, Refusal::NotEnoughTickets},
        {"a line above the shop's level", Open, 0, 1500, 10,
         [this](Shop s) { return dm().orderStock(s, Stocking2); }, Refusal::NotNow},
        {"opening a shop that is open", Open, 0, 1500, 10, [this](Shop s) { return dm().openShop(s); },
         Refusal::NotNow},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        resetBooks();
        // Has to follow resetBooks(), which would put 1500 back. The books are read after it, so
        // they already hold the case's own coins and tickets.
        setCoins(std::to_string(c.coins));
        setTickets(c.tickets);
        const Shop before = writeStart(Izakaya, c.state, c.level);
        const Books was = books();
        const VerbResult result = c.verb(before);
        EXPECT_TRUE(result.isRefused());
        EXPECT_EQ(result.refusal, c.why);
        EXPECT_EQ(floorRecord(1), before);
        EXPECT_EQ(books(), was);
    }
}

TEST_F(ShopVerbsTest, AVerbRefusedDuringASalesTickLeavesTheTicksOwnWrites) {
    // The first tick after a return credits the away sale of floor 1 and clears it, telling the screens
    // while the tick's writes are still pending; a screen answering with a tap it cannot pay for must
    // not take the tick's coins with its refusal.
    resetBooks();
    setCoins("0");
    const int64_t now = clock().now();
    // The sale ran from now - 300 to now - 200, wholly inside the 500 s since the last sales
    // update, so the first tick owes all 100 items, 200 coins.
    dm().setUpdateSalesTime(now - 500);
    writeSelling(1, Izakaya, now - 300, /*interrupted=*/true);  // 100 items at 2 coins, all sold
    writeFloor(2, Izakaya, Open, 1);                            // its next level costs 500
    std::optional<VerbResult> refused;
    auto feed = dm().changes().on<change::Floor>([&](const change::Floor& c) {
        // Runs inside the tick. The price of 500 is more than the 200 the tick brings, so the tap
        // is refused whether or not they are credited yet. `!refused` keeps it to one try.
        if (c.floor == 1 && !refused) refused = dm().purchaseLevelUp(floorRecord(2));
    });
    advanceSeconds(1);
    // Proves that the listener ran, before the optional is dereferenced.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->refusal, Refusal::NotEnoughCoins);
    // 0 here would mean that the refusal had taken the tick's credit with it.
    EXPECT_EQ(dm().getMoneyInHand(), 200);
    EXPECT_EQ(floorRecord(1).state, Open);
}

TEST_F(ShopVerbsTest, AScreensStaleRecordIsNotTrustedTheStoredOneIs) {
    // The screen drew the delivery as under way; the clock has brought it in since.
    resetBooks();
    const Shop drawn = writeStart(Izakaya, Ordering);
    Shop arrived = drawn;
    arrived.state = OrderArrived;
    ASSERT_TRUE(dm().writeShop(arrived));
    // By `drawn` this would be a skip that costs tickets. The stored record is OrderArrived, which
    // has no wait left, so the verb refuses and the 10 tickets stay.
    EXPECT_EQ(dm().skipWaitWithTickets(drawn).refusal, Refusal::NotNow);
    EXPECT_EQ(dm().getNowTicket(), 10) << "nothing to pay for";
    EXPECT_EQ(floorRecord(1), arrived);
}

TEST_F(ShopVerbsTest, TheLessonPaysOnlyWhatThePlayerCannot) {
    resetBooks();
    const double price = dm().getShopPrice(HostClub);  // 1000 in the test configuration
    setLesson(TutorialFirstSale);
    // One coin short of the price, so the lesson covers the purchase and the 999 stay untouched.
    setCoins("999");
    EXPECT_TRUE(dm().shops().isPaidByLesson(price));
    EXPECT_TRUE(dm().shops().canPay(price));
    Shop empty;
    empty.floor = 2;
    ASSERT_TRUE(dm().purchaseShop(empty, HostClub).isDone());
    EXPECT_EQ(dm().getMoneyInHand(), 999) << "the lesson paid";

    // 1500 covers the 1000, so the player pays and 500 remain.
    setCoins("1500");
    EXPECT_FALSE(dm().shops().isPaidByLesson(price)) << "a price the player can meet is paid";
    // A fresh floor, since floor 2 is taken by now and a purchase there would be refused.
    empty.floor = 3;
    ASSERT_TRUE(dm().purchaseShop(empty, HostClub).isDone());
    EXPECT_EQ(dm().getMoneyInHand(), 1500 - price);

    setLesson(TutorialEnd);
    // The same 999 coins as at the start: with the tutorial over they are no longer enough.
    setCoins("999");
    EXPECT_FALSE(dm().shops().isPaidByLesson(price));
    EXPECT_FALSE(dm().shops().canPay(price));
}

}  // namespace
