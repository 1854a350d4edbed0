// Stops the process at every disk write of a purchase, as a phone killing the app would, and checks
// what the next launch makes of the two stores together: the old state or the new, never the coins
// gone and nothing built.
#include <gtest/gtest.h>
#include <functional>

#include "tests/game/state/StateTestBase.h"

namespace {

using PurchaseKillTest = lh_test::StateTestBase;

TEST_F(PurchaseKillTest, AShopIsEitherNotBoughtOrBuiltAtEveryWrite) {
    const double price = dm().getShopPrice(Izakaya);
    const double money = dm().getMoneyInHand();
    int steps = 0;
    int built = 0;
    for (;; ++steps) {
        SCOPED_TRACE("stopped at write " + std::to_string(steps));
        const double usedBefore = dm().getUsedTotalMoney();
        const int exit = runStoppedAtWrite(steps, [&] { dm().purchaseShop(dm().getBuildShops(2), Izakaya); });
        const Shop floor = floorRecord(2);
        if (floor.state == Empty) {
            EXPECT_EQ(dm().getMoneyInHand(), money);
            EXPECT_EQ(dm().getShopCount(), 0);
            EXPECT_EQ(dm().getUsedTotalMoney(), usedBefore);
        } else {
            ++built;
            EXPECT_EQ(floor.state, Building);
            EXPECT_EQ(floor.type, Izakaya);
            EXPECT_EQ(dm().getMoneyInHand(), money - price);
            EXPECT_EQ(dm().getUsedTotalMoney(), usedBefore + price);
            EXPECT_EQ(dm().getShopCount(), 1);
        }
        EXPECT_FALSE(temporariesLeft());
        if (exit == kFinished) break;
        ASSERT_EQ(exit, kKilled);
        // The next round starts from an empty floor again.
        dm().deleteAllUserDefault();
        ASSERT_TRUE(dm().perseJsonData(""));
        ASSERT_EQ(dm().getMoneyInHand(), money);
    }
    // The commit of the payment, the sync and the rename of the record, the commit dropping the note.
    EXPECT_GE(steps, 4);
    EXPECT_GT(built, 1) << "a stop after the payment must be finished at the next launch";
}

TEST_F(PurchaseKillTest, ALevelUpAndATicketSkipAreEitherNotPaidOrDone) {
    struct Case {
        const char* what;
        ShopState state;
        std::function<void()> purchase;
    };
    const Case cases[] = {
        {"level-up for coins", Open, [this] { dm().purchaseLevelUp(dm().getBuildShops(1)); }},
        {"construction skipped with tickets", Building,
         [this] { dm().skipWaitWithTickets(dm().getBuildShops(1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE(stopAt);
            writeFloor(1, Izakaya, c.state);
            dm().setTicketPlusTicket(10 - dm().getNowTicket());
            const double money = dm().getMoneyInHand();
            const int exit = runStoppedAtWrite(stopAt, c.purchase);
            const Shop after = floorRecord(1);
            const bool paid = dm().getMoneyInHand() != money || dm().getNowTicket() != 10;
            EXPECT_EQ(paid, after.state != c.state) << "state " << after.state;
            if (exit == kFinished) break;
        }
    }
}

}  // namespace
