// Every sub-screen of the tower on the booted game, with the desktop's ad banner at the bottom: each
// stands on a panel of its own that hides what lies beneath it, no button of it lies under the banner
// or under another node, and no text of it is drawn over. The pictures land in
// <build>/scenario-shots/subscreens/ for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/dialogs/AlertLayer.h"
#include "game/common/Utils.h"
#include "game/monetisation/AdManager.h"
#include "game/services/GameEvents.h"
#include "game/settings/SettingLayer.h"
#include "game/shops/ShopSelectScene.h"
#include "game/shops/StockingListLayer.h"
#include "game/state/DataManager.h"
#include "game/store/LoginBonusLayer.h"
#include "game/store/PurchaseListScene.h"
#include "game/story/HowToScene.h"
#include "game/story/StoryPlayBack.h"
#include "game/tower/MainScene.h"
#include "game/tower/MyPageLayer.h"
#include "game/tower/ShopLayer.h"
#include "game/tower/ZoomScene.h"
#include "tests/game/app/scenario/support/BootedGame.h"
#include "game/app/scenario/TextCover.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "subscreens";
// The banner strip at the bottom of the window.
constexpr float kBanner = 100;
// Pixels of the panel that may differ: a title ribbon's tails, a glow at its edge.
constexpr double kMostShowThrough = 0.03;

class SubScreensOnScreenTest : public lh_test::BootedGameFixture {
  protected:
    void bootTower(int floors, bool loginBonusDue = false) {
        buildTower(floors, loginBonusDue);
        writeServerFile("LanternHill/json/ad_manage_Android.json",
                        R"({"app_ver": 99, "interstitial": {"nend": 1}, "wall": {"ravbits": 1},
                            "Movie": {"adcolony": 1}, "Banner": {"adgene": 1}})");
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(6);
    }
    template <class T>
    T* screen() const {
        T* found = nullptr;
        node_query::visitInDrawingOrder(driver->runningScene(), [&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) found = t;
        });
        return found;
    }
    // The first floor in view whose shop answers `wanted`, tapped as the table does.
    bool touchFloor(const std::function<bool(const Shop&)>& wanted) {
        MainScene* scene = mainScene();
        if (!scene) return false;
        engine::TableView* table = scene->getTowerTable();
        for (engine::TableViewCell* cell : table->visibleCells()) {
            for (const auto& content : cell->getChildren()) {
                auto* shop = dynamic_cast<ShopLayer*>(content.get());
                if (shop && wanted(shop->getShop())) {
                    scene->tableCellTouched(table, cell);
                    return true;
                }
            }
        }
        return false;
    }

    // The checks on one screen that is up and settled.
    void check(engine::Node* shown, const std::string& name) {
        ASSERT_NE(shown, nullptr) << name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(driver->saveScreenshot((kShots / (name + ".png")).string()));
        engine::Node* scene = driver->runningScene();
        ASSERT_NE(driver->find("DesktopAdBanner"), nullptr) << "the banner is up";
        EXPECT_FALSE(onscreen::visibleButtons(shown).empty());
        const auto buttons = onscreen::coveredButtons(scene, shown);
        EXPECT_TRUE(buttons.empty()) << onscreen::describe(buttons);
        const auto texts = onscreen::coveredTexts(scene, shown);
        EXPECT_TRUE(texts.empty()) << onscreen::describe(texts);
        // The panel: the box around every text of the screen (its titles, its rows, its buttons'
        // words), above the banner strip. Whatever lies beneath the screen must not show there.
        std::optional<engine::Rect> panel;
        for (engine::Node* text : onscreen::visibleTexts(shown))
            if (const auto box = onscreen::textBox(*text)) panel = panel ? panel->unionWithRect(*box) : *box;
        ASSERT_TRUE(panel);
        const float bottom = std::max(kBanner, panel->getMinY());
        const engine::Rect above{panel->getMinX(), bottom, panel->size.width, panel->getMaxY() - bottom};
        const std::optional<double> through = onscreen::showThrough(*driver, shown, above);
        ASSERT_TRUE(through);
        EXPECT_LE(*through, kMostShowThrough) << "of the panel shows what lies beneath it";
    }
};

TEST_F(SubScreensOnScreenTest, SettingsReplayListAndHowTo) {
    bootTower(12);
    ASSERT_TRUE(driver->tap("btn_setting"));
    driver->stepSeconds(1);
    check(screen<SettingLayer>(), "settings");

    ASSERT_TRUE(driver->tap("Button_storyplayback"));
    driver->stepSeconds(1);
    check(screen<StoryPlayBack>(), "replay_list");

    ASSERT_TRUE(driver->tap("Button_1"));  // the list's close button
    driver->stepSeconds(1);
    ASSERT_EQ(screen<StoryPlayBack>(), nullptr);
    ASSERT_TRUE(driver->tap("Button_howto"));
    driver->stepSeconds(1.5);
    check(screen<HowToScene>(), "howto");
    // A tap on the close button, with the banner up, leaves the pages.
    ASSERT_TRUE(driver->tap("btn_close"));
    driver->stepSeconds(1.5);
    EXPECT_EQ(screen<HowToScene>(), nullptr);
    EXPECT_NE(mainScene(), nullptr);
}

TEST_F(SubScreensOnScreenTest, StoreTabsStatisticsAndZoom) {
    bootTower(12);
    for (const char* tab : {"btn_money", "btn_ticket"}) {
        ASSERT_TRUE(driver->tap(tab));
        driver->stepSeconds(1);
        PurchaseListScene* store = screen<PurchaseListScene>();
        check(store, std::string("store_") + (tab == std::string("btn_money") ? "coins" : "tickets"));
        ASSERT_NE(store, nullptr);
        store->closeLayer();
        driver->stepSeconds(1);
    }
    pressPanelButton(&MainScene::myPageCallback);
    driver->stepSeconds(1.5);
    MyPageLayer* statistics = screen<MyPageLayer>();
    check(statistics, "statistics");
    ASSERT_NE(statistics, nullptr);
    statistics->closeLayer();
    driver->stepSeconds(1);

    pressPanelButton(&MainScene::zoomCallback);
    driver->stepSeconds(3);
    check(screen<ZoomScene>(), "zoom");
}

TEST_F(SubScreensOnScreenTest, StampCardShopListStockingListAndAlerts) {
    bootTower(12, true);
    LoginBonusLayer* card = screen<LoginBonusLayer>();
    check(card, "stamp_card");
    ASSERT_NE(card, nullptr);
    driver->stepSeconds(1);
    ASSERT_TRUE(driver->tap("btn_ok"));
    driver->stepSeconds(3);
    ASSERT_EQ(screen<LoginBonusLayer>(), nullptr);

    ASSERT_TRUE(touchFloor([](const Shop& s) { return s.type == ShopTypeNone; }));
    driver->stepSeconds(1);
    ShopSelectScene* shops = screen<ShopSelectScene>();
    check(shops, "shop_list");
    ASSERT_NE(shops, nullptr);
    driver->backKey();
    driver->stepSeconds(1);

    // Up the tower to a floor with a shop that stocks.
    bool touched = false;
    for (int page = 0; page < 4 && !touched; ++page) {
        touched = touchFloor([](const Shop& s) {
            return s.type != ShopTypeNone && (s.state == Open || s.state == Ordering || s.state == Selling);
        });
        if (!touched) {
            driver->drag({320, 800}, {320, 400}, 30);
            driver->stepSeconds(2);
        }
    }
    ASSERT_TRUE(touched);
    driver->stepSeconds(1);
    StockingListLayer* stocking = screen<StockingListLayer>();
    check(stocking, "stocking_list");
    ASSERT_NE(stocking, nullptr);
    driver->backKey();
    driver->stepSeconds(1);
    // Leaving the stocking list may bring an interstitial.
    if (driver->find("Button_adClose")) {
        ASSERT_TRUE(driver->tap("Button_adClose"));
    }
    driver->stepSeconds(0.5);

    Utils::showMainSceneTicketAlert();
    driver->stepSeconds(0.5);
    check(screen<AlertLayer>(), "alert");
    driver->backKey();
    driver->stepSeconds(0.5);
    AdManager::getInstance()->offerMovie();
    driver->stepSeconds(0.5);
    check(screen<AlertLayer>(), "movie_offer");
}

}  // namespace
