/*
 * Checks AudioManager through the virtual audio backend, where tracks, volumes and engine call
 * counts can be read back instead of heard. Most behaviour is held in a table of named cases, each
 * a function run on its own fixture by a single parameterised test; separate tests cover the sound
 * tables, the stored settings and pausing. Sounds advance and end as runFrames steps the director,
 * so no test waits in real time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "game/common/AudioManager.h"
#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"

namespace {

using engine::AudioEngine;

// AudioManager over the virtual backend and the game's real sound files.
class AudioManagerTest : public lh_test::GameTestFixture {
  public:
    void SetUp() override {
        GameTestFixture::SetUp();
        // The sound tables hold bare names such as "button.mp3", so they resolve only with the
        // asset roots and the "sound" search path in place.
        engine::FileUtils::getInstance().setResourceRoots({LH_GENERATED_ASSETS_DIR, LH_SOURCE_ASSETS_DIR});
        engine::FileUtils::getInstance().setSearchPaths({"sound"});
        // A fresh manager and a reset engine mean that call counts start at zero, which the cases
        // expecting no engine call rely on.
        AudioManager::resetInstance();
        audio().reset();
        DataManager::getInstance()->setIsBGM(true);
        DataManager::getInstance()->setIsSE(true);
    }
    void TearDown() override {
        AudioManager::resetInstance();
        audio().reset();
        GameTestFixture::TearDown();
    }

    // These helpers are public because the table's functions are not members of the fixture and
    // reach it from outside.
    AudioManager& am() { return *AudioManager::getInstance(); }
    AudioEngine& audio() { return AudioEngine::getInstance(); }
    engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    std::vector<engine::VirtualAudioBackend::Track> playing() {
        // Casting to a reference throws if another backend is active, so a wrong setup fails the
        // test instead of giving empty results.
        return dynamic_cast<engine::VirtualAudioBackend&>(audio().backend()).tracks();
    }
    const engine::VirtualAudioBackend::Track* track(int id) {
        return dynamic_cast<engine::VirtualAudioBackend&>(audio().backend()).find(id);
    }
    std::string emptyDir() const { return writableDir(); }
    void runFrames(double seconds) {
        // Each step is a tenth of a second. Rounding can add one: ten additions of 0.1 come out
        // just under 1.0, so runFrames(1.0) takes eleven steps.
        for (double t = 0; t < seconds; t += 0.1) engine::Director::getInstance()->step(0.1f);
    }
};

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits only.
struct EdgeCase {
    const char* name;
    std::function<void(AudioManagerTest&)> run;
};

class AudioManagerEdgeCase : public AudioManagerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(AudioManagerEdgeCase, Holds) {
    // An ASSERT that fails inside a case leaves only that function; as nothing follows the call,
    // the test ends there as well.
    GetParam().run(*this);
}

const EdgeCase kEdgeCases[] = {
    {"BgmSwitchedOffTouchesNothing",
     [](AudioManagerTest& x) {
         DataManager::getInstance()->setIsBGM(false);
         x.am().playBgm(AudioManager::Main, true);
         EXPECT_EQ(x.am().getCurrentBgm(), AudioManager::None);
         EXPECT_FALSE(x.am().isBgmPlaying());
         EXPECT_EQ(x.am().getBgmAudioId(), -1);
         // Stronger than finding no music: the switch has to be checked before the engine is
         // touched at all.
         EXPECT_EQ(x.audio().callCounts().total(), 0);
     }},
    {"SameBgmTwiceStartsOneTrack",
     [](AudioManagerTest& x) {
         x.am().playBgm(AudioManager::Main, true);
         const int id = x.am().getBgmAudioId();
         x.am().playBgm(AudioManager::Main, false);
         EXPECT_EQ(x.am().getBgmAudioId(), id);
         ASSERT_EQ(x.playing().size(), 1u);
         // The second call asked for no loop, yet the running track keeps the looping it was
         // started with.
         EXPECT_TRUE(x.playing()[0].loop);
     }},
    {"AnotherBgmReplacesTheRunningOne",
     [](AudioManagerTest& x) {
         x.am().playBgm(AudioManager::Main, true);
         const int main = x.am().getBgmAudioId();
         x.am().playBgm(AudioManager::Tv, true);
         // The old id no longer names a live track, so the music was stopped and not just played
         // over.
         EXPECT_EQ(x.audio().getState(main), engine::AudioState::None);
         ASSERT_EQ(x.playing().size(), 1u);
         EXPECT_EQ(x.audio().getFilePath(x.am().getBgmAudioId()), "tv.mp3");
         EXPECT_EQ(x.am().getCurrentBgm(), AudioManager::Tv);
     }},
    {"StopBgmWithNothingPlayingMakesNoEngineCall",
     [](AudioManagerTest& x) {
         x.am().stopBgm();
         EXPECT_EQ(x.audio().callCounts().total(), 0);
     }},
    {"SeSwitchedOffPlaysNothingAndReturnsZero",
     [](AudioManagerTest& x) {
         DataManager::getInstance()->setIsSE(false);
         // Zero means that no effect was started, whereas the music id is -1 when there is none.
         EXPECT_EQ(x.am().playSe(AudioManager::Button, false), 0);
         EXPECT_TRUE(x.am().getSeAudioIds().empty());
         EXPECT_EQ(x.audio().callCounts().total(), 0);
     }},
    {"FinishedEffectsLeaveTheListAndStopSeEmptiesIt",
     [](AudioManagerTest& x) {
         const int tick = x.am().playSe(AudioManager::Button, false);
         const int fever = x.am().playSe(AudioManager::Fever, true);
         const int stamp = x.am().playSe(AudioManager::Stamp, false);
         EXPECT_EQ(x.am().getSeAudioIds(), (std::vector<int>{tick, fever, stamp}));
         x.runFrames(1.0);
         // The two effects played once end within the second that was stepped; only the looped one
         // remains, and it needs stopSE to end.
         EXPECT_EQ(x.am().getSeAudioIds(), std::vector<int>{fever});
         x.am().stopSE();
         EXPECT_TRUE(x.am().getSeAudioIds().empty());
         EXPECT_TRUE(x.playing().empty());
     }},
    {"MuteSilencesEveryRunningTrackAndIsStoredOnce",
     [](AudioManagerTest& x) {
         // A music volume other than the default 1.0 lets the later check tell a restored volume
         // from a reset one.
         x.am().setBgmVolume(0.5f);
         x.am().playBgm(AudioManager::Main, true);
         const int a = x.am().playSe(AudioManager::Fever, true);
         const int b = x.am().playSe(AudioManager::AddFloorNow, false);
         x.am().setMute(true);
         for (int id : {x.am().getBgmAudioId(), a, b}) EXPECT_EQ(x.track(id)->volume, 0.0f) << id;
         EXPECT_TRUE(x.store().getBoolForKey("mute", false));

         // With the key removed, a second setMute(true) would bring it back if it wrote again; its
         // absence shows that an unchanged value is not stored.
         x.store().deleteValueForKey("mute");
         x.am().setMute(true);
         EXPECT_FALSE(x.store().hasKey("mute"));

         x.am().setMute(false);
         // Unmuting gives each track its own volume back: 0.5 for the music, 1.0 for the effect.
         EXPECT_EQ(x.track(x.am().getBgmAudioId())->volume, 0.5f);
         EXPECT_EQ(x.track(a)->volume, 1.0f);
         // Effects started while muted start silent.
         x.am().setMute(true);
         EXPECT_EQ(x.track(x.am().playSe(AudioManager::Button, false))->volume, 0.0f);
     }},
    {"BgmVolumeSetWhileSilentIsStoredAndUsedByTheNextBgm",
     [](AudioManagerTest& x) {
         x.am().setBgmVolume(0.3f);
         // Setting the volume with no music running must only store it; the next track picks it up
         // when it starts.
         EXPECT_EQ(x.audio().callCounts().total(), 0);
         EXPECT_FLOAT_EQ(x.store().getFloatForKey("bgm_volume", 1.0f), 0.3f);
         x.am().playBgm(AudioManager::Heiwa, true);
         EXPECT_FLOAT_EQ(x.track(x.am().getBgmAudioId())->volume, 0.3f);
     }},
    {"AnEndedBgmCanStartAgainWhileALoopedOneRunsOn",
     [](AudioManagerTest& x) {
         x.am().playBgm(AudioManager::Heiwa, false);
         const int first = x.am().getBgmAudioId();
         // Long enough for the unlooped track to end by itself, after which the manager must
         // report no current music, or the same piece would be taken as still running.
         x.runFrames(40.0);
         EXPECT_FALSE(x.am().isBgmPlaying());
         EXPECT_EQ(x.am().getCurrentBgm(), AudioManager::None);
         x.am().playBgm(AudioManager::Heiwa, true);
         EXPECT_NE(x.am().getBgmAudioId(), first);
         // Longer than the 40 seconds in which the unlooped track ended, so only looping can keep
         // this one alive.
         x.runFrames(70.0);
         EXPECT_TRUE(x.am().isBgmPlaying());
         EXPECT_EQ(x.playing().size(), 1u);
     }},
    {"AnEffectThatCannotStartIsNotKept",
     [](AudioManagerTest& x) {
         // The fixture's writable directory holds no sound files, so the name no longer resolves
         // and the effect cannot start.
         engine::FileUtils::getInstance().setResourceRoots({x.emptyDir()});
         EXPECT_EQ(x.am().playSe(AudioManager::Button, false), 0);
         EXPECT_TRUE(x.am().getSeAudioIds().empty());
     }},
};

// Names come out as Table/AudioManagerEdgeCase.Holds/SameBgmTwiceStartsOneTrack, so a single case
// can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, AudioManagerEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& p) { return p.param.name; });

TEST_F(AudioManagerTest, EveryTableEntryNamesAShippedSoundAndOutOfRangeNamesNothing) {
    // None closes the music list and is left out; the effects have no such end marker, so the loop
    // below includes ClappingShort. A new effect placed after it needs that bound moved.
    for (int i = AudioManager::Main; i < AudioManager::None; ++i) {
        const std::string name = AudioManager::getBgmPath(AudioManager::BgmType(i));
        EXPECT_FALSE(engine::FileUtils::getInstance().fullPathForFilename(name).empty()) << name;
    }
    for (int i = AudioManager::Button; i <= AudioManager::ClappingShort; ++i) {
        const std::string name = AudioManager::getSePath(AudioManager::SeType(i));
        EXPECT_FALSE(engine::FileUtils::getInstance().fullPathForFilename(name).empty()) << name;
    }
    EXPECT_EQ(AudioManager::getSePath(AudioManager::SeType(0)), "button.mp3");
    EXPECT_EQ(AudioManager::getSePath(AudioManager::ClappingShort), "clapping_short.mp3");
    EXPECT_EQ(AudioManager::getBgmPath(AudioManager::None), "");
    // Values outside the enum must give an empty name instead of reading past the table, both
    // below it and above it.
    EXPECT_EQ(AudioManager::getBgmPath(AudioManager::BgmType(-1)), "");
    EXPECT_EQ(AudioManager::getSePath(AudioManager::SeType(22)), "");
}

TEST_F(AudioManagerTest, InitReadsTheStoredSettingsWithTheirDefaults) {
    am().init();
    EXPECT_EQ(am().getBgmVolume(), 1.0f);
    EXPECT_EQ(am().getSeVolume(), 1.0f);
    EXPECT_FALSE(am().getMute());

    am().setVolume(0.4f);
    am().setMute(true);
    // Dropping the manager discards its values in memory, so what the second init() reports can
    // only come from the settings store.
    AudioManager::resetInstance();
    am().init();
    EXPECT_FLOAT_EQ(am().getBgmVolume(), 0.4f);
    EXPECT_FLOAT_EQ(am().getSeVolume(), 0.4f);
    EXPECT_TRUE(am().getMute());
}

TEST_F(AudioManagerTest, PauseAllHoldsEveryTrackUntilResumeAll) {
    am().playBgm(AudioManager::Main, true);
    const int tick = am().playSe(AudioManager::Button, false);
    am().pauseAll();
    runFrames(5.0);
    // The button sound ends within a second when it runs, so its id still being listed after five
    // seconds shows that it was held.
    EXPECT_EQ(am().getSeAudioIds(), std::vector<int>{tick});
    am().resumeAll();
    runFrames(0.5);
    // Half a second is enough for the resumed effect to finish, while the looped music goes on.
    EXPECT_TRUE(am().getSeAudioIds().empty());
    EXPECT_TRUE(am().isBgmPlaying());
}

}  // namespace
