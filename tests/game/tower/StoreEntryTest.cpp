// The ways into the store and the daily login bonus from the tower: the header's buttons, the stocking
// list's ticket-shortage question, and the bonus card when the main scene starts.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/settings/SettingLayer.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/shops/StockingListLayer.h"
#include "game/store/LoginBonusLayer.h"
#include "game/store/PurchaseListScene.h"
#include "game/tower/InfoBarLayer.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lh_test {
namespace {

// Works without the scenario driver: a tap here is a touch sent to the world position of a node's
// centre, so whatever lies over the node can take it first.
class StoreEntryTest : public TowerTestBase {
  protected:
    void SetUp() override {
        TowerTestBase::SetUp();
        ConsumableItemManager::setPlatformFactory(
            [] { return std::make_unique<DesktopConsumableItemStore>(); });
        PurchaseResultHandler::install();
        applyConfig();
    }
    void TearDown() override {
        // The manager goes before the factory is cleared and before the base teardown, so the next
        // test builds its own.
        ConsumableItemManager::destroyInstance();
        ConsumableItemManager::setPlatformFactory(nullptr);
        TowerTestBase::TearDown();
    }

    // Gives the first direct child of that type, or null. It does not look deeper, so a dialog
    // inside another layer is not found this way.
    template <class T>
    T* onScene() const {
        for (const auto& child : scene_->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    // The centre is worked out in the node's own space and then converted: a node of 100 by 40 is
    // touched at its point (50, 20). On a null node the assertion leaves this helper only, and the
    // test carries on.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        tapAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void tapHeader(const char* button) { tapNode(scene_->getInfoBar()->findChildByName(button)); }
};

TEST_F(StoreEntryTest, TheHeaderButtonsOpenTheStoreOnTheirTabOnceTheTutorialIsOver) {
    startMainScene();
    // With the tutorial's bubble hidden nothing covers the header, so it is the unfinished
    // tutorial itself that keeps the store shut.
    betweenLessons();
    tapHeader("btn_ticket");
    seconds(0.6f);
    EXPECT_EQ(onScene<PurchaseListScene>(), nullptr);

    finishTutorial();
    struct Case {
        const char* button;
        int mode;
    };
    // Each round begins with no store on the scene, which is why the round closes the one it
    // opened and checks that it has left.
    for (const Case c : {Case{"btn_money", PurchaseListScene::CoinMode},
                         Case{"btn_ticket", PurchaseListScene::TicketMode}}) {
        SCOPED_TRACE(c.button);
        tapHeader(c.button);
        seconds(0.6f);
        PurchaseListScene* store = onScene<PurchaseListScene>();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getPurchaseMode(), c.mode);
        // The store takes every touch: the header under it opens no second store.
        tapHeader("btn_money");
        seconds(0.6f);
        int stores = 0;
        for (const auto& child : scene_->getChildren())
            stores += dynamic_cast<PurchaseListScene*>(child.get()) != nullptr;
        EXPECT_EQ(stores, 1);
        store->closeLayer();
        seconds(0.5f);
        EXPECT_EQ(onScene<PurchaseListScene>(), nullptr);
    }
    EXPECT_EQ(alertText(), "");
}

// Fingers on the gear, the coin "+" and the ticket "+", two each, all within one frame: one screen
// opens, and once it has gone the next tap opens its own.
TEST_F(StoreEntryTest, TapsInOneFrameOnTheHeaderOpenOneScreen) {
    finishTutorial();
    startMainScene();
    seconds(0.6f);
    auto& input = *director().getEventDispatcher();
    // Each touch gets an id of its own, as from a separate finger. tapAt would not do here: it
    // steps a frame after each tap, while these six must all arrive before the first frame.
    int finger = 0;
    for (const char* name : {"btn_setting", "btn_money", "btn_ticket", "btn_setting", "btn_ticket", "btn_money"}) {
        engine::Node* button = scene_->getInfoBar()->findChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        const engine::Size s = button->getContentSize();
        const engine::Vec2 at = button->convertToWorldSpace({s.width / 2, s.height / 2});
        input.dispatchTouchBegan(++finger, at);
        input.dispatchTouchEnded(finger, at);
    }
    seconds(0.6f);
    // Counts settings and store screens together, because the rule is one screen in all and not
    // one of each kind.
    auto screens = [this] {
        int count = 0;
        for (const auto& child : scene_->getChildren())
            count += dynamic_cast<SettingLayer*>(child.get()) || dynamic_cast<PurchaseListScene*>(child.get());
        return count;
    };
    EXPECT_EQ(screens(), 1);
    // Closes whichever of the two opened, so the test does not depend on which tap won.
    if (SettingLayer* settings = onScene<SettingLayer>()) settings->closeLayer();
    if (PurchaseListScene* store = onScene<PurchaseListScene>()) store->closeLayer();
    seconds(0.5f);
    ASSERT_EQ(screens(), 0);
    tapHeader("btn_ticket");
    seconds(0.6f);
    EXPECT_NE(onScene<PurchaseListScene>(), nullptr) << "a screen opens again once the last one left";
}

TEST_F(StoreEntryTest, TheStockingListsTicketShortageLeadsToTheTicketTab) {
    finishTutorial();
    // The first floor waits for an order placed this moment, so the delivery is still under way
    // when the list opens and can be skipped for a ticket.
    Shop shop;
    shop.floor = 1;
    shop.type = Izakaya;
    shop.state = Ordering;
    shop.stockingType = Stocking1;
    shop.orderStartTime = static_cast<int32_t>(engine::clock().now());
    ASSERT_TRUE(dm().writeShop(shop));
    // The shortage question depends on this: with a ticket in hand the skip could simply be paid
    // for.
    ASSERT_EQ(dm().getNowTicket(), 0);
    startMainScene();
    tapCell(1);
    seconds(0.6f);
    StockingListLayer* stocking = onScene<StockingListLayer>();
    ASSERT_NE(stocking, nullptr);
    // Skipping the delivery costs a ticket the player does not have.
    tapNode(stocking->getLineButton(0));
    seconds(0.3f);
    ASSERT_EQ(alertText(), "");  // the question is the stocking list's own
    // Searched from the stocking list down, since the question belongs to that list and not to the
    // main scene.
    auto* ok = engine::Node::seekByName(stocking, "Button_ok");
    tapNode(ok);
    // Allows time for both steps, the list leaving and the store arriving on its ticket tab.
    seconds(1.0f);
    EXPECT_EQ(onScene<StockingListLayer>(), nullptr);
    PurchaseListScene* store = onScene<PurchaseListScene>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getPurchaseMode(), PurchaseListScene::TicketMode);
    EXPECT_EQ(store->getCatalogue().size(), 7u);
}

// Collects the bonus once at noon, then starts the main scene at other times and places and checks
// only whether the card comes back.
TEST_F(StoreEntryTest, TheLoginBonusComesWithTheMainSceneOncePerGameDay) {
    finishTutorial();
    dm().openingEnd();
    setLocalTime(2024, 5, 10, 12, 0, 0);
    startMainScene();
    LoginBonusLayer* card = onScene<LoginBonusLayer>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), 5);
    // Read while the card is still up, so the five tickets are seen to arrive with its OK button.
    const int tickets = dm().getNowTicket();
    seconds(1.0f);
    tapNode(engine::Node::seekByName(card, "btn_ok"));
    seconds(0.5f);
    EXPECT_EQ(onScene<LoginBonusLayer>(), nullptr);
    EXPECT_EQ(dm().getNowTicket(), tickets + 5);

    struct Visit {
        const char* name;
        int utcOffsetHours, day, hour;
        bool bonus;
    };
    // The rows build on the bonus taken at noon in Tokyo on the 10th. At 02:00 on the 11th the
    // date has changed but the game day has not, so no card comes. The last row, 03:00 in London
    // on the 11th, is a full 24 hours after the noon visit and brings the next one.
    const Visit visits[] = {
        {"the same evening", 9, 10, 22, false},
        {"02:00 the next morning", 9, 11, 2, false},
        // Tokyo 12:00 was 03:00 in London: moving there at once is the same game day.
        {"flown to London the same moment", 0, 10, 3, false},
        {"London the next morning", 0, 11, 3, true},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.name);
        // The offset is given in seconds, so 9 hours become 32400. It is set before the local
        // time, which is meant in that zone.
        setUtcOffset(v.utcOffsetHours * 3600);
        setLocalTime(2024, 5, v.day, v.hour, 0, 0);
        startMainScene();
        EXPECT_EQ(onScene<LoginBonusLayer>() != nullptr, v.bonus);
    }
}

}  // namespace
}  // namespace lh_test
