#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/ScrollView.h"
#include "game/services/GameEvents.h"
#include "game/story/HowToScene.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";

class HowToSceneTest : public lh_test::StoryTestBase {};

TEST_F(HowToSceneTest, TheScrollViewHoldsThePagesBelowTheHeaderStrip) {
    driver->runScene(HowToScene::createScene());
    auto* scroll = driver->find<engine::ui::ScrollView>("ScrollView");
    ASSERT_NE(scroll, nullptr);
    const engine::Size visible = director().getVisibleSize();
    EXPECT_EQ(scroll->getContentSize().height, visible.height - 100);
    EXPECT_GE(scroll->getInnerContainer()->getChildrenCount(), 5u);
    EXPECT_EQ(scroll->getContentOffset().y, scroll->minContainerOffset().y) << "the first page at the top";
    driver->saveScreenshot((kShots / "howto_top.png").string());
    driver->drag({320, 300}, {320, 900}, 20);
    seconds(2);
    EXPECT_GT(scroll->getContentOffset().y, scroll->minContainerOffset().y + 400) << "the finger scrolls on";
    // A picture of every page, for a look by eye.
    const float pageStep = 920;
    for (size_t page = 0; page < scroll->getInnerContainer()->getChildrenCount(); ++page) {
        scroll->setContentOffset(
            {0, std::min(0.0f, scroll->minContainerOffset().y + pageStep * float(page))});
        seconds(1.0 / 60);
        driver->saveScreenshot((kShots / ("howto_page" + std::to_string(page + 1) + ".png")).string());
    }
}

// Closing starts a fresh main scene; the game's global listeners (here one on the sales clock's
// event, as the game registers them) keep hearing their events, the pages' own listeners go.
TEST_F(HowToSceneTest, ClosingStartsAFreshMainSceneAndKeepsTheGamesGlobalListeners) {
    events.listen(GameEvents::MainTimer);
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        events.clear();
        mainScenesMade = 0;
        driver->runScene(HowToScene::createScene());
        const size_t listening = director().getEventDispatcher()->getListenerCount();
        if (byBackKey) {
            driver->backKey();
            driver->backKey();
        } else {
            ASSERT_TRUE(driver->tap("btn_close"));
        }
        seconds(0.5);
        EXPECT_EQ(mainScenesMade, 1);
        EXPECT_TRUE(runningMainStandIn());
        EXPECT_LT(director().getEventDispatcher()->getListenerCount(), listening);
        director().getEventDispatcher()->dispatchCustomEvent(GameEvents::MainTimer);
        EXPECT_EQ(events.count(GameEvents::MainTimer), 1);
    }
}

}  // namespace
