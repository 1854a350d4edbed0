#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include <functional>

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
        reloads.listen();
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
        StoredTime::write(*DataManager::getDefaultUD(), store_keys::kUpdateSalesTime,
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

// A stock of 600 items at 2 coins a second, and what the device clock does to it while it sells.
class ClockTripTest : public lh_test::StateTestBase {
  protected:
    std::string configJson() override {
        auto doc = lh_test::testConfigDocument();
        rapidjson::Pointer("/shopInfos/0/stock1/consumedTime").Set(doc, 600);
        return lh_test::toJson(doc);
    }
    // The coins floor `floor`'s stock brought from the moment it went on sale until it sold out.
    double sellOut(int floor, const std::function<void()>& whileSelling) {
        const double before = dm().getMoneyInHand();
        writeSelling(floor, Izakaya, clock().now());
        whileSelling();
        for (int i = 0; i < 1000 && floorRecord(floor).state == Selling; ++i) advanceSeconds(1);
        EXPECT_EQ(floorRecord(floor).state, Open);
        return dm().getMoneyInHand() - before;
    }
};

TEST_F(ClockTripTest, AStockIsPaidWholeWhateverTheClockDidMeanwhile) {
    struct Case {
        const char* what;
        std::function<void()> trip;
    };
    const Case cases[] = {
        {"the clock left alone", [] {}},
        // The seconds spent behind were sold on the real clock; put forward again, they are paid.
        {"back two hours for 287 s, then forward again",
         [&] {
             advanceSeconds(26);
             clock().advance(-7200);
             advanceSeconds(287);
             clock().advance(7200);
         }},
        {"back two hours until the stock's end has passed, then forward",
         [&] {
             advanceSeconds(26);
             clock().advance(-7200);
             advanceSeconds(700);
             clock().advance(7200);
         }},
        // Set back and left there: the repeated seconds were paid already and are not paid again.
        {"back ten minutes",
         [&] {
             advanceSeconds(300);
             clock().advance(-600);
         }},
    };
    advanceSeconds(3);  // the clock is running when the stock goes on sale
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sellOut(1, c.trip), 1200) << "600 seconds of stock";
    }
}

TEST_F(ClockTripTest, StockPutOnSaleAfterAnAheadClockWasCorrectedEarns) {
    struct Case {
        const char* what;
        std::function<void()> aheadBefore;
    };
    const Case cases[] = {
        // The last session credited sales on a clock an hour ahead.
        {"ahead in an earlier session",
         [&] {
             StoredTime::write(*DataManager::getDefaultUD(), store_keys::kUpdateSalesTime,
                               clock().now() + 3600);
         }},
        // Ahead while this session sold another floor's stock, then corrected.
        {"ahead earlier in this session",
         [&] {
             writeSelling(2, Izakaya, clock().now());
             clock().advance(3600);
             advanceSeconds(10);
             clock().advance(-3600);
             advanceSeconds(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.aheadBefore();
        advanceSeconds(3);
        EXPECT_EQ(sellOut(1, [] {}), 1200);
    }
}

TEST_F(OfflineTest, EachFloorCreditedOnItsOwnIsPaidItsAbsence) {
    leaveAtNoon();
    writeSelling(2, CabaretClub, noon, /*interrupted=*/true);
    dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
    setLocalTime(2024, 5, 10, 12, 10, 0);
    dm().stockingCheck(floorRecord(1));
    dm().stockingCheck(floorRecord(2));
    // 600 s at 2 coins, and the second floor's 100 s stock at 3 coins, sold out meanwhile.
    EXPECT_EQ(dm().getMoneyInHand(), 600 * 2 + 100 * 3) << "the second floor earns as the first";
    EXPECT_EQ(floorRecord(2).state, Open);
    dm().stockingCheck(floorRecord(1));
    EXPECT_EQ(dm().getMoneyInHand(), 1500) << "and nothing twice";
}

TEST_F(SalesClockTest, FeverEndsOnTheTickItsCountReachesTheRowsLength) {
    std::vector<bool> told;
    auto watch = dm().changes().on<change::Fever>([&](const change::Fever& c) { told.push_back(c.on); });
    EXPECT_TRUE(dm().fever().start().isDone());
    advanceSeconds(29);
    EXPECT_EQ(dm().getFeverTimeNowCount(), 29);
    EXPECT_EQ(told, std::vector<bool>{true});
    advanceSeconds(1);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(dm().getIsFeaverMode());
    advanceSeconds(5);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(dm().fever().end().refusal, Refusal::NotNow) << "none is on";

    EXPECT_TRUE(dm().fever().start().isDone());
    advanceSeconds(3);
    EXPECT_EQ(dm().fever().start().refusal, Refusal::NotNow) << "already on: the count runs on";
    EXPECT_EQ(dm().getFeverTimeNowCount(), 3);
    EXPECT_TRUE(dm().fever().end().isDone());
    EXPECT_TRUE(dm().fever().start().isDone());
    EXPECT_EQ(dm().getFeverTimeNowCount(), 0);
}

TEST_F(SalesClockTest, TheFeverLessonEndsWithTheFeverInOneUnit) {
    std::vector<TutorialType> stages;
    auto watch =
        dm().changes().on<change::Tutorial>([&](const change::Tutorial& c) { stages.push_back(c.stage); });
    dm().setTutorialType(TutorialVisitorCaught);
    ASSERT_TRUE(dm().fever().start().isDone());
    advanceSeconds(30);
    EXPECT_FALSE(dm().getIsFeaverMode());
    EXPECT_EQ(stages, std::vector<TutorialType>{TutorialFeverEnded});
    restartApp();
    EXPECT_EQ(dm().getTutorialType(), TutorialFeverEnded);

    // A store that cannot commit: the fever ends, the lesson stays to be played again, and the caller
    // hears that it was not saved.
    DataManager::getDefaultUD()->setIntegerForKey("tutorialType", TutorialVisitorCaught);
    DataManager::getDefaultUD()->flush();
    ASSERT_TRUE(dm().perseJsonData(""));
    ASSERT_TRUE(dm().fever().start().isDone());
    StoreLocked locked;
    ASSERT_TRUE(locked.ok);
    EXPECT_TRUE(dm().fever().end().isNotSaved());
    EXPECT_FALSE(dm().getIsFeaverMode());
    EXPECT_EQ(dm().getTutorialType(), TutorialVisitorCaught);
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

namespace {

// A disk that fills during play: the tick's commit fails, the player is told at once (not at the next
// launch), once, and told again only after saving worked in between.
TEST_F(SalesClockTest, ATickTheStoreCannotSaveIsAnnouncedAtOnceAndOnce) {
    lh_test::Heard<change::Saving> saving;
    saving.listen();
    writeSelling(1, CabaretClub, clock().now());
    {
        StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        advanceSeconds(3);
    }
    ASSERT_EQ(saving.count(), 1);
    EXPECT_FALSE(saving.list()[0].works);
    advanceSeconds(1);
    ASSERT_EQ(saving.count(), 2);
    EXPECT_TRUE(saving.list()[1].works);
    // The seconds the full disk held back were kept in memory and reach the disk with the next commit.
    const double money = dm().getMoneyInHand();
    restartApp();
    EXPECT_EQ(dm().getMoneyInHand(), money);
}

}  // namespace
