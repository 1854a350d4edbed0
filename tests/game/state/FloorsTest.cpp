/*
 * Drives the live DataManager through the rules that hang on the tower's height: titles, share
 * texts, story floors, catch coins and the top limit. Most tests write the floor count straight
 * into the settings store and then ask a getter, so a height can be tried without building up to
 * it. Floors added for real go through addFloor() or through a construction whose time is run down
 * with advanceSeconds(), and those tests also look at the news, the analytics and the coins.
 */
#include <gtest/gtest.h>

#include "engine/base/SettingsStore.h"
#include "tests/game/state/HeardChanges.h"
#include "tests/game/state/StateTestBase.h"

namespace {

class FloorsTest : public lh_test::StateTestBase {
  protected:
    void setFloorCount(int n) { engine::SettingsStore::getInstance().setIntegerForKey("buildingMaxRank", n); }
};

// The displayed height is the stored count plus the lobby, so a title that starts at count 9
// belongs to height 10. Pairs such as 8 and 9, 18 and 19 or 98 and 99 hold both sides of a change.
TEST_F(FloorsTest, RankTitleFollowsTheDisplayedHeight) {
    const std::pair<int, const char*> table[] = {
        {0, "新人オーナー"},
        {8, "新人オーナー"},
        {9, "噂のルーキー"},
        {18, "噂のルーキー"},
        {19, "新宿区No.1オーナー"},
        {29, "ビル経営中毒"},
        {39, "今、一番抱かれたいオーナー"},
        {49, "俺は人間国宝"},
        {59, "日本のフィクサー"},
        {69, "夜霧坂の生きる伝説"},
        {79, "教科書に載る予定の偉人"},
        {88, "教科書に載る予定の偉人"},
        {89, "宇宙一のオーナー"},
        {98, "宇宙一のオーナー"},
        {99, "神にもっとも近いビル経営者"},
    };
    for (auto [floors, title] : table) {
        setFloorCount(floors);
        EXPECT_EQ(dm().getRankName(), title) << floors << " floors";
    }
}

TEST_F(FloorsTest, PlayerBuiltFloorsReportTheRankFromTheHeightBeforeThem) {
    dm().setTutorialType(TutorialEnd);
    lh_test::Heard<change::News> news;
    news.listen();
    // From 7 floors the three calls build 8, 9 and 10. The title changes at count 9, yet the rank
    // event follows the third floor, because the height it looks at is the 9 from before that
    // floor.
    setFloorCount(7);
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));  // refreshes the cached title
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dm().addFloor(false));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 10);
    EXPECT_EQ(floorRecord(10), (Shop{.floor = 10}));
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"shop/AddFloor/8F", "shop/AddFloor/9F",
                                                           "shop/AddFloor/10F", "rank/up/噂のルーキー"}));
    // The news counts the lobby as the first storey, so floor 10 is announced as 11F while its
    // analytics line says 10F.
    EXPECT_EQ(news.texts().back(), "11Fの増築が完了したよっ♡");
}

TEST_F(FloorsTest, TheTowerStopsAtNinetyNineStoreysAboveTheLobby) {
    // One floor below the top a construction is offered and finishes; at the top nothing adds one.
    setFloorCount(kMaxFloorCount - 1);
    dm().setTutorialType(TutorialEnd);
    dm().setMoneyInHandPlusMoney(1e6);
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    // The cast drops a fraction of a second; the two extra seconds carry the clock past the end
    // all the same.
    advanceSeconds(static_cast<int>(dm().getFloorConstructionRemaining()) + 2);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 99);
    EXPECT_EQ(dm().getRankName(), "神にもっとも近いビル経営者");  // height 100

    // A refused construction must leave no trace: the coins stay as they were and the start time
    // stays 0.
    const double money = dm().getMoneyInHand();
    EXPECT_EQ(dm().startFloorConstruction().refusal, Refusal::TowerComplete);
    EXPECT_EQ(dm().getMoneyInHand(), money);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_FALSE(dm().addFloor(false));
    EXPECT_FALSE(dm().addFloor(true));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 99);
    // A count beyond it, from an edited store, reads as the top.
    setFloorCount(100);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 99);
    EXPECT_EQ(dm().getShopList().size(), 99u);
}

TEST_F(FloorsTest, ShareTextsNameTheHeightAndTitle) {
    setFloorCount(12);
    dm().setShareLocalType(ShareLocalTypeHeight);
    EXPECT_EQ(dm().getShareString(), "今13階だよ。\u3000あとちょっとで... \n#夜霧坂");
    dm().setShareLocalType(ShareLocalTypeRank);
    EXPECT_EQ(dm().getShareString(), "13階まで建築完了！\n現在のランクは噂のルーキー \n#夜霧坂");
    // The value 2 is neither of the two kinds tried above, and it gives an empty text.
    dm().setShareLocalType(static_cast<ShareLocalType>(2));
    EXPECT_EQ(dm().getShareString(), "");
}

TEST_F(FloorsTest, MilestoneStoryPlaysOnTheFloorOfTheNextEpisode) {
    EXPECT_FALSE(dm().isPlayStoryCheck(4));  // no episode played yet
    dm().setEndStoryIndexPlusOne();
    EXPECT_FALSE(dm().isPlayStoryCheck(5));
    EXPECT_TRUE(dm().isPlayStoryCheck(4));  // member "1" = 5 = floor 4 + 1
    for (int i = 0; i < 10; ++i) dm().setEndStoryIndexPlusOne();
    EXPECT_FALSE(dm().isPlayStoryCheck(89));  // past the last entry
}

TEST_F(FloorsTest, CatchingAVisitorAddsTheRowsCoins) {
    dm().setCatchNumberPlusOne();
    dm().setCatchNumberPlusOne();
    EXPECT_EQ(dm().getCatchNumber(), 2);
    EXPECT_EQ(dm().getTotalCatchMoney(), 20);  // 3 floors: the row with salesUnder 5 pays 10
}

}  // namespace
