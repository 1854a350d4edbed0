// The store and the login bonus in the whole game: opened from the header, coin packs paid with
// tickets, ticket packs bought through the desktop store's purchase sheet (also when the game is killed
// between the person's answer and the credit), and the stamp card on a new game day. The pictures land
// in <build>/scenario-shots/store/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/state/DataManager.h"
#include "game/store/PurchaseListScene.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "platform/desktop/billing/DesktopPurchaseDialog.h"
#include "platform/desktop/billing/DesktopPurchaseLedger.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "store";

class StoreOnScreenTest : public lh_test::BootedGameFixture {
  protected:
    void prepare(bool loginBonusDue = false) {
        buildTower(3, loginBonusDue);
        // The purchase sheet, as in a window, although the run is headless.
        engine::SettingsStore::getInstance().setStringForKey(DesktopConsumableItemStore::kOutcomeKey, "ask");
    }
    void start() {
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(1);
    }
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
    static DataManager& data() { return *DataManager::getInstance(); }

    PurchaseListScene* store() const {
        engine::Node* node = driver->find("store");
        return node ? dynamic_cast<PurchaseListScene*>(node->getParent()) : nullptr;
    }
    // The buy button of pack row i (1…), scrolled into view.
    void tapBuy(int row) {
        PurchaseListScene* screen = store();
        ASSERT_NE(screen, nullptr);
        engine::TableView* table = screen->getTableView();
        const engine::Rect r = table->rectForIndex(row);
        const float wanted = -(r.getMidY() - table->getContentSize().height / 2);
        table->setContentOffset({0, std::clamp(wanted, table->minContainerOffset().y, 0.0f)}, false);
        driver->stepFrames(1);
        engine::TableViewCell* cell = table->cellAtIndex(row);
        ASSERT_NE(cell, nullptr);
        engine::Node* buy = cell->findChildByName("Button_buy");
        ASSERT_NE(buy, nullptr);
        driver->tapAt(node_query::worldCentre(*buy));
        driver->stepSeconds(0.3);
    }
    std::string sheetText(const char* name) const {
        auto* text =
            driver->find<engine::ui::Text>(std::string(DesktopPurchaseDialog::kNodeName) + "/" + name);
        return text ? text->getString() : "<none>";
    }
    void openTicketTab() {
        ASSERT_TRUE(driver->tap("btn_ticket"));
        driver->stepSeconds(0.8);
        ASSERT_NE(store(), nullptr);
        ASSERT_EQ(store()->getCatalogue().size(), 7u);
    }
};

TEST_F(StoreOnScreenTest, APlayerBuysTicketsThroughThePurchaseSheetAndCoinsWithTickets) {
    prepare();
    start();
    const int tickets = data().getNowTicket();
    const double money = data().getMoneyInHand();

    openTicketTab();
    EXPECT_EQ(store()->getPurchaseMode(), PurchaseListScene::TicketMode);
    shoot("store_ticket_tab.png");
    tapBuy(3);
    driver->stepFrames(2);
    ASSERT_NE(driver->find(DesktopPurchaseDialog::kNodeName), nullptr);
    EXPECT_EQ(sheetText("txt_productTitle"), "120枚 チケット");
    EXPECT_EQ(sheetText("txt_productPrice"), "1200円");
    shoot("purchase_sheet.png");
    // The sheet takes every touch: the store's close button under it does nothing.
    driver->tapAt({320, 154});
    driver->stepSeconds(0.5);
    ASSERT_NE(store(), nullptr);
    ASSERT_TRUE(driver->tap(std::string(DesktopPurchaseDialog::kNodeName) + "/Button_purchase"));
    driver->stepFrames(3);
    EXPECT_EQ(driver->find(DesktopPurchaseDialog::kNodeName), nullptr);
    EXPECT_EQ(data().getNowTicket(), tickets + 120);
    // The store says that the purchase went through, with what it credited.
    driver->stepSeconds(0.5);
    ASSERT_NE(driver->find<engine::ui::Text>("txt_alert"), nullptr);
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(),
              "購入が完了しました\nチケットを120枚獲得！");
    shoot("purchase_credited.png");
    ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
    driver->stepSeconds(0.5);

    // Cancelling tells the player so, over the store, and credits nothing.
    tapBuy(1);
    driver->stepFrames(2);
    ASSERT_TRUE(driver->tap(std::string(DesktopPurchaseDialog::kNodeName) + "/Button_cancel"));
    driver->stepSeconds(0.5);
    ASSERT_NE(driver->find<engine::ui::Text>("txt_alert"), nullptr);
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(), "課金がキャンセルされました");
    shoot("purchase_cancelled.png");
    ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
    driver->stepSeconds(0.5);
    EXPECT_EQ(data().getNowTicket(), tickets + 120);

    ASSERT_TRUE(driver->tap("store/Button_coin"));
    driver->stepSeconds(0.5);
    EXPECT_EQ(store()->getPurchaseMode(), PurchaseListScene::CoinMode);
    shoot("store_coin_tab.png");
    tapBuy(1);  // 1 ticket for 1,000 coins
    EXPECT_EQ(data().getNowTicket(), tickets + 120 - 1);
    EXPECT_DOUBLE_EQ(data().getMoneyInHand(), money + 1000);
    driver->stepSeconds(2);  // the header rolls up to the new counts
    ASSERT_NE(driver->find<engine::ui::Text>("txt_alert"), nullptr);
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(),
              "購入が完了しました\nコインを1,000枚獲得！");
    shoot("store_coin_bought.png");
    ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
    driver->stepSeconds(0.5);
    driver->drag({320, 300}, {320, 800}, 20);
    driver->stepSeconds(1);
    EXPECT_GT(store()->getScrollIndicator()->getPercent(), 18);
    shoot("store_coin_tab_bottom.png");
}

TEST_F(StoreOnScreenTest, APurchaseConfirmedJustBeforeTheGameIsKilledIsCreditedOnceAfterTheRestart) {
    prepare();
    start();
    const int tickets = data().getNowTicket();
    openTicketTab();
    tapBuy(3);
    driver->stepFrames(2);
    ASSERT_TRUE(driver->tap(std::string(DesktopPurchaseDialog::kNodeName) + "/Button_purchase"));
    // Killed before the frame on which the store consumes the pack.
    killGame();
    EXPECT_EQ(DesktopPurchaseLedger().unconsumed().size(), 1u);
    EXPECT_EQ(DataManager::getInstance()->getNowTicket(), tickets);

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        start();
        EXPECT_EQ(data().getNowTicket(), tickets + 120);
        EXPECT_TRUE(DesktopPurchaseLedger().unconsumed().empty());
        EXPECT_EQ(DesktopPurchaseLedger().orders().size(), 1u);
        killGame();
    }
}

TEST_F(StoreOnScreenTest, TheLoginBonusStampsTodaysFieldAndPays) {
    prepare(true);
    data().openingEnd();
    const int tickets = data().getNowTicket();
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    ASSERT_NE(driver->find("baseLayer"), nullptr);
    // A second after the card opened the stamp comes down.
    ASSERT_TRUE(driver->stepUntil([this] { return driver->find("receipt_1/stamp") != nullptr; }, 2));
    EXPECT_EQ(data().getNowTicket(), tickets);
    driver->stepFrames(5);
    shoot("login_bonus_stamp.png");
    driver->stepSeconds(1);
    EXPECT_EQ(data().getNowTicket(), tickets + 5);
    shoot("login_bonus_stamped.png");
    ASSERT_TRUE(driver->tap("baseLayer/btn_ok"));
    driver->stepSeconds(0.6);
    EXPECT_EQ(driver->find("baseLayer"), nullptr);
    EXPECT_EQ(data().getNowTicket(), tickets + 5);
}

}  // namespace
