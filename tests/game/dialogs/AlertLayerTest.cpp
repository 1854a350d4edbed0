/*
 * Shows real dialogs in a scene, drives them with simulated taps, back keys and stepped time, and
 * checks which answer comes back, and when. The fixture puts a live button beneath the dialog, and
 * its tap counter tells whether a touch got past. Dialog callbacks append to a shared answer list,
 * so tests can check both the value and the number of answers. Opening and closing are animated,
 * so a test steps time before it taps and again before it expects an answer. Sharing is observed
 * through a recorder installed in place of the platform, and the fixture takes it out again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/AppConfig.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "testkit/GameTestFixture.h"

namespace {

// The fields stand in the order of share()'s parameters, because the recorder fills them by
// position.
struct SharedPost {
    bool twitter;
    std::string text, link, imagePath;
};

// ShareUtils takes ownership of the recorder, so the posts go into a vector that belongs to the
// test and can be read there without a pointer back to this object.
class RecordingSharePlatform : public SharePlatform {
  public:
    explicit RecordingSharePlatform(std::vector<SharedPost>& posts) : posts_(posts) {}
    bool share(bool twitter, const std::string& text, const std::string& link,
               const std::string& imagePath) override {
        posts_.push_back({twitter, text, link, imagePath});
        return true;
    }

  private:
    // Held by reference, so the vector must exist for as long as share() can still be called.
    std::vector<SharedPost>& posts_;
};

class AlertLayerTest : public lh_test::GameTestFixture {
  protected:
    void SetUp() override {
        lh_test::GameTestFixture::SetUp();
        driver = std::make_unique<ScenarioDriver>();
        scene = engine::Scene::create();
        // Something beneath the dialog that would react to a tap.
        under =
            engine::ui::Button::create("cmn_btn_red_normal.png", {}, {}, engine::ui::TextureResType::PLIST);
        under->setName("under");
        under->setPosition(320, 1000);
        under->setTouchEnabled(true);
        under->addClickEventListener([this](engine::Ref*) { ++underTaps; });
        // Added without a z-order, while the dialogs are added at 10 and therefore lie above this
        // button.
        scene->addChild(under);
        driver->runScene(scene);
    }
    void TearDown() override {
        // Runs after each test, so a recorder installed by one test is not left in place for the
        // next, when its vector would be gone.
        ShareUtils::setPlatform(nullptr);
        // The driver goes before the base fixture is torn down, the reverse of the order in
        // SetUp().
        driver.reset();
        lh_test::GameTestFixture::TearDown();
    }

    // Opens a dialog above the button and steps a quarter of a second, so that it is ready for
    // taps on return. The local reference ends here and the scene keeps the dialog alive, so the
    // returned pointer must not be used once the dialog has closed.
    AlertLayer* show(AlertLayerButtonCount count, const std::string& text) {
        auto alert = AlertLayer::create(count);
        EXPECT_TRUE(alert);
        scene->addChild(alert, 10);
        alert->showAlert(text, [this](AlertLayerButtonType type) { answers.push_back(type); });
        driver->stepSeconds(0.25);
        return alert.get();
    }

    std::unique_ptr<ScenarioDriver> driver;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::ui::Button> under;
    int underTaps = 0;
    std::vector<AlertLayerButtonType> answers;
};

TEST_F(AlertLayerTest, OneButtonCentresOkAndAnswersOkAfterClosing) {
    AlertLayer* alert = show(AlertLayerButtonCount::OneButton, "必要な情報のダウンロードに失敗しました");
    EXPECT_FLOAT_EQ(alert->getScale(), 1.0f);
    EXPECT_EQ(driver->find("Button_cancel"), nullptr);
    auto* ok = driver->find("baseNode/Button_ok");
    ASSERT_NE(ok, nullptr);
    // The centre is taken in world coordinates, so the offsets and scales of the parent nodes
    // count too. A lone button belongs at x = 320, give or take half a unit.
    EXPECT_NEAR(node_query::worldCentre(*ok).x, 320.0f, 0.5f);
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(),
              "必要な情報のダウンロードに失敗しました");

    ASSERT_TRUE(driver->tap("Button_ok"));
    EXPECT_TRUE(answers.empty()) << "the answer comes after the close animation";
    driver->stepSeconds(0.25);
    // Comparing the whole vector also proves that there was exactly one answer.
    EXPECT_EQ(answers, std::vector{AlertLayerButtonType::OK});
    EXPECT_EQ(driver->find("baseNode"), nullptr);
}

TEST_F(AlertLayerTest, NoButtonDialogSwallowsEveryTouch) {
    show(AlertLayerButtonCount::NoButton, "端末の時間がずれているようです。");
    EXPECT_EQ(driver->find("Button_ok"), nullptr);
    EXPECT_EQ(driver->find("Button_cancel"), nullptr);
    // The result of the tap is not checked: what counts is that underTaps is still 0 at the end.
    driver->tap("under");
    // Points near two opposite corners and in the middle show that the dialog blocks touches well
    // beyond its own box.
    for (engine::Vec2 p : {engine::Vec2{5, 5}, engine::Vec2{320, 568}, engine::Vec2{635, 1130}})
        driver->tapAt(p);
    driver->stepSeconds(1);
    EXPECT_EQ(underTaps, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(driver->find("baseNode"), nullptr);
}

// Cancel takes longer than the 0.25 s that is enough for OK in the one-button test: 0.30 s after
// the taps there is still no answer, and 0.10 s later it has arrived.
TEST_F(AlertLayerTest, CancelIsDeliveredOnceAfterPushAndClose) {
    show(AlertLayerButtonCount::TwoButtons, "チケットを使いますか？");
    ASSERT_NE(driver->find("Button_ok"), nullptr);
    ASSERT_TRUE(driver->tap("Button_cancel"));
    driver->tap("Button_cancel");  // a second tap while the push runs is ignored
    driver->stepSeconds(0.30);
    EXPECT_TRUE(answers.empty());
    driver->stepSeconds(0.10);
    EXPECT_EQ(answers, std::vector{AlertLayerButtonType::Cancel});
    // Waits well past the close, so that a late second answer from the repeated tap would show up.
    driver->stepSeconds(1);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(driver->find("baseNode"), nullptr);
    driver->tap("under");
    EXPECT_EQ(underTaps, 1) << "the screen takes touches again once the dialog is gone";
}

TEST_F(AlertLayerTest, ASecondShowReplacesTextAndCallback) {
    AlertLayer* alert = show(AlertLayerButtonCount::OneButton, "first");
    std::vector<AlertLayerButtonType> second;
    // Called while the dialog is already open. The text must change at once, before time is
    // stepped, and the callback given by show() must be dropped, so answers stays empty.
    alert->showAlert("second", [&](AlertLayerButtonType t) { second.push_back(t); });
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(), "second");
    driver->stepSeconds(0.25);
    driver->tap("Button_ok");
    driver->stepSeconds(0.3);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(second, std::vector{AlertLayerButtonType::OK});
}

TEST_F(AlertLayerTest, MovieOfferAndSharePromptCancelWithoutCallingAnyone) {
    for (bool movie : {true, false}) {
        SCOPED_TRACE(movie ? "movie" : "share");
        auto alert =
            movie ? AlertLayer::createWithMovieAlert() : AlertLayer::createWithShareAlert("x", "shot.png");
        ASSERT_TRUE(alert);
        scene->addChild(alert, 10);
        // Without arguments the prompt keeps its own text and gets no callback, so Cancel has to
        // close it with nobody to call. Each pass must leave no baseNode behind, or the next one
        // could find the wrong dialog by name.
        alert->showAlert();
        EXPECT_FALSE(alert->hasButtonCallback());
        driver->stepSeconds(0.25);
        ASSERT_TRUE(driver->tap("Button_cancel"));
        driver->stepSeconds(0.4);
        EXPECT_EQ(driver->find("baseNode"), nullptr);
    }
}

// The back key answers a dialog as its cancel button (or its only button) would, and goes no further:
// the screen under the movie offer stays, and the offer no longer sits there swallowing every tap.
TEST_F(AlertLayerTest, TheBackKeyAnswersTheDialogAndGoesNoFurther) {
    int backKeysBelow = 0;
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++backKeysBelow; };
    // The listener takes its priority from the button beneath the dialog, so it would hear a key
    // release that the dialog let through.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                                  under.get());
    struct Case {
        const char* what;
        // A factory and not a finished dialog, so each dialog is created only when its turn comes.
        std::function<engine::RefPtr<AlertLayer>()> make;
        std::vector<AlertLayerButtonType> answers;
    };
    const Case cases[] = {
        {"movie offer", [] { return AlertLayer::createWithMovieAlert(); }, {AlertLayerButtonType::Cancel}},
        {"two buttons", [] { return AlertLayer::create(AlertLayerButtonCount::TwoButtons); },
         {AlertLayerButtonType::Cancel}},
        {"one button", [] { return AlertLayer::create(AlertLayerButtonCount::OneButton); },
         {AlertLayerButtonType::OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's counters carry over from case to case and are reset here. backKeysBelow is
        // not, so it must stay 0 through the whole loop.
        answers.clear();
        underTaps = 0;
        engine::RefPtr<AlertLayer> alert = c.make();
        ASSERT_TRUE(alert);
        scene->addChild(alert, 10);
        alert->showAlert("?", [this](AlertLayerButtonType type) { answers.push_back(type); });
        driver->stepSeconds(0.25);
        driver->backKey();
        driver->backKey();  // a second press while it closes answers nothing more
        driver->stepSeconds(0.5);
        EXPECT_EQ(driver->find("baseNode"), nullptr);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(backKeysBelow, 0);
        // One counted tap proves that the closed dialog no longer blocks the screen.
        driver->tap("under");
        EXPECT_EQ(underTaps, 1);
    }
}

TEST_F(AlertLayerTest, ShareButtonsPostAndKeepThePromptOpen) {
    std::vector<SharedPost> posts;
    ShareUtils::setPlatform(std::make_unique<RecordingSharePlatform>(posts));
    auto alert = AlertLayer::createWithShareAlert("タワーをシェアしよう", "tower.png");
    scene->addChild(alert, 10);
    alert->showAlert();
    driver->stepSeconds(0.25);
    EXPECT_EQ(driver->find<engine::ui::Text>("txt_alert")->getString(), "タワーをシェアしよう");

    ASSERT_TRUE(driver->tap("Button_Tw"));
    EXPECT_TRUE(DataManager::getInstance()->getOKForeGround());
    // Time passes between the two taps so that the second does not fall into the first button's
    // reaction.
    driver->stepSeconds(0.2);
    ASSERT_TRUE(driver->tap("Button_Fb"));
    driver->stepSeconds(0.2);
    // Must stop the test on failure, since the lines below index both posts.
    ASSERT_EQ(posts.size(), 2u);
    const std::string shareText = DataManager::getInstance()->getShareString();
    EXPECT_TRUE(posts[0].twitter);
    // The two networks get the download address in different places. The Twitter text carries it
    // after a line break and its link is the movie page; the other post keeps the bare text and
    // has the download address as its link.
    EXPECT_EQ(posts[0].text, shareText + "\n" + AppConfig::getAppDLBitlyURL());
    EXPECT_EQ(posts[0].link, AppConfig::getVineMovieURL());
    EXPECT_FALSE(posts[1].twitter);
    EXPECT_EQ(posts[1].text, shareText);
    EXPECT_EQ(posts[1].link, AppConfig::getAppDLUrl());
    for (const auto& p : posts) EXPECT_EQ(p.imagePath, "tower.png");
    EXPECT_NE(driver->find("baseNode"), nullptr);
}

}  // namespace

namespace {

// Every kind of dialog names its buttons in English (the share prompt's network buttons are pictures).
TEST_F(AlertLayerTest, EveryDialogsButtonsReadInEnglish) {
    // The language is global and not part of the fixture, so it is switched before the dialogs are
    // made and set back to Japanese at the end.
    ASSERT_TRUE(Texts::use(Language::English));
    struct Case {
        const char* name;
        std::function<engine::RefPtr<AlertLayer>()> make;
        std::vector<std::pair<const char*, const char*>> titles;
    };
    const Case cases[] = {
        {"question", [] { return AlertLayer::create(AlertLayerButtonCount::TwoButtons); },
         {{"Button_ok", "OK"}, {"Button_cancel", "Cancel"}}},
        {"movie_offer", [] { return AlertLayer::createWithMovieAlert(); },
         {{"Button_play", "Watch"}, {"Button_cancel", "Cancel"}}},
        {"share_prompt", [] { return AlertLayer::createWithShareAlert("Share your tower!", ""); },
         {{"Button_cancel", "Cancel"}}},
    };
    // The screenshots need the folder to exist. An already existing folder is no error here.
    std::filesystem::create_directories(LH_ALERT_SHOTS_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<AlertLayer> alert = c.make();
        ASSERT_TRUE(alert);
        scene->addChild(alert, 10);
        // A plain question has no text of its own and must be given one; the other two kinds bring
        // theirs.
        if (std::string(c.name) == "question")
            alert->showAlert("Use 3 tickets?", nullptr);
        else
            alert->showAlert();
        driver->stepSeconds(0.25);
        for (const auto& [button, title] : c.titles) {
            auto* node = driver->find<engine::ui::Button>(std::string("baseNode/") + button);
            ASSERT_NE(node, nullptr) << button;
            EXPECT_EQ(node->getTitleText(), title);
        }
        EXPECT_TRUE(driver->saveScreenshot(std::string(LH_ALERT_SHOTS_DIR) + "/english_" + c.name + ".png"));
        // Taken out directly instead of being closed by a tap, so that the next case finds only
        // its own baseNode.
        alert->removeFromParent();
    }
    Texts::use(Language::Japanese);
}

}  // namespace
