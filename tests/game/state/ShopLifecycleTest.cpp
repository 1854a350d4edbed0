/*
 * Drives a floor through construction, ordering, selling and level-up on a test clock, and checks
 * the record, the coins and the messages that result. The first fixture's SetUp() applies the
 * configuration before it subscribes, so the vectors and `news` hold what the test itself causes.
 * A test calls dm(), moves time with advanceSeconds(), then reads the outcome back through
 * floorRecord(), the feed, the analytics lines and the notification lines. A second fixture
 * changes a construction time before the configuration is applied.
 */
#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include <variant>
#include <vector>

#include "tests/game/state/HeardChanges.h"
#include "tests/game/state/StateTestBase.h"

namespace {

class ShopLifecycleTest : public lh_test::StateTestBase {
  protected:
    void SetUp() override {
        StateTestBase::SetUp();
        news.listen();
        feed = dm().changes().listen([this](const StateChange& c) {
            if (const auto* f = std::get_if<change::Floor>(&c)) redrawn.push_back(f->floor);
            if (const auto* l = std::get_if<change::ShopLeveledUp>(&c)) leveledUp.push_back(l->floor);
        });
    }
    // The floors the feed told to redraw, and those it told to celebrate a level-up.
    std::vector<int> redrawn;
    std::vector<int> leveledUp;
    // Declared after the vectors its callback fills, so it is destroyed before them.
    ChangeFeed::Subscription feed;
    lh_test::Heard<change::News> news;
};

TEST_F(ShopLifecycleTest, AFloorGoesFromBuildToSoldOutOnTheClock) {
    dm().setTutorialType(TutorialEnd);
    const int64_t t0 = clock().now();
    dm().buildShop(floorRecord(1), Izakaya);
    EXPECT_EQ(floorRecord(1).state, Building);
    EXPECT_EQ(dm().getShopCount(), 1);
    EXPECT_EQ(dm().getSavedBuyEndIndex(), 0);

    // Izakaya takes 600 s to build: still Building at 599, Built at exactly 600.
    advanceSeconds(599);
    EXPECT_EQ(floorRecord(1).state, Building);
    advanceSeconds(1);
    EXPECT_EQ(floorRecord(1).state, Built);
    // One entry for the whole construction, so its start and its end do not both ask for a redraw.
    EXPECT_EQ(redrawn, std::vector<int>{1});

    Shop open = floorRecord(1);
    open.state = Open;  // the floor cell opens it on a tap
    dm().writeShop(open);
    const int64_t t1 = clock().now();
    dm().setShopOrderStock(open, Stocking1);
    advanceSeconds(59);
    EXPECT_EQ(floorRecord(1).state, Ordering);
    advanceSeconds(1);
    EXPECT_EQ(floorRecord(1).state, OrderArrived);

    const double moneyBefore = dm().getMoneyInHand();
    const int64_t t = clock().now();
    dm().setShopStock(floorRecord(1));
    ASSERT_EQ(floorRecord(1).state, Selling);
    // A tick in the second the sale started earns, as does every tick up to t + 100.
    dm().updateTotalSales(1.0f);
    // One tick at t and a hundred more up to t + 100 make 101 items at 2 coins, 202 coins in all.
    advanceSeconds(100);
    EXPECT_EQ(floorRecord(1).state, Selling);
    EXPECT_EQ(dm().getMoneyInHand(), moneyBefore + 101 * 2);
    EXPECT_EQ(dm().getTotalItemNumber(), 101);
    advanceSeconds(1);  // t + 101: emptied, nothing earned
    EXPECT_EQ(dm().getMoneyInHand(), moneyBefore + 101 * 2);
    const Shop done = floorRecord(1);
    EXPECT_EQ(done.state, Open);
    EXPECT_EQ(done.stockingType, StockingTypeNone);
    EXPECT_EQ(done.type, Izakaya);

    EXPECT_EQ(news.texts(),
              (std::vector<std::string>{"2F 居酒屋の開店準備が完了したよっ♡", "2F 居酒屋の発注完了したよっ♡",
                                        "2F 居酒屋の在庫がなくなっちゃった。。"}));
    // Opening the floor through writeShop() leaves no event: the list goes straight from
    // construction to order.
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::string>{"shop/finalizeShop/居酒屋", "Stock/OrderStart/生ビール",
                                        "Stock/OrderWait/生ビール", "Stock/OrderFinish/生ビール"}));
    const auto pushes = jsonLines("notifications.jsonl");
    ASSERT_EQ(pushes.size(), 3u);
    // Floor 1 is called 2階 in the text but keeps 1 as its tag.
    EXPECT_STREQ(pushes[0]["text"].GetString(), "2階の居酒屋の開店準備が完了したよっ♡");
    EXPECT_EQ(pushes[0]["fireTime"].GetDouble(), t0 + 600);
    EXPECT_EQ(pushes[0]["tag"].GetInt(), 1);
    EXPECT_STREQ(pushes[1]["text"].GetString(), "2階の居酒屋の仕入れが完了したよっ♡");
    EXPECT_EQ(pushes[1]["fireTime"].GetDouble(), t1 + 60);
    EXPECT_STREQ(pushes[2]["text"].GetString(), "2階の居酒屋の在庫がなくなっちゃったよっ♡");
    // The sell-out push is set for t + 100, one second before the tick that empties the floor.
    EXPECT_EQ(pushes[2]["fireTime"].GetDouble(), t + 100);
}

TEST_F(ShopLifecycleTest, LevelUpCompletesOnlyAfterItsTimeHasPassed) {
    dm().setTutorialType(TutorialEnd);
    Shop shop = writeFloor(2, Izakaya, Open);
    dm().setShopLevelUpStart(shop);
    EXPECT_EQ(floorRecord(2).state, LevelingUp);
    advanceSeconds(60);
    EXPECT_EQ(floorRecord(2).state, LevelingUp);
    // Sixty seconds are not enough here and the 61st completes the level-up, whereas construction
    // ends on its exact second.
    advanceSeconds(1);
    const Shop up = floorRecord(2);
    EXPECT_EQ(up.state, Open);
    EXPECT_EQ(up.level, 1);
    EXPECT_EQ(up.levelUpStartTime, 0);
    EXPECT_EQ(redrawn, std::vector<int>{2});
    EXPECT_EQ(leveledUp, std::vector<int>{2});
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"shop/LevelUp/Start = 居酒屋 Level=1",
                                                           "shop/LevelUp/End 居酒屋 Level = 1"}));
    EXPECT_EQ(news.texts(),
              std::vector<std::string>{"3F 居酒屋のレベルアップが完了したよっ♡"});
}

class BuildTimeTest : public lh_test::StateTestBase {
  protected:
    // SetUp() reaches this through the virtual call, so the change is in place when the
    // configuration is applied.
    std::string configJson() override {
        auto doc = lh_test::testConfigDocument();
        // Rounding would make this 31 s; the CabaretClub case expects 30, so the fraction is
        // dropped.
        rapidjson::Pointer("/shopInfos/1/buildingTime").Set(doc, 30.9);
        return lh_test::toJson(doc);
    }
};

TEST_F(BuildTimeTest, ConstructionTakesTenSecondsEarlyInTheTutorialAndWholeSecondsOtherwise) {
    struct Case {
        TutorialType stage;
        ShopType type;
        int finishesAfter;
    };
    const Case cases[] = {{TutorialFresh, Izakaya, 10},
                          {TutorialStarted, Izakaya, 10},
                          {TutorialFirstShopOpened, Izakaya, 600},
                          {TutorialFirstShopOpened, CabaretClub, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " type " << c.type);
        dm().setTutorialType(c.stage);
        // Floor 1 is reused: from the second case on it is already Built, and buildShop() starts
        // over without asking for an empty floor.
        dm().buildShop(floorRecord(1), c.type);
        advanceSeconds(c.finishesAfter - 1);
        EXPECT_EQ(floorRecord(1).state, Building);
        advanceSeconds(1);
        EXPECT_EQ(floorRecord(1).state, Built);
    }
}

TEST_F(ShopLifecycleTest, GuardedTransitionsIgnoreOtherStates) {
    // The floor holds Stocking1, so an order for Stocking2 that got through would show in the
    // record.
    const Shop selling = writeSelling(1, Izakaya, clock().now());
    dm().setShopOrderStock(selling, Stocking2);
    dm().setShopWaitStock(selling);
    dm().setShopStock(selling);
    EXPECT_EQ(floorRecord(1), selling);
    EXPECT_TRUE(analyticsEvents().empty());
}

TEST_F(ShopLifecycleTest, ResetsClearWhatTheirStateNoLongerUses) {
    // In order: level, type, state, stock, four start times, the interrupted flag, floor. All are
    // filled so that one left uncleared shows up.
    Shop s{2, Casino, Building, Stocking2, 10, 20, 30, 40, true, 3};
    dm().finalizeShop(s);
    EXPECT_EQ(floorRecord(3), (Shop{0, Casino, Built, StockingTypeNone, 0, 0, 0, 0, false, 3}));

    // deleteStocking() works from the record it is given: the stored level is 0 by now, yet the 2
    // carried by `s` comes back.
    s.state = Selling;
    dm().deleteStocking(s);
    EXPECT_EQ(floorRecord(3), (Shop{2, Casino, Open, StockingTypeNone, 0, 0, 0, 0, false, 3}));

    // Gives breakShop() one shop to subtract, so the count returns to 0.
    dm().addOneShopCount();
    dm().breakShop(floorRecord(3));
    EXPECT_EQ(floorRecord(3), (Shop{0, ShopTypeNone, Empty, StockingTypeNone, 0, 0, 0, 0, false, 3}));
    EXPECT_EQ(dm().getShopCount(), 0);
    EXPECT_EQ(analyticsEvents().back(), "shop/breakShop/店6");
}

TEST_F(ShopLifecycleTest, SwitchesAndTutorialGateOnlyTheirOwnOutputs) {
    // During the tutorial news is held back; with notifications off no push is scheduled.
    dm().setIsNoti(false);
    dm().setTutorialType(TutorialFirstOrder);
    int played = -1;
    dm().setSoundEffectPlayer([&](int se) { played = se; });
    Shop s = writeFloor(1, Izakaya, Open);
    dm().setShopOrderStock(s, Stocking1);
    dm().setShopWaitStock(floorRecord(1));
    dm().setShopStock(floorRecord(1));
    EXPECT_EQ(played, 5);
    EXPECT_TRUE(readLines("notifications.jsonl").empty());
    EXPECT_EQ(news.count(), 0);
    // Analytics is not gated: order start, wait and finish are recorded even with pushes off and
    // news held back.
    EXPECT_EQ(analyticsEvents().size(), 3u);
    EXPECT_EQ(redrawn, std::vector<int>{1});
}

}  // namespace
