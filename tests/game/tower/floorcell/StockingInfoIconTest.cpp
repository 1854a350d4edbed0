/*
 * Checks what a shop's stock badge shows for records in different states: which parts are visible,
 * how full the bars are and whether the mark pulses. SetUp puts one badge into the scene, and each
 * test feeds it records through updateIcon, moving the fixture's clock in between where time
 * matters. Results are read back from the badge's named child nodes and its two animation nodes.
 * The badge keeps its animations between updates, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "game/shops/StockingInfoIcon.h"
#include "tests/game/tower/floorcell/FloorCellFixture.h"

using namespace engine;

namespace floorcell_test {
namespace {

class StockingInfoIconTest : public FloorCellTest {
  protected:
    void SetUp() override {
        FloorCellTest::SetUp();
        RefPtr<StockingInfoIcon> made = StockingInfoIcon::create();
        ASSERT_TRUE(made);
        badge = made.get();
        // The scene's reference keeps the badge alive once `made` goes out of scope; `badge`
        // itself is a plain pointer and owns nothing.
        scene->addChild(made);
    }
    Node* child(const char* name) { return badge->getBadgeLayout()->findChildByName(name); }
    bool shows(const char* name) { return child(name)->isEffectivelyVisible(); }
    float percent(const char* bar) { return dynamic_cast<ui::LoadingBar*>(child(bar))->getPercent(); }
    // Both start times are the clock's present reading. A test of elapsed time must therefore keep
    // one record and advance the clock, since a new record starts from zero again.
    Shop record(ShopState state, StockingType line = Stocking1) {
        Shop s;
        s.floor = 1;
        s.type = Izakaya;
        s.state = state;
        s.stockingType = line;
        s.orderStartTime = s.salesStartTime = static_cast<int32_t>(now());
        return s;
    }

    StockingInfoIcon* badge = nullptr;
};

TEST_F(StockingInfoIconTest, ShowsNothingOutsideTheStockStatesAndStopsAnOldPulse) {
    badge->updateIcon(record(OrderArrived));
    // Proves that a pulse is running, or the zero counts below would hold without anything having
    // been stopped.
    ASSERT_GT(child("sellstart")->getNumberOfRunningActions(), 0u);
    for (ShopState state : {Empty, Building, Built, Open, LevelingUp}) {
        SCOPED_TRACE(state);
        badge->updateIcon(record(state));
        EXPECT_FALSE(badge->getBadgeLayout()->isVisible());
        EXPECT_FALSE(badge->getStockingAnimationNode()->isVisible());
        EXPECT_FALSE(badge->getSallingAnimationNode()->isVisible());
        EXPECT_EQ(child("sellstart")->getNumberOfRunningActions(), 0u);
    }
}

// The izakaya's first line: delivered after 60 s, sold for 300 s.
TEST_F(StockingInfoIconTest, OrderingRunsItsBarDownAndGoesBelowZeroWhenOverdue) {
    Shop shop = record(Ordering);
    badge->updateIcon(shop);
    EXPECT_TRUE(shows("ordering"));
    EXPECT_TRUE(shows("LoadingBar"));
    EXPECT_FALSE(shows("sallingBase"));
    EXPECT_FALSE(shows("sellstart"));
    EXPECT_TRUE(badge->getStockingAnimationNode()->isVisible());
    EXPECT_FALSE(badge->getSallingAnimationNode()->isVisible());
    EXPECT_FLOAT_EQ(percent("LoadingBar"), 100.0f);

    // 45 of 60 s are gone, so 15 / 60 = 25 percent is left.
    clock().advance(45);
    badge->updateIcon(shop);
    EXPECT_FLOAT_EQ(percent("LoadingBar"), 25.0f);
    // Now 63 s are gone: -3 / 60 = -5 percent, which the bar must not clamp to zero.
    clock().advance(18);
    badge->updateIcon(shop);
    EXPECT_FLOAT_EQ(percent("LoadingBar"), -5.0f);
}

TEST_F(StockingInfoIconTest, ArrivedOrderPulsesOnceHoweverOftenTheClockTicks) {
    for (int tick = 0; tick < 5; ++tick) badge->updateIcon(record(OrderArrived));
    EXPECT_TRUE(shows("sellstart"));
    EXPECT_FALSE(shows("ordering"));
    EXPECT_FALSE(shows("sallingBase"));
    EXPECT_EQ(child("sellstart")->getNumberOfRunningActions(), 1u);
}

TEST_F(StockingInfoIconTest, GoingOnSaleSwapsTheMarkForTheItemInOneUpdate) {
    badge->updateIcon(record(OrderArrived));
    // Lets the pulse get under way, so the checks below cover both stopping it and bringing the
    // scale back to 1.
    frames(10);
    // Made before the clock moves, so the sale is already 1800 s old at the update.
    Shop selling = record(Selling, Stocking3);
    clock().advance(1800);  // a quarter of the izakaya's third line (7200 s)
    badge->updateIcon(selling);

    EXPECT_FALSE(shows("sellstart"));
    EXPECT_EQ(child("sellstart")->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(child("sellstart")->getScale(), 1.0f);
    EXPECT_TRUE(shows("sallingBase"));
    EXPECT_FALSE(shows("LoadingBar"));
    EXPECT_TRUE(badge->getSallingAnimationNode()->isVisible());
    EXPECT_FALSE(badge->getStockingAnimationNode()->isVisible());
    auto* icon = dynamic_cast<Sprite*>(child("itemIcon"));
    EXPECT_EQ(icon->getSpriteFrame(),
              SpriteFrameCache::getInstance().getSpriteFrameByName("ic_item_l_01_3.png"));
    // The bar shows what is left: 5400 / 7200 = 75 percent.
    EXPECT_FLOAT_EQ(percent("LoadingBar_3"), 75.0f);
}

}  // namespace
}  // namespace floorcell_test
