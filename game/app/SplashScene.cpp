/*
 * Shows the splash picture while two requests run one after the other: first the time service,
 * then the game configuration. A bad time answer leads to an alert whose button asks again; a good
 * one moves the bar to half and, if the clock is right, starts the download. The download's answer
 * only sets `loaded`; a timed check reads that flag and either moves on to the next scene or
 * offers a retry. Requests carry this node's id as owner, so its destructor can cancel them.
 */
#include "game/app/SplashScene.h"

#include <rapidjson/document.h>

#include <optional>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/Actions.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Label.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/AdManager.h"
#include "game/services/AppConfig.h"
#include "game/state/DataManager.h"
#include "game/state/SavedGameGuard.h"
#include "game/story/OpeningLayer.h"
#include "game/text/Texts.h"
#include "game/tower/MainScene.h"

namespace {

constexpr const char* kNextSceneCheckKey = "nextSceneCheck";
constexpr float kNextSceneCheckInterval = 3.2f;
constexpr double kLatestServiceTime = 253402300799.0;  // 9999-12-31 23:59:59 UTC

engine::HttpTimeouts requestTimeouts() {
    engine::HttpTimeouts t;
    t.connectSeconds = 10.0;
    // A server that accepts and then goes quiet must end in the retry alert, not hold the splash.
    t.totalSeconds = 30.0;
    // A connection that has gone silent is given up after 15 seconds instead of using the full 30.
    t.lowSpeedBytesPerSecond = 1;
    t.lowSpeedSeconds = 15;
    return t;
}

void showAlert(engine::Node* owner, AlertLayerButtonCount count, const std::string& text,
               AlertLayer::ButtonCallback callback) {
    auto alert = AlertLayer::create(count);
    if (!alert) return;
    // At z 10 the alert lies over the title and tagline, which are at 1.
    owner->addChild(alert, 10);
    alert->showAlert(text, std::move(callback));
}

}  // namespace

const std::string& SplashScene::timeFailedText() {
    return Texts::get("app.splash.time_failed");
}

const std::string& SplashScene::clockWrongText() {
    return Texts::get("app.splash.clock_wrong");
}

const std::string& SplashScene::jsonFailedText() {
    return Texts::get("app.splash.data_failed");
}

// For example {"st": 1700000000} gives that number, while {"st": "1700000000"} gives nothing
// because the value is a string.
std::optional<double> SplashScene::serviceTime(std::string_view body) {
    rapidjson::Document doc;
    if (engine::parseJson(doc, body).failed || !doc.IsObject()) return std::nullopt;
    if (!doc.HasMember("st") || !doc["st"].IsNumber()) return std::nullopt;
    const double st = doc["st"].GetDouble();
    // Not a time of this era (1e300, negative): as unusable as no answer, not a sign of a wrong clock.
    if (!(st >= 0 && st <= kLatestServiceTime)) return std::nullopt;
    return st;
}

engine::RefPtr<engine::Scene> SplashScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->addChild(layer, 0, kLayerName);
    return scene;
}

engine::RefPtr<SplashScene> SplashScene::create() {
    return engine::create<SplashScene>();
}

// The request callbacks capture `this`; without the cancel, a late answer would run on a destroyed
// object.
SplashScene::~SplashScene() {
    // An answer that arrives after the screen is gone has nobody to go to.
    engine::HttpClient::getInstance()->cancelAllForOwner(targetId());
}

bool SplashScene::init() {
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::init({0, 0, 0, 255}, win.width, win.height)) return false;

    if (auto splash = engine::Sprite::create("splash.png")) {
        splash->setAnchorPoint({0, 0});
        splash->setPosition(0, 0);
        addChild(splash);
    }
    addTitle(win);
    if (auto base = engine::Sprite::create("splash_progress_base.png")) {
        base->setAnchorPoint({0.5f, 0.5f});
        base->setPosition(win.width / 2, win.height / 6);
        addChild(base);
    }
    progressBar = engine::Sprite::create("splash_progress.png");
    // An empty sprite stands in when the picture cannot be loaded, because the later steps use
    // progressBar without a null check.
    if (!progressBar) progressBar = engine::Sprite::create();
    progressBar->setAnchorPoint({0.0f, 0.5f});
    // The anchor is at the left edge, so scaling x makes the bar grow to the right. With a 640
    // wide screen and a 400 wide bar, x is 320 - 200 + 5 = 125.
    progressBar->setPosition(win.width / 2 - progressBar->getContentSize().width / 2 + 5, win.height / 6);
    // The bar starts at no width, goes to half once the time answer is accepted and to full once
    // the configuration is loaded.
    progressBar->setScaleX(0.0f);
    addChild(progressBar);

    AdManager::getInstance()->loadAdJson();
    AdManager::getInstance()->hideAllBannerAd();
    // The player hears about a saved game that could not be read or cannot be written before anything
    // else happens; the start goes on when the alert is closed.
    if (const auto notice = SavedGameGuard::takeNotice(); notice != SavedGameGuard::Notice::None) {
        showAlert(this, AlertLayerButtonCount::OneButton, SavedGameGuard::alertText(notice),
                  [this](AlertLayerButtonType) { startTimeRequest(); });
        return true;
    }
    startTimeRequest();
    return true;
}

// The game's logo over the night sky: gold letters with the ink outline of the kit's digits, and the
// tagline in the dark band below the street lanterns.
void SplashScene::addTitle(const engine::Size& win) {
    constexpr const char* kTitleFont = "fonts/FOT-RodinNTLGPro-B.ttf";
    if (auto title = engine::Label::createWithTTF("LanternHill", kTitleFont, 78)) {
        title->setName("txt_title");
        title->setTextColor({0xF5, 0xB8, 0x3D, 255});
        title->enableOutline({0x1B, 0x0F, 0x24, 255}, 5);
        title->enableShadow({0xD2, 0x31, 0x3F, 200}, {0, -5});
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(win.width / 2, win.height - 78);
        addChild(title, 1);
    }
    if (auto tagline = engine::Label::createWithTTF(Texts::get("app.splash.tagline"), kTitleFont, 26)) {
        tagline->setName("txt_tagline");
        tagline->setTextColor({0xFF, 0xF2, 0xCC, 255});
        tagline->enableOutline({0x1B, 0x0F, 0x24, 255}, 3);
        tagline->setAnchorPoint({0.5f, 0.5f});
        tagline->setPosition(win.width / 2, 40);
        addChild(tagline, 1);
    }
}

// Used for the first attempt and for every retry, so it clears what an earlier attempt left in
// `progress` and `loaded`.
void SplashScene::startTimeRequest() {
    progress = 0.0f;
    loaded = false;
    engine::HttpRequest request;
    request.url = AppConfig::getTimeServiceURL();
    request.owner = targetId();
    request.tag = "time";
    request.timeouts = requestTimeouts();
    request.callback = [this](const engine::HttpResponse& response) {
        onTimeRequestCompleted(engine::HttpClient::getInstance(), response);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

void SplashScene::showTimeFailedAlert() {
    showAlert(this, AlertLayerButtonCount::OneButton, timeFailedText(),
              [this](AlertLayerButtonType) { startTimeRequest(); });
}

// Every way out except the last one leaves an alert on the screen; only a usable time and a right
// clock reach downloadJson.
void SplashScene::onTimeRequestCompleted(engine::HttpClient*, const engine::HttpResponse& response) {
    if (response.getResponseCode() != 200) {
        engine::log("Time通信エラー");
        showTimeFailedAlert();
        return;
    }
    engine::logf("Time = %s", response.body.c_str());
    // An answer without a usable "st" is a failed request: taking it as 0 would blame the player's
    // clock, and ignoring it would leave the splash stuck with no way out.
    const std::optional<double> st = serviceTime(response.body);
    if (!st) {
        engine::log("Time通信エラー: the answer has no numeric \"st\"");
        showTimeFailedAlert();
        return;
    }
    progressBar->runAction(engine::ScaleTo::create(0.2f, 0.5f, 1.0f));
    if (Utils::isDeviceClockOff(*st)) {
        // This alert has no button and no callback, so the start ends here. A new check comes with
        // a new splash, such as the one AppDelegate builds on a return to the foreground.
        showAlert(this, AlertLayerButtonCount::NoButton, clockWrongText(), nullptr);
        return;
    }
    downloadJson();
}

void SplashScene::downloadJson() {
    engine::HttpRequest request;
    request.url = AppConfig::getJsonDownloadURL();
    request.owner = targetId();
    request.tag = "config";
    request.timeouts = requestTimeouts();
    request.callback = [this](const engine::HttpResponse& response) {
        onJsonRequestCompleted(engine::HttpClient::getInstance(), response);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
    // The check runs on its own timer, whether or not the answer has come by then, so the splash
    // stays for about 3.2 seconds even when the server is quick.
    schedule([this](float dt) { nextSceneCheck(dt); }, kNextSceneCheckInterval, kNextSceneCheckKey);
}

// A failure is only logged here. `loaded` stays as it was, and nextSceneCheck shows the alert when
// it finds the flag false.
void SplashScene::onJsonRequestCompleted(engine::HttpClient*, const engine::HttpResponse& response) {
    if (response.getResponseCode() != 200) {
        engine::log("Json通信エラー");
        return;
    }
    if (DataManager::getInstance()->perseJsonData(response.body))
        loaded = true;
    else
        engine::log("-------jsonLoad失敗---------");
}

void SplashScene::nextSceneCheck(float dt) {
    progress += dt;
    // One tick of 3.2 seconds already passes the limit. The sum is not reset by downloadJson, so
    // after a retry the next tick passes too: 3.2 + 3.2 = 6.4.
    if (progress <= 3.0f) return;
    // Stops the repeating check, so one download leads to one decision; a retry schedules it again
    // through downloadJson.
    unscheduleAllCallbacks();
    if (loaded) {
        loaded = false;
        // The scene change is the second step of the sequence, so the bar is seen filling up
        // before the splash goes away.
        progressBar->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.0f, 1.0f),
                                      engine::CallFunc::create([this] { goToNextScene(); })}));
        return;
    }
    showAlert(this, AlertLayerButtonCount::OneButton, jsonFailedText(),
              [this](AlertLayerButtonType) { downloadJson(); });
}

// A player who has not finished the opening story is sent there instead of to the tower.
void SplashScene::goToNextScene() {
    if (DataManager::getInstance()->getisOpeningEnd())
        engine::Director::getInstance()->replaceScene(MainScene::createScene());
    else
        engine::Director::getInstance()->replaceScene(OpeningLayer::createScene(false));
}
