// Boots the whole game through the real splash and saves screenshots of what the player sees: the
// splash, an alert, and the tower at 3, 12 and 30 floors with shops in every state. The pictures land
// in <build>/scenario-shots/ for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "game/tower/ShopLayer.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR);

class ScreensTest : public lh_test::BootedGameFixture {
  protected:
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
    // The tower of that height on screen, past its opening celebrations.
    void bootTower(int floors) {
        buildTower(floors);
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(6);
    }
};

TEST_F(ScreensTest, SplashAndAlert) {
    buildTower(3);
    ASSERT_TRUE(boot());
    ASSERT_NE(driver->find("SplashSceneLayer"), nullptr);
    ASSERT_EQ(driver->find("baseNode/Button_ok"), nullptr);
    // The logo sits in the sky, clear of the moon and the progress bar.
    auto* title = driver->find<engine::Label>("SplashSceneLayer/txt_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "LanternHill");
    EXPECT_GT(node_query::worldRect(*title).getMinY(), 1000.0f);
    shoot("splash.png");
    session.reset();
    restartApp();

    ASSERT_TRUE(boot(0, {0.0, 503, content_server::Faults::Body::Normal}));
    driver->stepSeconds(0.4);
    ASSERT_NE(driver->find("baseNode/Button_ok"), nullptr);
    shoot("alert.png");
}

// Every floor state shows in the pictures of a tower: the cells in view after each drag are collected.
TEST_F(ScreensTest, TowerAtThreeTwelveAndThirtyFloors) {
    for (int floors : {3, 12, 30}) {
        SCOPED_TRACE(floors);
        buildTower(floors);
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(6);  // past the opening celebrations
        MainScene* scene = nullptr;
        for (const auto& child : driver->runningScene()->getChildren())
            if (auto* main = dynamic_cast<MainScene*>(child.get())) scene = main;
        ASSERT_NE(scene, nullptr);
        engine::TableView* table = scene->getTowerTable();

        std::set<int> statesSeen;
        auto collect = [&] {
            for (engine::TableViewCell* cell : table->visibleCells()) {
                for (const auto& content : cell->getChildren())
                    if (auto* shop = dynamic_cast<ShopLayer*>(content.get()))
                        statesSeen.insert(static_cast<int>(shop->getShop().state));
            }
        };
        collect();
        shoot("tower_" + std::to_string(floors) + ".png");
        // Upwards through the real touch path: the finger drags the tower down, one screen at a time,
        // and the table settles before each picture.
        for (int page = 1; floors > 3 && page <= (floors == 30 ? 3 : 1); ++page) {
            const float before = table->getContentOffset().y;
            driver->drag({320, 800}, {320, 300}, 30);
            driver->stepSeconds(2);
            EXPECT_LT(table->getContentOffset().y, before - 200) << "the drag did not scroll the tower";
            collect();
            shoot("tower_" + std::to_string(floors) + "_up" + std::to_string(page) + ".png");
        }
        if (floors == 30) {
            EXPECT_EQ(statesSeen.size(), 8u) << "every shop state is in the pictures";
        }
        session.reset();
        restartApp();
    }
}

// The zoom view of three heights, one city each; at five floors the screenshot is shared to Twitter
// through the desktop's share stand-in and pays its tickets.
TEST_F(ScreensTest, ZoomViewAtFiveThirtyAndNinetyNineFloors) {
    for (int floors : {5, 30, 99}) {
        SCOPED_TRACE(floors);
        bootTower(floors);
        pressPanelButton(&MainScene::zoomCallback);
        driver->stepSeconds(0.2);
        driver->stepSeconds(1.5);
        if (floors == 5) shoot("zoom_5_intro.png");  // halfway through the zoom-out
        driver->stepSeconds(1.5);
        ASSERT_NE(driver->find("Button_share"), nullptr);
        shoot("zoom_" + std::to_string(floors) + ".png");
        if (floors == 5) {
            const int tickets = DataManager::getInstance()->getNowTicket();
            ASSERT_TRUE(driver->tap("Button_share"));
            driver->stepSeconds(0.5);
            ASSERT_NE(driver->find("shareAlert/Button_Tw"), nullptr);
            shoot("zoom_share.png");
            ASSERT_TRUE(driver->tap("shareAlert/Button_Tw"));
            driver->stepSeconds(0.5);
            EXPECT_EQ(driver->find("shareAlert"), nullptr);
            EXPECT_EQ(DataManager::getInstance()->getNowTicket(),
                      tickets + DataManager::getInstance()->getGiveTicketCountZoomShare());
            shoot("zoom_share_paid.png");
            // The picture that went with the post.
            std::filesystem::copy_file(writableDir() + "screeShot.png", kShots / "zoom_5_posted_picture.png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        session.reset();
        restartApp();
    }
}

TEST_F(ScreensTest, SettingsAndStatistics) {
    bootTower(12);
    ASSERT_TRUE(driver->tap("btn_setting"));
    driver->stepSeconds(1);
    ASSERT_NE(driver->find("Button_review"), nullptr);
    shoot("settings.png");
    ASSERT_TRUE(driver->tap("Button_SE_on"));
    driver->stepSeconds(0.3);
    EXPECT_FALSE(DataManager::getInstance()->getIsSE());
    ASSERT_TRUE(driver->tap("Button_1"));
    driver->stepSeconds(0.5);
    EXPECT_EQ(driver->find("Button_review"), nullptr);

    pressPanelButton(&MainScene::myPageCallback);
    driver->stepSeconds(0.2);
    driver->stepSeconds(1);
    ASSERT_NE(driver->find("txt_building"), nullptr);
    shoot("mypage.png");
}

}  // namespace
