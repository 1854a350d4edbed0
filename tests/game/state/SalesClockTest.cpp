#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include "engine/base/SettingsStore.h"
#include "game/services/NativeManager.h"
#include "game/state/StoreKeys.h"
#include "tests/game/state/HeardChanges.h"
#include "tests/game/state/StateTestBase.h"

namespace {

class SalesClockTest : public lh_test::StateTestBase {
  protected:
    void SetUp() override {
        StateTestBase::SetUp();
        events.listen("MainTimer");
        events.listen("EndFeverTime");
        reloads.listen();
        events.listen("cellReload");
    }
    lh_test::Heard<change::TowerReload> reloads;
};

TEST_F(SalesClockTest, EveryTickCreditsOneSecondOfEverySellingFloor) {
    // Rates: type 2 sells 3 coins a second, type 4 sells 5; floor 3 is idle.
    writeSelling(1, CabaretClub, clock().now());
    writeSelling(2, DartsBar, clock().now());
    writeFloor(3, Izakaya, Open);
    for (int tick = 1; tick <= 3; ++tick) {
        advanceSeconds(1);
        EXPECT_EQ(dm().getMoneyInHand(), 1500 + 8 * tick);
        EXPECT_EQ(dm().getTotalSalesMoney(), 8 * tick);
        EXPECT_EQ(dm().getTotalItemNumber(), 2 * tick);
        EXPECT_EQ(dm().getUpdateSalesTime(), clock().now());
        EXPECT_EQ(dm().getTotalSales(), 8);
    }
    EXPECT_EQ(events.count("MainTimer"), 3);
}

TEST_F(SalesClockTest, ATickWithoutSalesLeavesMoneyAndTheUpdateTimeAlone) {
    const int64_t stamp = clock().now() - 50;
    dm().setUpdateSalesTime(stamp);
    advanceSeconds(2);
    EXPECT_EQ(dm().getMoneyInHand(), 1500);
    EXPECT_EQ(dm().getUpdateSalesTime(), stamp);
    EXPECT_EQ(events.count("MainTimer"), 2);
}

// Left at 12:00:00 with a floor selling 2 coins a second until 12:30:00 (mark set on leaving).
class OfflineTest : public lh_test::StateTestBase {
  protected:
    std::string configJson() override {
        auto doc = lh_test::testConfigDocument();
        rapidjson::Pointer("/shopInfos/0/stock1/consumedTime").Set(doc, 1800);
        return lh_test::toJson(doc);
    }
    // The last crediting tick was secondsBeforeNoon before the app left.
    void leaveAtNoon(int64_t secondsBeforeNoon = 0) {
        setLocalTime(2024, 5, 10, 12, 0, 0);
        noon = clock().now();
        // As the earlier session left it (the game itself never moves this stamp back).
        StoredTime::write(*DataManager::getDefaltUD(), store_keys::kUpdateSalesTime,
                          noon - secondsBeforeNoon);
        writeSelling(1, Izakaya, noon, /*interrupted=*/true);
    }
    void returnAt(int hour, int minute) {
        setLocalTime(2024, 5, 10, hour, minute, 0);
        dm().updateTotalSales(1.0f);
    }
    int64_t noon = 0;
};

TEST_F(OfflineTest, TheFirstTickBackPaysTheAbsenceCappedAtTheStockEnd) {
    struct Case {
        int hour, minute;
        double coins;
        int items;
        ShopState after;
    };
    for (Case c : {Case{12, 10, 1200, 600, Selling}, Case{13, 0, 3600, 1800, Open}}) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
        const int itemsBefore = dm().getTotalItemNumber();
        leaveAtNoon();
        returnAt(c.hour, c.minute);
        EXPECT_EQ(dm().getMoneyInHand(), c.coins);
        EXPECT_EQ(dm().getTotalItemNumber() - itemsBefore, c.items);
        EXPECT_EQ(floorRecord(1).state, c.after);
        EXPECT_FALSE(floorRecord(1).isNotNormalStocking);
    }
    EXPECT_TRUE(logContains("タスク切られたーーーーーー"));
    EXPECT_TRUE(logContains("終了時間こえてたあああああ"));
    EXPECT_TRUE(logContains("diffSale = 3600"));
}

TEST_F(OfflineTest, StockPutOnSaleJustBeforeLeavingIsPaidOnlyFromItsStart) {
    // The last crediting tick was three days ago; the sale began at noon and the app left that second.
    leaveAtNoon(3 * 86400);
    dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
    returnAt(12, 10);
    EXPECT_EQ(dm().getMoneyInHand(), 1200);

    leaveAtNoon(3 * 86400);
    dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
    returnAt(13, 0);
    EXPECT_EQ(dm().getMoneyInHand(), 3600);
}

TEST_F(OfflineTest, LeavingAgainRightAfterACatchUpDoesNotPayTwice) {
    leaveAtNoon();
    dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
    returnAt(12, 10);
    EXPECT_EQ(dm().getUpdateSalesTime(), clock().now());
    Shop marked = floorRecord(1);
    marked.isNotNormalStocking = true;  // sent away again within the same second
    dm().writeShop(marked);
    returnAt(12, 20);
    EXPECT_EQ(dm().getMoneyInHand(), 2400);
}

TEST_F(OfflineTest, AChangeOfUtcOffsetWhileAwayPaysTheAbsenceOnce) {
    // On sale since 11:50, credited up to 12:00 when the app left; back ten minutes later in another
    // offset. The absence is ten minutes whatever the wall clock now says.
    for (int offsetChange : {3600, -3600}) {
        SCOPED_TRACE(offsetChange);
        setUtcOffset(kJapan);
        leaveAtNoon();
        writeSelling(1, Izakaya, noon - 600, /*interrupted=*/true);
        dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
        clock().advance(600);
        setUtcOffset(kJapan + offsetChange);
        dm().updateTotalSales(1.0f);
        EXPECT_EQ(dm().getMoneyInHand(), 1200);
    }
}

TEST_F(OfflineTest, AClockSetBackSellsNoStockTwice) {
    // 1800 items on sale from noon. After 600 s the clock is set back 600 s, then runs on.
    leaveAtNoon();
    writeSelling(1, Izakaya, noon);
    const int itemsBefore = dm().getTotalItemNumber();
    advanceSeconds(600);
    clock().advance(-600);
    advanceSeconds(600);
    EXPECT_EQ(dm().getTotalItemNumber() - itemsBefore, 600) << "the repeated seconds were sold already";
    // Away in between, with the clock set back once more: the catch-up owes nothing either.
    Shop marked = floorRecord(1);
    marked.isNotNormalStocking = true;
    ASSERT_TRUE(dm().writeShop(marked));
    clock().advance(-300);
    dm().updateTotalSales(1.0f);
    EXPECT_EQ(dm().getUpdateSalesTime(), noon + 600) << "the last credited moment never moves back";
    clock().advance(300);
    advanceSeconds(1300);
    EXPECT_EQ(dm().getTotalItemNumber() - itemsBefore, 1800);
    EXPECT_EQ(floorRecord(1).state, Open);
}

TEST_F(SalesClockTest, FeverEndsOnTheTickItsCountReachesTheRowsLength) {
    dm().setIsFeaverMode(true);
    advanceSeconds(29);
    EXPECT_EQ(dm().getFeverTimeNowCount(), 29);
    EXPECT_EQ(events.count("EndFeverTime"), 0);
    advanceSeconds(1);
    EXPECT_EQ(events.count("EndFeverTime"), 1);
    EXPECT_FALSE(dm().getIsFeaverMode());
    advanceSeconds(5);
    EXPECT_EQ(events.count("EndFeverTime"), 1);

    dm().setIsFeaverMode(true);
    advanceSeconds(3);
    dm().setIsFeaverMode(true);  // already on: the count runs on
    EXPECT_EQ(dm().getFeverTimeNowCount(), 3);
    dm().setIsFeaverMode(false);
    dm().setIsFeaverMode(true);
    EXPECT_EQ(dm().getFeverTimeNowCount(), 0);
}

TEST_F(SalesClockTest, DelayedReloadFiresOnceUnlessCancelled) {
    dm().setDelayReload(1.0f);
    dm().cancelDelayReload();
    advanceSeconds(2);
    EXPECT_EQ(reloads.count(), 0);
    dm().setDelayReload(1.0f);
    advanceSeconds(3);
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(SalesClockTest, NewsIsPostedOnlyAfterTheTutorial) {
    lh_test::Heard<change::News> news;
    news.listen();
    dm().addNewsString("during");
    dm().setTutorialType(TutorialEnd);
    dm().addNewsString("after");
    EXPECT_EQ(news.texts(), std::vector<std::string>{"after"});
}

TEST_F(SalesClockTest, ASecondDocumentDoesNotStartASecondClock) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    advanceSeconds(3);
    EXPECT_EQ(events.count("MainTimer"), 3);
}

}  // namespace
