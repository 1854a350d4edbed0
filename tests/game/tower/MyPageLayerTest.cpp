/*
 * Opens the statistics page over the tower and checks its texts, its climbing counters and both
 * ways of closing it. Totals stored before the page opens are read from its labels, while totals
 * added afterwards are followed frame by frame as the counters chase them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/common/Utils.h"
#include "game/tower/MyPageLayer.h"
#include "engine/render/LayerColor.h"
#include "game/tower/InfoBarLayer.h"
#include "tests/game/tower/TowerPagesFixture.h"

namespace {

class MyPageLayerTest : public lh_test::TowerPagesFixture {
  protected:
    // Starts the tower only if none is running, so a test can open the page again over the same
    // scene. The pointer is non-owning and goes stale once the page closes.
    MyPageLayer* openPage() {
        if (!scene_) startMainScene();
        press(&MainScene::myPageCallback);
        seconds(0.5f);  // the opening animation
        MyPageLayer* page = screen<MyPageLayer>();
        EXPECT_NE(page, nullptr);
        return page;
    }
};

TEST_F(MyPageLayerTest, ShowsTheStatisticsAsThePlayerReadsThem) {
    setLocalTime(2015, 3, 9, 7, 5, 42);
    dm().setBuildingStartTime();  // the first launch
    setLocalTime(2015, 3, 10, 8, 6, 0);
    growTo(12);
    dm().setTotalSalesMoneyPlus(1234567.8);
    dm().setUsedTotalMoneyPlus(98765);
    dm().setTotalItemNumberPlus(4321);
    for (int i = 0; i < 3; ++i) dm().setCatchNumberPlusOne();

    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(textOf("txt_building"), "13階");
    EXPECT_EQ(textOf("txt_start"), "2015/03/09 07:05");
    // From 07:05:42 to 08:06:00 the next day is 25 hours and 18 seconds; the hours run past 24
    // instead of turning into days.
    EXPECT_EQ(textOf("txt_time"), "25:00:18");
    EXPECT_EQ(textOf("txt_rank"), dm().getRankName());
    // The fraction is cut, not rounded: 1234567.8 would otherwise read 1,234,568.
    EXPECT_EQ(textOf("txt_sales"), "1,234,567");
    EXPECT_EQ(textOf("txt_used"), "98,765");
    EXPECT_EQ(textOf("txt_count"), "4,321");
    EXPECT_EQ(textOf("txt_catch"), "3");
    EXPECT_EQ(textOf("txt_catchMoney"), Utils::formatNumber(dm().getTotalCatchMoney()));
    EXPECT_EQ(textOf("txt_s_Sales"), "0/秒");
    EXPECT_EQ(analytics().back(), "screen:MyPage");

    advanceSeconds(2);
    EXPECT_EQ(textOf("txt_time"), "25:00:20") << "the elapsed time runs while the page is open";
}

TEST_F(MyPageLayerTest, TheItemCountClimbsAtLeastOneAFrameAndSettlesExactly) {
    MyPageLayer* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getShownItemCount(), 0);
    // Added while the page is open, so the counter has a gap of 1000 to climb from 0.
    dm().setTotalItemNumberPlus(1000);
    dm().setTotalSalesMoneyPlus(50000.5);

    frames(1);
    EXPECT_DOUBLE_EQ(page->getShownItemCount(), 100) << "a tenth of the gap";
    double shown = page->getShownItemCount();
    int framesToSettle = 1;
    // The bound ends the loop if the counter never lands exactly on 1000.
    while (shown != 1000 && framesToSettle < 200) {
        frames(1);
        ++framesToSettle;
        const double next = page->getShownItemCount();
        // The last step may be smaller than one, because the counter then jumps to the target
        // itself.
        EXPECT_TRUE(next - shown >= 1 || next == 1000)
            << "at least one a frame, or the count itself: " << next;
        EXPECT_LE(next, 1000) << "never past the count";
        shown = next;
    }
    EXPECT_EQ(shown, 1000);
    EXPECT_EQ(textOf("txt_count"), "1,000");
    EXPECT_LT(framesToSettle, 100);
    frames(200);
    EXPECT_EQ(textOf("txt_sales"), "50,000") << "lifetime sales settle the same way";

    // A counter whose target went down comes down to it instead of running away.
    EXPECT_DOUBLE_EQ(MyPageLayer::chase(10, 0), 9);
    // A tenth of the gap in either direction: 100 towards 0 gives 90. From 999.5 only half a unit
    // is left, so the value lands on 1000.
    EXPECT_DOUBLE_EQ(MyPageLayer::chase(100, 0), 90);
    EXPECT_DOUBLE_EQ(MyPageLayer::chase(999.5, 1000), 1000);
}

TEST_F(MyPageLayerTest, TheCloseButtonAndTheBackKeyCloseThePageAndUndimTheTower) {
    // The second pass reopens the page in the same scene, so it also shows that the first close
    // left the tower usable.
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        ASSERT_NE(openPage(), nullptr);
        // Gives the header's dimming time to show before its opacity is read.
        seconds(0.4f);
        engine::LayerColor* dim = scene_->getInfoBar()->getDimLayer();
        ASSERT_NE(dim, nullptr);
        EXPECT_GT(dim->getOpacity(), 0) << "the header dims while the page is open";
        if (backKey)
            driver->backKey();
        else
            tap("Button_1");
        seconds(0.8f);
        EXPECT_EQ(screen<MyPageLayer>(), nullptr);
        EXPECT_EQ(dim->getOpacity(), 0) << "the page told the tower it closed";
    }
}

}  // namespace
