/*
 * Opens the list of story replays at a chosen point of progress, taps its rows through simulated
 * input and reads the outcome from the director's scene stack: a size of one means the list is
 * still in front, two means a replay was pushed over it. openList comes first, since the other
 * helpers work on the pointer it returns. After a tap, time has to be run before its effect is
 * checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "game/story/OpeningLayer.h"
#include "game/story/StoryLayer.h"
#include "game/story/StoryPlayBack.h"
#include "game/story/StoryPlayBackCell.h"
#include "game/text/Texts.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";

class StoryPlayBackTest : public lh_test::StoryTestBase {
  protected:
    // Raises the counter once per step before the list is created. The scene keeps the list alive
    // once the local reference is gone, so the returned pointer holds only while the list stays in
    // that scene.
    StoryPlayBack* openList(int reached) {
        dm().openingEnd();
        for (int i = 0; i < reached; ++i) dm().setEndStoryIndexPlusOne();
        runBase();
        auto list = StoryPlayBack::create();
        EXPECT_TRUE(list);
        StoryPlayBack* raw = list.get();
        director().getRunningScene()->addChild(list, 3);
        seconds(0.1);
        return raw;
    }
    // Scrolls row i into view and taps it.
    void tapRow(StoryPlayBack* list, long row) {
        engine::TableView* table = list->getTableView();
        const engine::Rect r = table->rectForIndex(row);
        // Centres the row: with a view 400 high and a row middle at 500, the offset is -300 and
        // the row shows at 200. The clamp keeps rows near the ends from scrolling past the
        // content.
        const float wanted = -(r.getMidY() - table->getContentSize().height / 2);
        table->setContentOffset({0, std::clamp(wanted, table->minContainerOffset().y, 0.0f)}, false);
        seconds(1.0 / 60);
        // Converted after the scroll, because the world position depends on the container's
        // offset.
        driver->tapAt(table->getInnerContainer()->convertToWorldSpace({r.getMidX(), r.getMidY()}));
    }
    engine::ui::Text* rowLabel(StoryPlayBack* list, long row) {
        engine::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
        return cell ? cell->findChildByName<engine::ui::Text>("txt_floorname") : nullptr;
    }
    // Also false when the row has no cell or label, so it says something only about a row the
    // table currently holds. Text and arrow must both be dimmed.
    bool isGrey(StoryPlayBack* list, long row) {
        engine::ui::Text* label = rowLabel(list, row);
        return label && label->getVirtualRenderer()->getTextColor().r == 128 &&
               label->findChildByName("arrow_44_8")->getColor().r == 128;
    }
};

TEST_F(StoryPlayBackTest, TwelveRowsOnlyReachedOnesPlayAndEachPlaysItsEpisode) {
    StoryPlayBack* list = openList(1);
    engine::TableView* table = list->getTableView();
    ASSERT_EQ(table->numberOfCells(), StoryPlayBack::kRowCount);
    driver->saveScreenshot((kShots / "replay_list.png").string());
    EXPECT_EQ(rowLabel(list, 0)->getString(), "序章");
    EXPECT_EQ(rowLabel(list, 1)->getString(), "第1話");
    EXPECT_TRUE(isGrey(list, 2)) << "not reached yet";
    EXPECT_FALSE(isGrey(list, 1));
    EXPECT_EQ(StoryPlayBackCell::getLabelString(11), "第11話");

    tapRow(list, 2);
    seconds(0.1);
    EXPECT_FALSE(director().hasPendingScene()) << "a grey row does nothing";
    EXPECT_EQ(director().getSceneStackSize(), 1u);

    tapRow(list, 1);
    // Comes about one frame after the first tap; the stack must then hold 2 scenes, not 3.
    tapRow(list, 1);
    seconds(0.1);
    ASSERT_EQ(director().getSceneStackSize(), 2u) << "one replay for a double tap";
    auto* replay = dynamic_cast<StoryLayer*>(director().getRunningScene()->getChildren().front().get());
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->getEpisode(), 0) << "row 1 is the prologue's dialogue";
    ASSERT_TRUE(driver->tap("btn_close"));
    seconds(0.5);
    EXPECT_EQ(director().getSceneStackSize(), 1u);

    tapRow(list, 0);
    seconds(0.1);
    EXPECT_NE(dynamic_cast<OpeningLayer*>(director().getRunningScene()->getChildren().front().get()),
              nullptr);
    // Replaying leaves progress alone: the counter is still the 1 that openList set.
    EXPECT_EQ(dm().getEndStoryIndex(), 1);
}

TEST_F(StoryPlayBackTest, ReachedRowsFollowTheEpisodeCounter) {
    for (int reached : {0, 5, 11}) {
        SCOPED_TRACE(reached);
        driver.reset();
        restartApp();
        driver = std::make_unique<ScenarioDriver>();
        // openList counts up from the stored value, so each pass clears it first; otherwise the 11
        // steps would add to the 5 before them.
        dm().deleteAllUserDefault();
        StoryPlayBack* list = openList(reached);
        for (long row = 0; row < StoryPlayBack::kRowCount; ++row) {
            tapRow(list, row);
            seconds(0.1);
            if (director().getSceneStackSize() > 1) {
                EXPECT_LE(row, reached) << "row " << row << " played";
                // Returns to the list, so that the next row is tapped there and the stack is back
                // at one.
                director().popScene();
                seconds(0.1);
            } else {
                EXPECT_GT(row, reached) << "row " << row << " did not play";
            }
            EXPECT_EQ(isGrey(list, row), row > reached) << "row " << row;
        }
    }
}

TEST_F(StoryPlayBackTest, TheCloseButtonTakesTheListAway) {
    StoryPlayBack* list = openList(3);
    // Closing takes the list out of the scene; without this reference the getParent call below
    // could read a destroyed object.
    engine::RefPtr<StoryPlayBack> keep(list);
    ASSERT_TRUE(driver->tap("Button_1"));
    seconds(0.6);
    EXPECT_EQ(list->getParent(), nullptr);
}

// A change of language while the list is open titles its rows again, greys and all; the list's own
// title is the layout's until the layouts give their words by key.
TEST_F(StoryPlayBackTest, TheRowsAreTitledInTheLanguageInUseAndAgainWhenItChanges) {
    StoryPlayBack* list = openList(2);
    ASSERT_TRUE(Texts::use(Language::English));
    seconds(0.1);
    const std::pair<long, const char*> rows[] = {{0, "Prologue"}, {1, "Episode 1"}, {2, "Episode 2"}};
    for (const auto& [row, title] : rows) EXPECT_EQ(rowLabel(list, row)->getString(), title);
    EXPECT_EQ(StoryPlayBackCell::getLabelString(11), "Episode 11");
    EXPECT_TRUE(isGrey(list, 3));
    EXPECT_FALSE(isGrey(list, 2));
    EXPECT_EQ(japaneseShown(list, {"ストーリー"}), std::vector<std::string>{});
    driver->saveScreenshot((kShots / "replay_list_en.png").string());

    ASSERT_TRUE(Texts::use(Language::Japanese));
    seconds(0.1);
    EXPECT_EQ(rowLabel(list, 1)->getString(), "第1話");
    tapRow(list, 1);
    seconds(0.1);
    EXPECT_EQ(director().getSceneStackSize(), 2u) << "the titled-again rows still play";
}

}  // namespace
