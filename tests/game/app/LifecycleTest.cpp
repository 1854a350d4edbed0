#include <gtest/gtest.h>

#include "game/app/SplashScene.h"
#include "game/state/DataManager.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

class LifecycleTest : public lh_test::BootedGameFixture {
  protected:
    DataManager* data() { return DataManager::getInstance(); }
    bool onSplash() const {
        return driver->runningScene() && driver->runningScene()->getChildByName(SplashScene::kLayerName);
    }
    // A played game: tickets above the default, and the tower's floors.
    void playSomething(TutorialType stage) {
        ASSERT_TRUE(data()->perseJsonData(shippedServerFile("LanternHill/json/dev_init_test.json")));
        data()->setTicketPulusTicket(7);
        data()->setTutorialType(stage);
    }
};

TEST_F(LifecycleTest, LaunchResetsOnlyAnUnfinishedTutorial) {
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {11, true}, {99, false}};
    for (const auto& [stage, reset] : cases) {
        SCOPED_TRACE(stage);
        playSomething(static_cast<TutorialType>(stage));
        const int tickets = data()->getNowTicket();
        ASSERT_TRUE(boot());
        EXPECT_EQ(data()->getNowTicket() != tickets, reset);
        EXPECT_EQ(data()->getTutorialType(), reset ? 0 : stage);
        EXPECT_TRUE(onSplash());
        session.reset();
        restartApp();
    }
}

TEST_F(LifecycleTest, BackgroundMarksOnlySellingFloorsAndForegroundRestartsAtTheSplash) {
    playSomething(static_cast<TutorialType>(99));
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    std::vector<Shop> shops = data()->getShopList();
    ASSERT_GE(shops.size(), 2u);
    while (shops.size() < 3) {
        ASSERT_TRUE(data()->addFloor(false));
        shops = data()->getShopList();
    }
    const ShopState states[] = {Selling, Selling, Ordering};
    for (size_t i = 0; i < 3; ++i) {
        shops[i].type = ShopType(i + 1);
        shops[i].level = 1;
        shops[i].state = states[i];
        shops[i].stockingType = Stocking1;
        ASSERT_TRUE(data()->writeShop(shops[i]));
    }

    const int tickets = data()->getNowTicket();
    session->background();
    for (const Shop& shop : data()->getShopList())
        EXPECT_EQ(shop.isNotNormalStocking, shop.state == Selling) << "floor " << shop.floor;
    EXPECT_EQ(data()->getNowTicket(), tickets) << "a finished tutorial keeps the game";

    session->foreground();
    driver->stepFrames(1);
    EXPECT_TRUE(onSplash());
    EXPECT_TRUE(reachMainScene());
}

TEST_F(LifecycleTest, AReturnTheGameAskedForResumesOnceAndClearsTheFlag) {
    playSomething(static_cast<TutorialType>(99));
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    engine::Scene* tower = driver->runningScene();

    data()->setOKForeGround(true);  // a share screen took over
    session->background();
    session->foreground();
    driver->stepFrames(2);
    EXPECT_EQ(driver->runningScene(), tower);
    EXPECT_FALSE(data()->getOKForeGround());

    session->background();
    session->foreground();
    driver->stepFrames(1);
    EXPECT_TRUE(onSplash());
}

TEST_F(LifecycleTest, LeavingDuringTheTutorialThrowsTheGameAway) {
    playSomething(static_cast<TutorialType>(3));
    ASSERT_TRUE(boot());  // the launch already starts an interrupted tutorial over
    data()->setTicketPulusTicket(5);
    data()->setTutorialType(static_cast<TutorialType>(2));
    const int tickets = data()->getNowTicket();
    session->background();
    EXPECT_EQ(data()->getTutorialType(), 0);
    EXPECT_NE(data()->getNowTicket(), tickets);
}

}  // namespace
