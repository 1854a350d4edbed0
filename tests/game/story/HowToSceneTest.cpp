#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/services/GameEvents.h"
#include "game/story/HowToScene.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";

class HowToSceneTest : public lh_test::StoryTestBase {};

// The pages sit above the close button's strip, which sits above the banner's; a released drag comes
// to rest on a whole page: the nearest after a slow drag, the next one after a flick.
TEST_F(HowToSceneTest, PagesComeToRestOneAtATimeAboveTheCloseButton) {
    driver->runScene(HowToScene::createScene());
    auto* scroll = driver->find<engine::ui::ScrollView>("ScrollView");
    auto* close = driver->find("btn_close");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(close, nullptr);
    const engine::Rect closeBox = node_query::worldRect(*close);
    EXPECT_GE(closeBox.getMinY(), 100.0f) << "clear of the banner strip";
    EXPECT_LE(closeBox.getMaxY(), node_query::worldRect(*scroll).getMinY()) << "clear of the pages";
    EXPECT_EQ(node_query::worldRect(*scroll).getMaxY(), director().getVisibleSize().height);

    const std::vector<engine::Vec2> pages = scroll->getSnapOffsets();
    ASSERT_EQ(pages.size(), scroll->getInnerContainer()->getChildrenCount());
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(scroll->getContentOffset(), pages[0]) << "the first page first";
    driver->saveScreenshot((kShots / "howto_top.png").string());

    struct Move {
        const char* what;
        float fromY, toY;
        int frames;
        size_t page;
    };
    const Move moves[] = {
        {"a slow drag of less than half a page falls back", 500, 700, 60, 0},
        {"a flick goes one page on", 300, 600, 10, 1},
        {"a slow drag of most of a page lands on the next", 250, 900, 130, 2},
        {"a flick back goes one page back", 700, 400, 10, 1},
    };
    for (const Move& m : moves) {
        driver->drag({320, m.fromY}, {320, m.toY}, m.frames);
        seconds(1);
        EXPECT_EQ(scroll->getContentOffset(), pages[m.page]) << m.what;
    }
    // A picture of every page, for a look by eye.
    for (size_t page = 0; page < pages.size(); ++page) {
        scroll->setContentOffset(pages[page]);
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
