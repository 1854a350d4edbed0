// The milestone story over the tower: a floor opening at a story threshold plays the next episode, and
// its end offers the share.
#include <gtest/gtest.h>

#include "engine/base/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/story/StoryLayer.h"
#include "tests/game/tower/TowerTestBase.h"

namespace {

class MiddleStoryTest : public lh_test::TowerTestBase {
  protected:
    void SetUp() override {
        TowerTestBase::SetUp();
        dm().setIsBGM(true);
        applyConfig();
        finishTutorial();
        dm().openingEnd();
        dm().setEndStoryIndexPlusOne();  // the prologue has been seen
        dm().setLoginBonusTimeNowTime();  // today's stamp card has been seen
        growTo(5);
        writeFloor(4, Izakaya, Built);  // shown as 5F, the first story floor
        writeFloor(5, Bar, Built);
        // The sky's level-up celebration for five floors has been seen (it blocks taps while it plays).
        engine::SettingsStore::getInstance().setBoolForKey("changeBg2", true);
        startMainScene();
    }
    StoryLayer* story() const {
        for (const auto& child : scene_->getChildren())
            if (auto* layer = dynamic_cast<StoryLayer*>(child.get())) return layer;
        return nullptr;
    }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(
            node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2}));
    }
};

TEST_F(MiddleStoryTest, OpeningTheShopOnAStoryFloorPlaysTheNextEpisodeOverTheTower) {
    recordOpenings();
    tapCell(5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(story(), nullptr) << "6F is no story floor";
    tapCell(4);
    StoryLayer* layer = story();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getEpisode(), 1);
    EXPECT_EQ(layer->getLocalZOrder(), 5);
    EXPECT_EQ(dm().getEndStoryIndex(), 2) << "the gate moves on to the next story floor";
    seconds(0.5);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Jimusyo);
    EXPECT_EQ(alertCount(), 0);
}

TEST_F(MiddleStoryTest, ItsEndBringsTheMainMusicBackAndOffersTheShare) {
    tapCell(4);
    engine::RefPtr<StoryLayer> layer(story());
    ASSERT_TRUE(layer);
    seconds(0.5);
    tapNode(layer->findChildByName("btn_skip"));
    seconds(0.8);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Main);
    ASSERT_NE(scene_->getChildByName("shareAlert"), nullptr);
    EXPECT_EQ(alertText().rfind("6階完成おめでとう！お友達に自慢していただけたらチケットを", 0), 0u)
        << alertText();
    EXPECT_EQ(dm().getShareLocalType(), ShareLocalTypeRank);
}

}  // namespace
