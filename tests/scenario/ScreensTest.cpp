// Boots the whole game through the real splash and saves screenshots of what the player sees: the
// splash, an alert, and the tower at 3, 12 and 30 floors with shops in every state. The pictures land
// in <build>/scenario-shots/ for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Director.h"
#include "game/state/DataManager.h"
#include "tests/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR);

class ScreensTest : public lh_test::BootedGameFixture {
  protected:
    // A tower of `floors` storeys (the lobby not counted) cycling through every shop state and type.
    void buildTower(int floors) {
        DataManager* data = DataManager::getInstance();
        ASSERT_TRUE(data->perseJsonData(shippedServerFile("LanternHill/json/dev_init_test.json")));
        data->setTutorialType(static_cast<TutorialType>(99));
        while (data->getNowBuildingMaxRank() < floors) ASSERT_TRUE(data->addFloor(false));
        const ShopState states[] = {Empty,      Building, Built,        Open,
                                    LevelingUp, Ordering, OrderArrived, Selling};
        const int now = static_cast<int>(engine::clock().now());
        int i = 0;
        for (Shop shop : data->getShopList()) {
            shop.state = states[i % 8];
            shop.type = shop.state == Empty ? ShopTypeNone : ShopType(i % 10 + 1);
            shop.level = shop.state == Empty ? 0 : i % 3 + 1;
            shop.stockingType = shop.state >= Ordering ? StockingType(i % 3 + 1) : StockingTypeNone;
            shop.buildStartTime = shop.levelUpStartTime = shop.orderStartTime = shop.salesStartTime =
                now - 30;
            ASSERT_TRUE(data->writeShop(shop));
            ++i;
        }
    }
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
};

TEST_F(ScreensTest, SplashAndAlert) {
    ASSERT_TRUE(boot(0, {0.0, 503, content_server::Faults::Body::Normal}));
    shoot("splash.png");
    driver->stepSeconds(0.4);
    ASSERT_NE(driver->find("baseNode/Button_ok"), nullptr);
    shoot("alert.png");
}

TEST_F(ScreensTest, TowerAtThreeTwelveAndThirtyFloors) {
    for (int floors : {3, 12, 30}) {
        SCOPED_TRACE(floors);
        buildTower(floors);
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(6);  // past the opening celebrations
        shoot("tower_" + std::to_string(floors) + ".png");
        session.reset();
        restartApp();
    }
}

}  // namespace
