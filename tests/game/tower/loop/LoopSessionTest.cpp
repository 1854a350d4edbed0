// One scripted session of the core loop through the real tower: a new tower (tutorial marked
// finished) to three shops and two added floors, with screenshots of every screen on the way
// (build/<dir>/loop-shots/session_*.png).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "game/shops/ShopSelectScene.h"
#include "game/shops/StockingListLayer.h"
#include "game/tower/CraneLayer.h"
#include "game/tower/MainScene.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {
namespace {

class LoopSessionTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        dm().setLoginBonusTimeNowTime();
        driver->runScene(MainScene::createScene());
        driver->stepSeconds(3);
        for (const auto& child : driver->runningScene()->getChildren())
            if (auto* m = dynamic_cast<MainScene*>(child.get())) main = m;
        ASSERT_NE(main, nullptr);
    }

    // Scrolls the tower so that row `index` sits in the middle and taps the middle of what shows of it.
    void scrollTo(long index) {
        engine::TableView* table = main->getTowerTable();
        const engine::Rect row = table->rectForIndex(index);
        const float viewHeight = table->getContentSize().height;
        float offset = -(row.origin.y + row.size.height * 0.5f - viewHeight * 0.5f);
        offset = std::clamp(offset, table->minContainerOffset().y, 0.0f);
        table->setContentOffset({0, offset});
        driver->stepFrames(2);
    }
    void tapRow(long index, float yInRow = -1) {
        scrollTo(index);
        engine::TableView* table = main->getTowerTable();
        engine::TableViewCell* cell = table->cellAtIndex(index);
        ASSERT_NE(cell, nullptr) << "row " << index;
        const engine::Rect view = node_query::worldRect(*table);
        engine::Vec2 at = node_query::worldCentre(*cell->getChildren().front());
        if (yInRow >= 0) at.y = cell->convertToWorldSpace({0, yInRow}).y;
        at.y = std::clamp(at.y, view.getMinY() + 20, view.getMaxY() - 20);
        driver->tapAt(at);
        driver->stepSeconds(0.8);
    }
    template <class T>
    T* openScreen() {
        for (const auto& child : main->getChildren())
            if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
        return nullptr;
    }
    void passSeconds(int seconds) {
        clock().advance(seconds);
        driver->stepSeconds(1.5);
    }
    void buyShop(int floor, int row) {
        tapRow(floor);
        ShopSelectScene* list = openScreen<ShopSelectScene>();
        ASSERT_NE(list, nullptr) << "floor " << floor;
        engine::Node* button = list->getTableView()->cellAtIndex(row)->findChildByName("Button_1");
        ASSERT_NE(button, nullptr);
        tapNode(button);
        driver->stepSeconds(0.8);
        ASSERT_EQ(dm().getBuildShops(floor).state, Building);
        passSeconds(600);
        ASSERT_EQ(dm().getBuildShops(floor).state, Built);
        tapRow(floor);  // the front opens
        driver->stepSeconds(3);
        ASSERT_EQ(dm().getBuildShops(floor).state, Open);
    }
    // Presses the roof's signboard (unless the construction is already running) and waits it out.
    void addFloor(bool shoot) {
        const int floors = dm().getNowBuildingMaxRank();
        if (dm().getAddFloorStartTime() <= 0) tapRow(floors + 1, 277);
        ASSERT_GT(dm().getAddFloorStartTime(), 0);
        passSeconds(30);
        if (shoot) shot("session_roof_constructing");
        passSeconds(int(dm().getAddFloorTime()));
        ASSERT_EQ(dm().getNowBuildingMaxRank(), floors + 1);
        if (shoot) {
            driver->stepSeconds(1.0);
            shot("session_roof_completing");
        }
        driver->stepSeconds(4);
        ASSERT_EQ(main->getShopCount(), size_t(floors + 1));
    }

    MainScene* main = nullptr;
};

TEST_F(LoopSessionTest, NewTowerToThreeShopsAndTwoMoreFloors) {
    shot("session_tower_new");
    tapRow(1);
    ASSERT_NE(openScreen<ShopSelectScene>(), nullptr);
    shot("session_shop_select");
    driver->backKey();
    driver->stepSeconds(0.5);
    buyShop(1, 0);

    // Order line 1; the list closes by itself once the order is placed.
    tapRow(1);
    StockingListLayer* stock = openScreen<StockingListLayer>();
    ASSERT_NE(stock, nullptr);
    shot("session_stock_normal");
    tapNode(stock->getLineButton(0));
    driver->stepSeconds(0.8);
    ASSERT_EQ(dm().getBuildShops(1).state, Ordering);
    tapRow(1);
    shot("session_stock_ordering");
    driver->backKey();
    driver->stepSeconds(0.5);

    passSeconds(60);
    ASSERT_EQ(dm().getBuildShops(1).state, OrderArrived);
    tapRow(1);  // an arrived order goes on sale straight from the tower
    ASSERT_EQ(dm().getBuildShops(1).state, Selling);
    tapRow(1);
    shot("session_stock_selling");
    driver->backKey();
    driver->stepSeconds(0.5);
    const double beforeSale = dm().getMoneyInHand();
    driver->stepSeconds(101);
    EXPECT_EQ(dm().getBuildShops(1).state, Open);
    EXPECT_GT(dm().getMoneyInHand(), beforeSale);

    // Level the shop up.
    tapRow(1);
    stock = openScreen<StockingListLayer>();
    ASSERT_NE(stock, nullptr);
    tapNode(stock->getLevelUpButton());
    driver->stepSeconds(0.8);
    ASSERT_EQ(dm().getBuildShops(1).state, LevelingUp);
    passSeconds(61);
    EXPECT_EQ(dm().getBuildShops(1).level, 1);

    // A second and a third shop; the third is torn down and built again.
    buyShop(2, 1);
    buyShop(3, 0);
    tapRow(3);
    ASSERT_TRUE(driver->tap("stock/btn_break"));
    driver->stepSeconds(0.4);
    answerAlert(true);
    driver->stepSeconds(0.5);
    ASSERT_EQ(dm().getBuildShops(3).type, ShopTypeNone);
    buyShop(3, 0);
    EXPECT_EQ(dm().getShopCount(), 3);

    // Two more floors from the roof.
    scrollTo(dm().getNowBuildingMaxRank() + 1);
    driver->stepSeconds(1.5);
    shot("session_roof_idle");
    ASSERT_NO_FATAL_FAILURE(addFloor(true));
    ASSERT_NO_FATAL_FAILURE(addFloor(false));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 5);
    shot("session_tower_end");
}

}  // namespace
}  // namespace lh_test
