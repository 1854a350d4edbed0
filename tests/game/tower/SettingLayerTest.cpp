/*
 * Checks the settings screen as the player meets it: the three switches and their saving, the
 * sound, the notifications, the review reward and the two screens reached from it. A test opens
 * the screen by the gear, flips a switch or taps a button, steps some frames and then reads the
 * nodes, the state in DataManager or the lines logged to files such as urls.jsonl. The helpers
 * start a main scene only while scene_ is null, so a test that loses its scene has to clear that
 * pointer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "game/common/AudioManager.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/settings/SettingLayer.h"
#include "game/state/VerbResult.h"
#include "game/story/HowToScene.h"
#include "game/story/StoryPlayBack.h"
#include "tests/game/tower/TowerPagesFixture.h"

using engine::ui::Button;

namespace {

class SettingLayerTest : public lh_test::TowerPagesFixture {
  protected:
    // All three switches begin on, after the base has set up the state they are saved in, so a
    // test names only what it turns off.
    void SetUp() override {
        TowerPagesFixture::SetUp();
        dm().setIsBGM(true);
        dm().setIsSE(true);
        dm().setIsNoti(true);
    }
    // Through the header's gear, as the player opens it.
    SettingLayer* openSettings() {
        if (!scene_) startMainScene();
        tap("btn_setting");
        seconds(0.8f);
        SettingLayer* settings = screen<SettingLayer>();
        EXPECT_NE(settings, nullptr);
        return settings;
    }
    // Half a second of frames lets the screen leave before the check that it has gone.
    void closeSettings() {
        tap("Button_1");
        seconds(0.5f);
        EXPECT_EQ(screen<SettingLayer>(), nullptr);
    }
    // The scene pointer is cleared first, so that the next openSettings starts a new main scene
    // instead of tapping in the one from before the restart. The configuration is then applied
    // again, as in the fixture's setup.
    void restart() {
        scene_ = nullptr;
        restartApp();
        applyConfig();
    }
    Button* button(const std::string& name) const {
        return dynamic_cast<Button*>(engine::Node::seekByName(screen<SettingLayer>(), name));
    }
    // A switch is a pair of buttons of which one is visible at a time. With both shown or both
    // hidden the expectation fails, but a value is still returned and the test goes on.
    bool showsOn(const std::string& key) const {
        Button* on = button("Button_" + key + "_on");
        Button* off = button("Button_" + key + "_off");
        EXPECT_TRUE(on && off && on->isVisible() != off->isVisible()) << key << ": one of the pair shows";
        return on && on->isVisible();
    }
    // Taps whichever button of the pair shows now, because a tap needs a visible target. With
    // effects on, flip("SE") taps "Button_SE_on", which turns them off.
    void flip(const std::string& key) {
        tap(("Button_" + key + (showsOn(key) ? "_on" : "_off")).c_str());
        seconds(0.2f);
    }
    // Reduces each logged line to one word; a line that is not a cancel counts as a push. The log
    // grows through a test, so callers look at its last entry.
    std::vector<std::string> notificationOps() const {
        std::vector<std::string> ops;
        for (const std::string& line : readLines("notifications.jsonl"))
            ops.push_back(line.find("cancelAllLocalPush") != std::string::npos ? "cancel" : "push");
        return ops;
    }
};

TEST_F(SettingLayerTest, TheGearOpensTheSwitchesAsSavedWithTheirTags) {
    dm().setIsSE(false);
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_TRUE(showsOn("BGM"));
    EXPECT_FALSE(showsOn("SE"));
    EXPECT_TRUE(showsOn("Noti"));
    for (const char* key : {"BGM", "SE", "Noti"}) {
        EXPECT_EQ(button(std::string("Button_") + key + "_on")->getTag(), 1) << key;
        EXPECT_EQ(button(std::string("Button_") + key + "_off")->getTag(), 0) << key;
    }
    EXPECT_EQ(analytics().back(), "screen:Setting");
}

TEST_F(SettingLayerTest, EachSwitchIsSavedAtOnceAndKeptAcrossARestart) {
    // Pairs each button key with the getter for its saved value. The getter is called through dm()
    // each time, so after a restart it asks the instance then in use.
    const struct {
        const char* key;
        bool (DataManager::*saved)();
    } switches[] = {
        {"BGM", &DataManager::getIsBGM}, {"SE", &DataManager::getIsSE}, {"Noti", &DataManager::getIsNoti}};
    // Each pass ends with its switch on again and the screen closed, which the next pass relies on
    // to reach the gear.
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        ASSERT_NE(openSettings(), nullptr);
        ASSERT_TRUE(showsOn(s.key));
        flip(s.key);
        EXPECT_FALSE(showsOn(s.key));
        EXPECT_FALSE((dm().*s.saved)());

        // The first restart shows that "off" was kept, the second that "on" was, so neither result
        // can come from a default alone.
        restart();
        ASSERT_NE(openSettings(), nullptr);
        EXPECT_FALSE(showsOn(s.key));
        flip(s.key);
        EXPECT_TRUE((dm().*s.saved)());
        restart();
        ASSERT_NE(openSettings(), nullptr);
        EXPECT_TRUE(showsOn(s.key));
        closeSettings();
    }
}

TEST_F(SettingLayerTest, ASwitchTheStoreDidNotTakeStaysAsItWasAndThePlayerIsTold) {
    ASSERT_NE(openSettings(), nullptr);
    AudioManager* audio = AudioManager::getInstance();
    // Music is running before the switches are tried, so the check after the loop can tell that a
    // refused change did not stop it.
    audio->playBgm(AudioManager::Main, true);
    {
        // Another connection holds the database's write lock: every commit fails, as on a full disk.
        sqlite3* db = nullptr;
        sqlite3_open(engine::SettingsStore::getInstance().databasePath().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const char* key : {"BGM", "SE", "Noti"}) {
            SCOPED_TRACE(key);
            flip(key);
            EXPECT_TRUE(showsOn(key));
            EXPECT_EQ(alertText(), kNotSavedText);
            // The alert has to go before the next key: it lies over the switches, and the next
            // round must read an alert of its own.
            tap("baseNode/Button_ok");
            seconds(0.3f);
        }
        // Gives the lock back, so that the last flip below can be saved.
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    EXPECT_TRUE(audio->isBgmPlaying()) << "the music plays on: its switch is still on";
    EXPECT_TRUE(dm().getIsBGM() && dm().getIsSE() && dm().getIsNoti());
    flip("BGM");
    EXPECT_FALSE(showsOn("BGM")) << "the switch works again once the store does";
}

TEST_F(SettingLayerTest, MusicStopsAtOnceAndComesBackAsTheMainThemeWhileEffectsPlayOn) {
    ASSERT_NE(openSettings(), nullptr);
    AudioManager* audio = AudioManager::getInstance();
    // Starts a theme other than the main one, so that finding Main after the switch comes back on
    // shows a fresh choice and not the old track resumed.
    audio->playBgm(AudioManager::Tv, true);
    // The sound loops, so it cannot run out by itself before its state is read. An id of 0 means
    // that nothing was played.
    const int fever = audio->playSe(AudioManager::Fever, true);
    ASSERT_NE(fever, 0);

    flip("BGM");
    EXPECT_FALSE(audio->isBgmPlaying());
    flip("BGM");
    ASSERT_TRUE(audio->isBgmPlaying());
    EXPECT_EQ(audio->getCurrentBgm(), AudioManager::Main);
    EXPECT_TRUE(engine::AudioEngine::getInstance().isLoop(audio->getBgmAudioId()));

    flip("SE");
    EXPECT_EQ(engine::AudioEngine::getInstance().getState(fever), engine::AudioState::Playing)
        << "the looping fever sound runs on";
    EXPECT_EQ(audio->playSe(AudioManager::Button), 0) << "later effects are silent";
}

TEST_F(SettingLayerTest, ClosingWithNotificationsOffCancelsTheScheduledOnes) {
    // The pass that leaves notifications on has to come first: the other one saves them as off,
    // and that would carry over into it.
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "left on");
        // Scheduling two before the screen opens makes "push" the last logged entry in both
        // passes, so a "cancel" at the end can only come from what happens after it.
        NativeManager::getInstance()->setLocalPush("2F 居酒屋の発注完了したよっ♡", clock().now() + 600, 1);
        NativeManager::getInstance()->setLocalPush("3階の増築が完了したよっ♡", clock().now() + 900, 2);
        ASSERT_NE(openSettings(), nullptr);
        if (switchOff) {
            flip("Noti");
            EXPECT_EQ(notificationOps().back(), "push") << "nothing is cancelled before the screen closes";
            EXPECT_EQ(analytics().back(), "Setting/Notification/isOn = 0");
        }
        closeSettings();
        EXPECT_EQ(notificationOps().back(), switchOff ? "cancel" : "push");
    }
}

TEST_F(SettingLayerTest, TheReviewOpensTheStorePageOnceAndTheTowerPaysOnItsNextEntry) {
    ASSERT_NE(openSettings(), nullptr);
    const int start = dm().getNowTicket();
    tap("Button_review");
    seconds(0.3f);
    const auto urls = readLines("urls.jsonl");
    ASSERT_EQ(urls.size(), 1u);
    // Matches the address together with its key and both quotes, so a longer address that merely
    // contains it does not pass.
    EXPECT_NE(urls[0].find(std::string("\"url\":\"") + AppConfig::getAppDLUrl() + "\""), std::string::npos);
    EXPECT_TRUE(dm().getIsReview());
    EXPECT_FALSE(button("Button_review")->isBright());
    tap("Button_review");
    seconds(0.3f);
    EXPECT_EQ(readLines("urls.jsonl").size(), 1u) << "the page opens once";
    EXPECT_EQ(analytics().back(), "Setting/review/Push");
    closeSettings();
    EXPECT_EQ(dm().getNowTicket(), start) << "paid on the tower's next entry, not at once";

    restart();
    startMainScene();
    EXPECT_EQ(alertText(), "レビューありがとうっ\nチケットを10枚ゲット！！！");
    EXPECT_EQ(dm().getNowTicket(), start + 10);
    // The thanks have to be closed before the gear under them can be tapped.
    tap("baseNode/Button_ok");
    seconds(0.3f);
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_FALSE(button("Button_review")->isBright()) << "unlit after its first use";
    EXPECT_FALSE(button("Button_review")->isTouchEnabled());

    // A second restart shows that the payment itself is remembered: the count stays at start + 10
    // and does not reach start + 20.
    restart();
    startMainScene();
    EXPECT_EQ(dm().getNowTicket(), start + 10) << "paid once";
}

TEST_F(SettingLayerTest, TheReplayListOpensOverTheSettings) {
    SettingLayer* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    tap("Button_storyplayback");
    seconds(0.5f);
    bool replayOver = false;
    // Looks among the settings screen's own children, since the list is added to that screen and
    // not to the main scene.
    for (const auto& child : settings->getChildren())
        replayOver |= dynamic_cast<StoryPlayBack*>(child.get()) != nullptr;
    EXPECT_TRUE(replayOver) << "the replay list opens over the settings";
    const auto events = analytics();
    // Searched for anywhere in the log, so lines logged after the tap do not matter.
    EXPECT_NE(std::find(events.begin(), events.end(), "Setting/playBack/Push"), events.end());
}

TEST_F(SettingLayerTest, TheHowToPagesReplaceTheTower) {
    ASSERT_NE(openSettings(), nullptr);
    tap("Button_howto");
    seconds(0.5f);
    scene_ = nullptr;  // the how-to pages replace the scene the tower was in
    EXPECT_TRUE(logContains("遊び方表示"));
    bool howTo = false;
    // The running scene is asked of the director, as scene_ no longer leads to what is shown.
    for (const auto& child : engine::Director::getInstance()->getRunningScene()->getChildren())
        howTo |= dynamic_cast<HowToScene*>(child.get()) != nullptr;
    EXPECT_TRUE(howTo);
    const auto events = analytics();
    EXPECT_NE(std::find(events.begin(), events.end(), "Setting/howto/Push"), events.end());
}

}  // namespace
