// A new player from a fresh install (nothing written before boot): the splash, the opening, the prologue
// and the tower; later, as the tower grows, a milestone episode over it. The pictures land in
// <build>/scenario-shots/new-player/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/TableView.h"
#include "game/services/GameEvents.h"
#include "game/state/DataManager.h"
#include "game/story/OpeningLayer.h"
#include "game/story/StoryLayer.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/tower/MainScene.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "new-player";

class NewPlayerTest : public lh_test::BootedGameFixture {
  protected:
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
    // A screen of that class on the running scene or on the main scene in it.
    template <class T>
    T* front() const {
        // The search goes two levels deep in child order, so the first match wins. The scene tree
        // owns the returned layer. Callers therefore ask again after stepping frames instead of
        // keeping the pointer.
        engine::Scene* scene = driver->runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
            for (const auto& grandchild : child->getChildren())
                if (auto* found = dynamic_cast<T*>(grandchild.get())) return found;
        }
        return nullptr;
    }
    template <class T>
    bool reach(double seconds) {
        // The seconds are only an upper limit: stepping ends on the first frame that shows the
        // screen.
        return driver->stepUntil([this] { return front<T>() != nullptr; }, seconds);
    }
};

TEST_F(NewPlayerTest, SplashOpeningPrologueThenTheTowerAndAMilestoneEpisodeAsItGrows) {
    ASSERT_TRUE(boot());
    driver->stepSeconds(0.1);
    shoot("1-splash.png");
    ASSERT_TRUE(reach<OpeningLayer>(10)) << "a first start goes to the opening";
    driver->stepSeconds(6);
    shoot("2-opening.png");
    driver->tapAt({320, 600});
    driver->stepSeconds(0.3);
    shoot("3-opening-end.png");
    driver->tapAt({320, 600});
    ASSERT_TRUE(reach<StoryLayer>(6));
    EXPECT_EQ(front<StoryLayer>()->getEpisode(), 0);
    driver->stepSeconds(1);
    for (int i = 0; i < 4; ++i) {
        driver->tapAt({320, 600});
        driver->stepSeconds(1.2);
    }
    shoot("4-prologue.png");
    ASSERT_TRUE(driver->tap("btn_skip"));
    ASSERT_TRUE(reach<MainScene>(4));
    driver->stepSeconds(1);
    shoot("5-tower.png");
    DataManager* data = DataManager::getInstance();
    EXPECT_TRUE(data->getisOpeningEnd());
    EXPECT_EQ(data->getEndStoryIndex(), 1);
    EXPECT_EQ(data->getTutorialType(), 0) << "the tutorial comes next";

    // Later: the tutorial done (its bubble gone) and the tower grown, the shop on 5F opens.
    data->setTutorialType(static_cast<TutorialType>(99));
    if (UnderTutorialLayer* overlay = front<MainScene>()->getTutorialLayer()) overlay->setVisible(false);
    // The second backdrop was seen on the way (a tower that grows reloads and would show it now).
    engine::SettingsStore::getInstance().setBoolForKey("changeBg2", true);
    while (data->getNowBuildingMaxRank() < 5) ASSERT_TRUE(data->addFloor(false));
    Shop shop = data->getBuildShops(4);
    shop.type = Izakaya;
    shop.state = Built;
    ASSERT_TRUE(data->writeShop(shop));
    engine::SettingsStore::getInstance().setBoolForKey("changeBg2", true);
    data->changes().publish(change::TowerReload{});
    driver->stepSeconds(0.5);
    engine::TableView* table = front<MainScene>()->getTowerTable();
    const engine::Rect row = table->rectForIndex(4);
    table->setContentOffset({0, std::clamp(-(row.getMidY() - table->getContentSize().height / 2),
                                           table->minContainerOffset().y, 0.0f)});
    driver->stepFrames(1);
    driver->tapAt(table->getInnerContainer()->convertToWorldSpace({row.getMidX(), row.getMidY()}));
    ASSERT_TRUE(reach<StoryLayer>(1)) << "the milestone episode over the tower";
    EXPECT_EQ(front<StoryLayer>()->getEpisode(), 1);
    driver->stepSeconds(1.5);
    shoot("6-milestone.png");
    ASSERT_TRUE(driver->tap("btn_skip"));
    driver->stepSeconds(1);
    EXPECT_EQ(front<StoryLayer>(), nullptr);
    EXPECT_NE(driver->find("shareAlert"), nullptr);
    shoot("7-share-offer.png");
    EXPECT_EQ(data->getEndStoryIndex(), 2);
}

}  // namespace
