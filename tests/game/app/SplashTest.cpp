/*
 * Runs the splash against the fixture's content server and checks when it goes on to the tower and
 * when it stops at an alert. The tests shape the answers beforehand, by boot()'s clock offset and
 * faults or by rewriting the served configuration, then step the driver and read the alert; two of
 * them pass made-up time answers straight to the layer's callback. The time check comes before the
 * configuration, so a wrong clock leaves the configuration text empty. The last test damages the
 * save itself and expects the notice to hold back the start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "game/app/SplashScene.h"
#include "game/state/DataManager.h"
#include "game/state/SavedGameGuard.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/text/Texts.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

class SplashTest : public lh_test::BootedGameFixture {
  protected:
    SplashScene* splash() const {
        auto* scene = driver->runningScene();
        // Null once another scene has taken over, so callers also learn from it whether the splash
        // is still up.
        return scene ? scene->getChildByName<SplashScene>(SplashScene::kLayerName) : nullptr;
    }
    // A 200 answer of the time service with this body: the retry alert, which the test closes.
    void answerTimeRequest(SplashScene& layer, const std::string& body) {
        engine::HttpResponse response;
        response.succeed = true;
        // Success and status 200 leave the body as the only reason for the request to fail.
        response.responseCode = 200;
        response.body = body;
        layer.onTimeRequestCompleted(nullptr, response);
        driver->stepSeconds(0.3);
        EXPECT_EQ(alertText(), SplashScene::timeFailedText());
        driver->tap("Button_ok");
        // Lets the alert close, so the next body's check cannot read this one's text.
        driver->stepSeconds(0.4);
    }
    std::string alertText() const {
        auto* text = driver->find<engine::ui::Text>("baseNode/txt_alert");
        // A visible placeholder keeps a missing alert apart from one whose text is empty.
        return text ? text->getString() : std::string("(no alert)");
    }
};

TEST_F(SplashTest, AClockUpTo1738SecondsOffProceedsToTheTower) {
    ASSERT_TRUE(boot(-1738));  // the service is behind: the phone is 1738 s ahead
    ASSERT_NE(splash(), nullptr);
    EXPECT_TRUE(reachMainScene());
    EXPECT_FALSE(DataManager::getInstance()->getJsonText().empty());
}

TEST_F(SplashTest, AClock1739SecondsBehindStopsWithoutAskingForTheConfiguration) {
    // One second more than the offset accepted above, and on the other side: here the service is
    // ahead of the phone.
    ASSERT_TRUE(boot(1739));
    driver->stepSeconds(5);
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(alertText(), SplashScene::clockWrongText());
    // Without a button there is no retry: this alert is final, unlike the one for a failed time
    // request.
    EXPECT_EQ(driver->find("Button_ok"), nullptr);
    EXPECT_FALSE(splash()->isScheduled("nextSceneCheck"));
    EXPECT_TRUE(DataManager::getInstance()->getJsonText().empty());
    // The bar stays at half, where the time check stopped the loading.
    EXPECT_NEAR(splash()->getProgressBar()->getScaleX(), 0.5f, 1e-4);
}

TEST_F(SplashTest, TimeServiceDownShowsTheRetryAlertAndARetryStartsOver) {
    ASSERT_TRUE(boot(0, {0.0, 503, content_server::Faults::Body::Normal}));
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), SplashScene::timeFailedText());
    // The line above would follow any change to the wording; this one pins the words themselves.
    EXPECT_EQ(alertText(), "必要な情報のダウンロードに失敗しました\n再取得を開始します");
    EXPECT_TRUE(logContains("Time通信エラー"));

    // The service is mended before the tap, because the tap is what starts the new request.
    server().setFaults({});
    ASSERT_TRUE(driver->tap("Button_ok"));
    driver->stepSeconds(0.3);
    EXPECT_FLOAT_EQ(splash()->getProgress(), 0.0f);
    EXPECT_TRUE(reachMainScene());
}

// A first start on an English system: the splash, its alerts and the saved game's notice in English.
TEST_F(SplashTest, AFirstStartOnAnEnglishSystemShowsTheSplashAndItsAlertsInEnglish) {
    ::setenv("LANG", "en_US.UTF-8", 1);
    const struct {
        const char* shot;
        int64_t clockOffset;
        content_server::Faults faults;
        // A function, not a string: the text depends on the language, which is settled only by the
        // boot inside the loop.
        std::function<std::string()> text;
    } screens[] = {
        {"splash", 0, {}, [] { return std::string("(no alert)"); }},
        {"time-failed", 0, {0.0, 503, content_server::Faults::Body::Normal}, [] { return SplashScene::timeFailedText(); }},
        {"clock-wrong", 1739, {}, [] { return SplashScene::clockWrongText(); }},
    };
    std::filesystem::create_directories(std::string(LH_SCENARIO_SHOTS_DIR) + "/english");
    for (const auto& s : screens) {
        SCOPED_TRACE(s.shot);
        ASSERT_TRUE(boot(s.clockOffset, s.faults));
        driver->stepSeconds(0.5);
        EXPECT_EQ(Texts::language(), Language::English);
        EXPECT_EQ(alertText(), s.text());
        EXPECT_EQ(driver->find<engine::Label>("txt_tagline")->getString(), "Light up the night with lanterns");
        // Looks through the scene's nodes, so a leftover Japanese text is reported with its node's
        // name, even where no check above asks for it.
        node_query::visitInDrawingOrder(driver->runningScene(), [](engine::Node* node) {
            const std::string text = node_query::textOf(*node);
            EXPECT_FALSE(holdsJapaneseCharacters(text)) << node->getName() << ": " << text;
        });
        EXPECT_TRUE(driver->saveScreenshot(std::string(LH_SCENARIO_SHOTS_DIR) + "/english/" + s.shot + ".png"));
        killGame();
    }
}

TEST_F(SplashTest, AnEmptyConfigurationAnswerUsesTheStoredOne) {
    // Stores a good configuration first; the server's copy is then emptied, so the stored one is
    // all the splash can start from.
    ASSERT_TRUE(
        DataManager::getInstance()->perseJsonData(shippedServerFile("LanternHill/json/dev_init_test.json")));
    writeServerFile("LanternHill/json/dev_init_test.json", "");
    ASSERT_TRUE(boot());
    EXPECT_TRUE(reachMainScene());
}

TEST_F(SplashTest, AConfigurationFailureAsksToRetryAfterTheCheck) {
    writeServerFile("LanternHill/json/dev_init_test.json", "{ not json");
    ASSERT_TRUE(boot());
    driver->stepSeconds(3.0);
    EXPECT_EQ(alertText(), "(no alert)") << "nothing is decided before the 3.2 s check";
    // 3.0 s and 0.4 s make 3.4 s, just past the check at 3.2 s.
    driver->stepSeconds(0.4);
    EXPECT_EQ(alertText(), SplashScene::jsonFailedText());

    // shippedServerFile() still returns the original text after the overwrite, so this repairs the
    // server before the retry.
    writeServerFile("LanternHill/json/dev_init_test.json",
                    shippedServerFile("LanternHill/json/dev_init_test.json"));
    ASSERT_TRUE(driver->tap("Button_ok"));
    EXPECT_TRUE(reachMainScene(5));
}

// Answers that arrive with status 200 but carry no usable time are failed requests, not a wrong clock.
TEST_F(SplashTest, A200WithoutANumericTimeIsAFailedRequest) {
    ASSERT_TRUE(boot());
    SplashScene* layer = splash();
    ASSERT_NE(layer, nullptr);
    // In turn: no JSON at all, an object without the time, the time as a string, and an array in
    // place of the object. Only a number under "st" counts.
    for (const char* body : {"<html>}{", "{}", "{\"st\":\"1715310000\"}", "[1715310000]"}) {
        SCOPED_TRACE(body);
        answerTimeRequest(*layer, body);
    }
}

TEST_F(SplashTest, ATimeNoIntegerHoldsOrATooDeepAnswerIsAFailedRequestNotAWrongClock) {
    ASSERT_TRUE(boot());
    // One pointer serves all the bodies, so the loop relies on the splash staying up after each
    // alert is closed.
    SplashScene* layer = splash();
    ASSERT_NE(layer, nullptr);
    // 204,800 opening brackets, never closed: nesting far deeper than a real answer has. Of the
    // other two bodies, 1e300 exceeds a 64-bit integer (about 9.2e18) and the last is a negative
    // time.
    const std::string deep(200 * 1024, '[');
    for (const std::string& body :
         {std::string("{\"st\":1e300}"), std::string("{\"st\":-1715310000}"), deep}) {
        // Cut to 20 characters so that a failure does not print the whole 200 KB body.
        SCOPED_TRACE(body.substr(0, 20));
        answerTimeRequest(*layer, body);
    }
}

TEST_F(SplashTest, ASaveThatCouldNotBeReadIsToldBeforeTheStartAndItsFloorsAreKept) {
    buildTower(6);
    // Both singletons go before the file is overwritten, so the boot has to open the damaged file
    // instead of using values still in memory.
    DataManager::destroyInstance();
    engine::SettingsStore::resetInstance();
    std::ofstream(writableDir() + "settings.sqlite", std::ios::binary | std::ios::trunc)
        << std::string(8192, 'x');
    // SQLite's write-ahead log can hold good pages of the old save; left in place, it could blur
    // the damage.
    std::filesystem::remove(writableDir() + "settings.sqlite-wal");
    ASSERT_TRUE(boot());
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), SavedGameGuard::alertText(SavedGameGuard::Notice::DamagedStartedAnew));
    std::filesystem::create_directories(LH_SCENARIO_SHOTS_DIR);
    EXPECT_TRUE(driver->saveScreenshot(std::string(LH_SCENARIO_SHOTS_DIR) + "/save-damaged.png"));
    EXPECT_FALSE(splash()->isScheduled("nextSceneCheck")) << "nothing starts before the player has read it";
    ASSERT_TRUE(driver->tap("Button_ok"));
    EXPECT_TRUE(reachMainScene());
    // The path under which the damaged store was set aside. The floor files are expected beside
    // it, in a folder of the same name plus ".floors", one for each of the six floors built above.
    const auto& kept = engine::SettingsStore::getInstance().quarantinedAs();
    ASSERT_TRUE(kept.has_value());
    for (int floor = 1; floor <= 6; ++floor)
        EXPECT_TRUE(std::filesystem::exists(*kept + ".floors/buildingFile" + std::to_string(floor) + ".bin"));
}

}  // namespace
