/*
 * Plays the opening from its start into the prologue and checks what a tap does at each stage:
 * while the animation runs, once it has ended, and while the next scene is on its way in. The
 * helpers look up the layer and the prologue from the director's running scene on each call,
 * because that scene changes during a test. Time moves on through seconds(), so the order of taps
 * and waits decides what each check sees.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/TransitionScene.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/story/OpeningLayer.h"
#include "game/story/StoryLayer.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";

class OpeningLayerTest : public lh_test::StoryTestBase {
  protected:
    // Null when the running scene is missing, is empty or does not have the opening as its first
    // child.
    OpeningLayer* opening() {
        auto* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<OpeningLayer*>(scene->getChildren().front().get())
                   : nullptr;
    }
    engine::Timeline* timeline(OpeningLayer* layer) {
        return dynamic_cast<engine::Timeline*>(
            layer->getChildByName("baseLayer")->getActionByTag(OpeningLayer::kTimelineTag));
    }
    // Gives null during a transition, so a result means that the prologue's own scene is running.
    StoryLayer* prologue() {
        auto* scene = director().getRunningScene();
        if (!scene || scene->isTransition() || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<StoryLayer*>(scene->getChildren().front().get());
    }
};

TEST_F(OpeningLayerTest, TheFirstTapSkipsToTheEndTheSecondStartsThePrologueAndLaterTapsDoNothing) {
    // The layout's animation must be at least this long, or the frame check after the first tap
    // could not hold.
    ASSERT_GE(engine::LayoutLoader::createTimeline("Layer_OP.csb")->getDuration(),
              OpeningLayer::kClosingFrame);
    driver->runScene(OpeningLayer::createScene(false));
    OpeningLayer* layer = opening();
    ASSERT_NE(layer, nullptr);
    seconds(2);
    EXPECT_FALSE(layer->isOpeningFinished());
    EXPECT_FALSE(driver->find("baseLayer/hitstop"));
    driver->saveScreenshot((kShots / "opening_playing.png").string());

    tapScreen();
    seconds(0.1);
    EXPECT_TRUE(layer->isOpeningFinished());
    EXPECT_GE(timeline(layer)->getCurrentFrame(), OpeningLayer::kClosingFrame);
    EXPECT_TRUE(driver->find("baseLayer/hitstop")) << "the cue to go on";
    // The cue reads over the lit building: its text lies on a dark backing of its own.
    const engine::Node* cue = driver->find("hitstop/txt_tap");
    const engine::Node* backing = driver->find("hitstop/tap_backing");
    ASSERT_TRUE(cue && backing);
    const engine::Rect cueBox = node_query::worldRect(*cue);
    EXPECT_TRUE(node_query::worldRect(*backing).containsPoint({cueBox.getMidX(), cueBox.getMidY()}));
    EXPECT_GE(backing->getDisplayedOpacity(), 200);
    driver->saveScreenshot((kShots / "opening_end.png").string());

    tapScreen();
    EXPECT_TRUE(director().hasPendingScene());
    // Comes while the next scene is pending, and must not queue another.
    tapScreen();
    seconds(0.5);
    ASSERT_TRUE(director().getRunningScene()->isTransition());
    for (int i = 0; i < 5; ++i) {
        tapScreen();
        seconds(0.5);
    }
    // With the half second before the loop and its five half seconds, this makes 4.5 seconds since
    // the second tap, the wait the next test uses as well.
    seconds(1.5);
    StoryLayer* story = prologue();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getEpisode(), 0);
    EXPECT_EQ(dm().getEndStoryIndex(), 1) << "one prologue, however many taps";
    EXPECT_FALSE(dm().getisOpeningEnd()) << "the main scene marks it";
}

TEST_F(OpeningLayerTest, WhenTheAnimationEndsByItselfTheFirstTapStartsThePrologue) {
    driver->runScene(OpeningLayer::createScene(false));
    // Longer than the animation takes to end untouched, as the next line confirms.
    seconds(18.5);
    ASSERT_TRUE(opening()->isOpeningFinished());
    tapScreen();
    seconds(4.5);
    ASSERT_NE(prologue(), nullptr);
}

TEST_F(OpeningLayerTest, AReplayPopsBackToTheListAndBringsTheBannerBack) {
    dm().openingEnd();
    engine::Scene* base = runBase();
    director().pushScene(OpeningLayer::createScene(true));
    seconds(1);
    tapScreen();
    seconds(0.2);
    tapScreen();
    seconds(0.2);
    EXPECT_EQ(director().getRunningScene(), base);
    EXPECT_EQ(bannersShown, 1);
    EXPECT_EQ(dm().getEndStoryIndex(), 0);
}

}  // namespace
