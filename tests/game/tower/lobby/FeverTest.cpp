/*
 * Checks fever from its start in DataManager to what the lobby shows and plays. Starting it brings
 * up a veil with a gauge over the tower, and the clock then empties the gauge until the fever ends
 * by itself. Tests on the booted lobby advance game seconds for the countdown and extra frames for
 * the fades. The last two tests call FeverLayer directly, to pin down the gauge arithmetic and the
 * handling of the music.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ProgressTimer.h"
#include "game/common/AudioManager.h"
#include "game/services/GameEvents.h"
#include "game/shops/ShopSelectScene.h"
#include "game/tower/FeverLayer.h"
#include "tests/game/tower/lobby/LobbyFixture.h"

using namespace engine;

namespace lobby_test {
namespace {

class FeverTest : public LobbyTest {
  protected:
    // The veil is a child of the tower's scrolling container, not of the scene, and is found by
    // its type. Gives null when there is none.
    FeverLayer* veil() const {
        for (const auto& child : scene_->getTowerTable()->getInnerContainer()->getChildren())
            if (auto* found = dynamic_cast<FeverLayer*>(child.get())) return found;
        return nullptr;
    }
    void startFever() { ASSERT_TRUE(dm().fever().start().isDone()); }
};

TEST_F(FeverTest, TheGaugeEmptiesWithTheFeverSecondsAndStopsAtZero) {
    boot({.maxCharaCount = 2, .time = 1000, .feverTime = 30});
    int ends = 0;
    // Counts only the events that switch fever off, so the start adds nothing and one complete
    // fever must give exactly 1.
    auto watch = dm().changes().on<change::Fever>([&](const change::Fever& c) { ends += !c.on; });
    ASSERT_NE(veil(), nullptr);
    EXPECT_FALSE(veil()->isVisible());
    startFever();
    // Half a second, by which time the veil must have reached its full opacity.
    frames(30);
    EXPECT_TRUE(veil()->isVisible());
    EXPECT_EQ(veil()->getOpacity(), FeverLayer::kVeilOpacity);
    EXPECT_NE(scene_->getChildByName("feverAnimationLayer"), nullptr);
    EXPECT_FALSE(scene_->getTowerTable()->isTouchEnabled()) << "the tower is held at the lobby";
    EXPECT_FLOAT_EQ(scene_->getTowerTable()->getContentOffset().y, 0);

    advanceSeconds(15);
    frames(1);
    // 15 of 30 s leaves 50 percent. One second is worth 100 / 30, about 3.33, so the gauge may be
    // one tick early or late.
    EXPECT_NEAR(veil()->getGauge()->getPercentage(), 50, 100.0 / 30 + 0.01);
    advanceSeconds(15);
    EXPECT_EQ(ends, 1);
    // The fever has already ended. These frames let the veil finish fading, since it stays visible
    // until then.
    frames(30);
    EXPECT_FLOAT_EQ(veil()->getGauge()->getPercentage(), 0);
    EXPECT_FALSE(veil()->isVisible()) << "hidden once its fade has ended";
    EXPECT_EQ(scene_->getChildByName("feverAnimationLayer"), nullptr);
    EXPECT_TRUE(scene_->getTowerTable()->isTouchEnabled());
    EXPECT_EQ(analyticsCount("\"category\":\"Lobby\",\"action\":\"Fever\""), 2);
}

TEST_F(FeverTest, TheVeilSwallowsTapsOnTheFloors) {
    boot({.maxCharaCount = 2, .time = 1000});
    startFever();
    frames(30);
    scene_->getTowerTable()->setTouchEnabled(true);  // only the veil stands between the finger and floor 1
    // The point is given in the container's coordinates and converted, so it hits the floor
    // wherever the tower is scrolled.
    tapAt(scene_->getTowerTable()->getInnerContainer()->convertToWorldSpace({200, 367 + 130}));
    for (const auto& child : scene_->getChildren())
        EXPECT_EQ(dynamic_cast<ShopSelectScene*>(child.get()), nullptr) << "the floor under the veil opened";
}

TEST_F(FeverTest, TheTutorialStepsOnWhenItsFeverEnds) {
    // Exactly the fever's length of 5 s, so the end comes from the clock and not from a call.
    boot({.maxCharaCount = 2, .time = 1000, .feverTime = 5}, TutorialVisitorCaught);
    startFever();
    advanceSeconds(5);
    EXPECT_EQ(dm().getTutorialType(), TutorialFeverEnded);
}

// Seconds gone, the fever's length, and the share left in percent: 15 of 30 gives 50. The last
// field is what showRemaining must return, true only while something is left.
struct GaugeCase {
    float counted, total, percent;
    bool running;
};

TEST_F(LobbyTest, TheFeverGaugeShowsWhatIsLeftAndStopsWhenNothingIs) {
    const GaugeCase cases[] = {
        {0, 30, 100, true},
        {15, 30, 50, true},
        {30, 30, 0, false},
        // a tower that grew into a shorter fever, and a fever of no length
        {40, 30, 0, false},
        {0, 0, 0, false},
    };
    for (const GaugeCase& c : cases) {
        // Each case gets a new layer, so a percentage left by the case before cannot make it pass.
        auto layer = FeverLayer::create(640, 800);
        ASSERT_NE(layer, nullptr);
        // Ends the whole test, not just this case, when the layer has no gauge to read.
        if (!layer->getGauge()) GTEST_SKIP() << "art not built";
        EXPECT_EQ(layer->showRemaining(c.counted, c.total), c.running) << c.counted << "/" << c.total;
        EXPECT_FLOAT_EQ(layer->getGauge()->getPercentage(), c.percent) << c.counted << "/" << c.total;
    }
}

TEST_F(LobbyTest, FeverEndingUnderAMilestoneStoryLeavesTheMusicAlone) {
    boot({});
    for (bool storyPlaying : {false, true}) {
        SCOPED_TRACE(storyPlaying);
        // Clears the sounds and music of the first pass, or its jingle could be found again in the
        // second.
        AudioManager::resetInstance();
        AudioManager* audio = AudioManager::getInstance();
        audio->playBgm(AudioManager::Main, true);
        // Returns the audio id of the loop, which endSound needs in order to stop it. Zero would
        // mean that nothing started.
        const int loop = FeverLayer::startSound(0);
        ASSERT_NE(loop, 0);
        EXPECT_EQ(audio->getCurrentBgm(), AudioManager::None) << "the fever loop replaces the music";
        FeverLayer::endSound(loop, storyPlaying);
        const auto& ids = audio->getSeAudioIds();
        EXPECT_EQ(std::find(ids.begin(), ids.end(), loop), ids.end()) << "the loop always stops";
        // Without a story the main music comes back. With one, nothing is started, so the story's
        // own sound is not overlaid.
        EXPECT_EQ(audio->getCurrentBgm(), storyPlaying ? AudioManager::None : AudioManager::Main);
        const auto sounds = playedSounds();
        const std::string jingle = AudioManager::getSePath(AudioManager::FeverEnd);
        // Looks for the jingle's path anywhere in the played path, so a folder in front of it does
        // not matter.
        const bool jinglePlayed = std::any_of(sounds.begin(), sounds.end(), [&](const std::string& p) {
            return p.find(jingle) != std::string::npos;
        });
        EXPECT_EQ(jinglePlayed, !storyPlaying);
    }
}

}  // namespace
}  // namespace lobby_test
