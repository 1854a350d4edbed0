// A store that cannot commit (a full disk, a read-only settings file) while the player acts on a shop:
// the screen says the action was not saved, and nothing was built, paid or changed.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "game/shops/ShopSelectScene.h"
#include "game/shops/StockingListLayer.h"
#include "game/state/VerbResult.h"
#include "tests/game/shops/LoopFixture.h"
#include "tests/game/state/StateTestBase.h"

namespace lh_test {
namespace {

struct LockAccess : StateTestBase {
    using StateTestBase::StoreLocked;
};
using StoreLocked = LockAccess::StoreLocked;

using NotSavedTest = LoopFixture;

TEST_F(NotSavedTest, EveryShopScreenTellsThePlayerAndKeepsTheBooks) {
    struct Case {
        const char* what;
        ShopState state;  // of floor 1 before the tap
        std::function<void()> tap;
    };
    const Case cases[] = {
        {"building a shop", Empty,
         [this] {
             ShopSelectScene* screen = open(ShopSelectScene::createShopSelectScene(dm().getBuildShops(1)));
             tapNode(screen->getTableView()->cellAtIndex(0)->findChildByName("Button_1"));
         }},
        {"ordering stock", Open,
         [this] {
             StockingListLayer* screen = open(StockingListLayer::create(dm().getBuildShops(1)));
             tapNode(screen->getLineButton(0));
         }},
        {"a level-up", Open,
         [this] {
             StockingListLayer* screen = open(StockingListLayer::create(dm().getBuildShops(1)));
             driver->stepFrames(2);
             tapNode(screen->getLevelUpButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shop before = writeFloor(1, c.state == Empty ? ShopTypeNone : Izakaya, c.state);
        const double coins = dm().getMoneyInHand();
        {
            StoreLocked locked;
            ASSERT_TRUE(locked.ok);
            c.tap();
            driver->stepSeconds(0.5);
            EXPECT_EQ(alertText(), kNotSavedText);
        }
        EXPECT_EQ(dm().getBuildShops(1), before);
        EXPECT_EQ(dm().getMoneyInHand(), coins);
        answerAlert(true);
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace lh_test
