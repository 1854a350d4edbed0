// The player's switches and the story's counters are verbs: a kill at any write leaves each as it was
// or as asked, and a store that cannot commit leaves it as it was and says so.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/SettingsStore.h"
#include "game/state/PlayerSettings.h"
#include "tests/game/state/StateTestBase.h"

namespace {

class PlayerSettingsTest : public lh_test::StateTestBase {
  protected:
    // Returned by value from the DataManager. The tests ask for it again after restartApp instead
    // of keeping an old one.
    PlayerSettings settings() { return dm().playerSettings(); }

    // One row of the table that both the kill test and the locked store test run through. The
    // values before and after must differ, or a verb that did nothing would pass as one that
    // landed.
    struct Verb {
        const char* what;
        std::function<VerbResult(PlayerSettings&)> run;
        std::function<int(PlayerSettings&)> read;  // what the verb moves, as a number
        // What startFresh leaves behind, so a change there has to be matched in the table.
        int before;
        int after;
    };
    // Every verb from a known start: the switches on, the opening not seen, the prologue next.
    std::vector<Verb> verbs() {
        // The mute flag is read straight from the store by its key. The language may be unset, and
        // comparing it with English turns both no choice and another choice into 0.
        return {
            {"music off", [](PlayerSettings& s) { return s.setMusic(false); },
             [](PlayerSettings& s) { return int(s.music()); }, 1, 0},
            {"effects off", [](PlayerSettings& s) { return s.setSoundEffects(false); },
             [](PlayerSettings& s) { return int(s.soundEffects()); }, 1, 0},
            {"notifications off", [](PlayerSettings& s) { return s.setNotifications(false); },
             [](PlayerSettings& s) { return int(s.notifications()); }, 1, 0},
            {"opening seen", [](PlayerSettings& s) { return s.finishOpening(); },
             [](PlayerSettings& s) { return int(s.openingSeen()); }, 0, 1},
            {"prologue seen", [](PlayerSettings& s) { return s.markEpisodeSeen(0); },
             [](PlayerSettings& s) { return s.nextEpisode(); }, 0, 1},
            {"second backdrop celebrated", [](PlayerSettings& s) { return s.markBackgroundSeen(2); },
             [](PlayerSettings& s) { return int(s.backgroundSeen(2)); }, 0, 1},
            {"sound muted", [](PlayerSettings& s) { return s.saveSound(true, 0.5f, 0.25f); },
             [](PlayerSettings&) { return int(DataManager::getDefaultUD()->getBoolForKey("mute")); }, 0, 1},
            {"English chosen", [](PlayerSettings& s) { return s.chooseLanguage(Language::English); },
             [](PlayerSettings& s) { return int(s.language() == Language::English); }, 0, 1},
        };
    }
    // Brings every row back to its value before. The reset alone is not enough, because it keeps
    // the switches, so they are turned on again through their own verbs; the backdrop and language
    // keys are erased directly. The flush puts all of it on disk, where the next launch reads it.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void startFresh() {
        dm().deleteAllUserDefault();
        ASSERT_TRUE(dm().perseJsonData(""));
        PlayerSettings s = settings();
        ASSERT_TRUE(s.setMusic(true).isDone());
        ASSERT_TRUE(s.setSoundEffects(true).isDone());
        ASSERT_TRUE(s.setNotifications(true).isDone());
        ASSERT_TRUE(s.saveSound(false, 1, 1).isDone());
        DataManager::getDefaultUD()->deleteValueForKey("changeBg2");
        DataManager::getDefaultUD()->deleteValueForKey("language");
        ASSERT_TRUE(DataManager::getDefaultUD()->flush());
    }
};

// Stops the verb one write later in each round until it runs to its end. With a single write,
// round 0 is killed and round 1 finishes, which gives the least number of rounds accepted below.
TEST_F(PlayerSettingsTest, AKillAtAnyWriteLeavesEachSettingAsItWasOrAsAsked) {
    for (const Verb& v : verbs()) {
        SCOPED_TRACE(v.what);
        int rounds = 0;
        bool sawAfter = false;
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE("stopped at write " + std::to_string(stopAt));
            startFresh();
            const int exit = runStoppedAtWrite(stopAt, [&] {
                // Taken inside the callback, so that the verb works on the state of the run that
                // gets stopped.
                PlayerSettings s = settings();
                v.run(s);
            });
            PlayerSettings s = settings();
            const int now = v.read(s);
            EXPECT_TRUE(now == v.before || now == v.after) << now;
            sawAfter |= now == v.after;
            // The launch after the kill runs the verb again: it lands once, never twice.
            v.run(s);
            // Only the value is checked, not the result of the second run: a verb that had already
            // landed may refuse, as finishOpening does with AlreadyTaken.
            EXPECT_EQ(v.read(s), v.after);
            ++rounds;
            if (exit == kFinished) break;
            // Any other exit means that the child failed for a reason of its own; going on could
            // loop without end.
            ASSERT_EQ(exit, kKilled);
        }
        EXPECT_GE(rounds, 2) << "the verb writes at least once";
        EXPECT_TRUE(sawAfter);
    }
}

TEST_F(PlayerSettingsTest, AStoreThatCannotCommitLeavesEverySettingAsItWas) {
    for (const Verb& v : verbs()) {
        SCOPED_TRACE(v.what);
        startFresh();
        {
            // The lock lasts until the end of this block. startFresh has to come before it because
            // it needs to commit, and the restart comes after it so that the store can be read
            // normally.
            StoreLocked locked;
            ASSERT_TRUE(locked.ok);
            PlayerSettings s = settings();
            const VerbResult result = v.run(s);
            EXPECT_TRUE(result.isNotSaved());
            EXPECT_EQ(v.read(s), v.before) << "memory is what the disk holds";
        }
        restartApp();
        PlayerSettings s = settings();
        // The first check saw memory; this one sees what a new launch loads, so a change that
        // slipped to disk would show up here.
        EXPECT_EQ(v.read(s), v.before);
    }
}

TEST_F(PlayerSettingsTest, TheOpeningAndEachEpisodeCountOnce) {
    PlayerSettings s = settings();
    ASSERT_TRUE(s.finishOpening().isDone());
    EXPECT_EQ(s.finishOpening().refusal, Refusal::AlreadyTaken);

    ASSERT_TRUE(s.markEpisodeSeen(0).isDone());
    const struct {
        int episode;
        bool counts;
    } plays[] = {{0, false}, {2, false}, {1, true}, {1, false}, {-1, false}, {2, true}};
    // Episode 0 was marked above, so 1 is due. In the table 0 is a repeat and 2 skips ahead, so
    // both are refused; 1 counts and makes it 2; 1 again and -1 are refused; 2 counts and makes it
    // 3, the value expected after the restart.
    int next = 1;
    for (const auto& p : plays) {
        SCOPED_TRACE(p.episode);
        const VerbResult r = s.markEpisodeSeen(p.episode);
        if (p.counts) {
            EXPECT_TRUE(r.isDone());
            ++next;
        } else {
            EXPECT_EQ(r.refusal, Refusal::NotNow);
        }
        EXPECT_EQ(s.nextEpisode(), next);
    }
    restartApp();
    EXPECT_EQ(settings().nextEpisode(), 3);
    EXPECT_TRUE(settings().openingSeen());
}

// The language of a launch, from a store that is fresh or holds a game, with or without a saved choice.
class LaunchLanguageTest : public lh_test::GameTestFixture {
  protected:
    // Asks for the instance at each call, so it stays valid across restartApp.
    PlayerSettings settings() { return DataManager::getInstance()->playerSettings(); }
    engine::SettingsStore& store() { return *DataManager::getDefaultUD(); }
};

// The cases follow one order: a saved code that is known wins; otherwise a store that already
// holds a game stays Japanese; otherwise the locale decides. A Japanese or empty locale gives
// Japanese and any other listed one English, so fr_FR starts in English.
TEST_F(LaunchLanguageTest, TheSavedChoiceElseTheSystemsAtTheFirstStartSavedThen) {
    const struct {
        const char* what;
        const char* saved;  // the stored code; null: none
        bool playedBefore;
        const char* locale;
        Language launch;
    } cases[] = {
        {"fresh, English system", nullptr, false, "en_US.UTF-8", Language::English},
        {"fresh, British browser", nullptr, false, "en-GB", Language::English},
        {"fresh, French system", nullptr, false, "fr_FR.UTF-8", Language::English},
        {"fresh, Japanese system", nullptr, false, "ja_JP.UTF-8", Language::Japanese},
        {"fresh, no locale", nullptr, false, "", Language::Japanese},
        {"Japanese chosen, English system", "ja", false, "en_US.UTF-8", Language::Japanese},
        {"English chosen, Japanese system", "en", true, "ja-JP", Language::English},
        {"a game from before English, English system", nullptr, true, "en_US.UTF-8", Language::Japanese},
        {"a code this version does not know", "xx", false, "en-US", Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before saved its language, so the key is removed first, and newGameStarted is
        // written even when false.
        store().deleteValueForKey("language");
        if (c.saved) store().setStringForKey("language", c.saved);
        store().setBoolForKey("newGameStarted", c.playedBefore);
        ASSERT_TRUE(store().flush());

        EXPECT_EQ(settings().languageAtLaunch(c.locale), c.launch);
        restartApp();
        EXPECT_EQ(settings().language(), c.launch) << "saved, so that it stays";
        // Both locales are tried because, whichever language was settled, one of the two disagrees
        // with it.
        EXPECT_EQ(settings().languageAtLaunch("ja_JP.UTF-8"), c.launch) << "the system changed since";
        EXPECT_EQ(settings().languageAtLaunch("en_US.UTF-8"), c.launch);
    }
}

// The language is still usable for this launch, but nothing is stored, so after the restart it
// reads as not chosen. With the lock gone, the next launch decides again and this time keeps it.
TEST_F(LaunchLanguageTest, AFirstStartThatCannotSaveUsesTheSystemsAndSettlesItAgainNextTime) {
    {
        lh_test::StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        EXPECT_EQ(settings().languageAtLaunch("en_US.UTF-8"), Language::English);
    }
    EXPECT_TRUE(logContains("the language of the first start was not saved"));
    restartApp();
    EXPECT_EQ(settings().language(), std::nullopt);
    EXPECT_EQ(settings().languageAtLaunch("en_US.UTF-8"), Language::English);
    EXPECT_EQ(settings().language(), Language::English);
}

}  // namespace
