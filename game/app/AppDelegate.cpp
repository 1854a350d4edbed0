/*
 * Brings the game up and carries it through background and foreground. Launch readies the view,
 * resources, ad downloads, sound and saved game before it builds the splash scene, because the
 * splash already draws on them. A return to the foreground either resumes the running scene or
 * starts again from a new splash, as a flag in DataManager decides. The same object is the
 * listener for both steps of the video-reward plug-in: a successful init leads straight to
 * preparing a movie.
 */
#include "game/app/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "game/app/LaunchResources.h"
#include "game/app/SplashScene.h"
#include "game/common/AudioManager.h"
#include "game/common/SceneRouter.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdUtils.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/SavedGameGuard.h"
#include "game/text/Texts.h"
#include "game/tower/MainScene.h"

namespace {

void wireAdDownloads() {
    // The ad code sees only a status number and a body. `done` is moved into the request's
    // callback, so it lives as long as the request does. Only the connect timeout is set here; the
    // other limits keep the defaults of HttpTimeouts.
    AdManager::setHttpGet([](const std::string& url, std::function<void(int, std::string)> done) {
        engine::HttpRequest request;
        request.url = url;
        request.tag = "ad";
        engine::HttpTimeouts timeouts;
        timeouts.connectSeconds = 10.0;
        request.timeouts = timeouts;
        request.callback = [done = std::move(done)](const engine::HttpResponse& response) {
            done(static_cast<int>(response.getResponseCode()), response.body);
        };
        engine::HttpClient::getInstance()->send(std::move(request));
    });
}

// The words of the first screen: the language the player chose, or the system's at the first start.
// Tables that cannot be read leave the game in Japanese, its own language.
void useLaunchLanguage() {
    // Japanese is tried a second time only if another language failed, so a broken Japanese table
    // is not read twice in a row here.
    const Language language =
        DataManager::getInstance()->playerSettings().languageAtLaunch(NativeManager::getInstance()->systemLocale());
    std::string error;
    if (Texts::use(language, &error)) return;
    engine::logf("the texts of \"%s\" cannot be read: %s", std::string(languageCode(language)).c_str(),
                 error.c_str());
    if (language != Language::Japanese && !Texts::use(Language::Japanese, &error))
        engine::logf("the Japanese texts cannot be read: %s", error.c_str());
}

}  // namespace

AppDelegate::AppDelegate(std::vector<std::string> resourceRoots) : resourceRoots_(std::move(resourceRoots)) {}

AppDelegate::~AppDelegate() {
    engine::log("削除ーーーーーーーーーーーーーー");
    notNormalStockingCheck();
}

// With hasView true the host already has its view, and launch does not call the factory.
void AppDelegate::setViewFactory(std::function<bool(const std::string&)> factory, bool hasView) {
    viewFactory_ = std::move(factory);
    hasView_ = hasView;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (!hasView_ && viewFactory_) hasView_ = viewFactory_("My Game");
    director->setAnimationInterval(1.0 / 60.0);

    SceneRouter::setMainSceneMaker([] { return MainScene::createScene(); });
    // The paths come before the sheets, which are named relative to the resource roots set here.
    launch_resources::installSearchPaths(resourceRoots_);
    launch_resources::loadSpriteSheets();

    wireAdDownloads();
    // DataManager hands over a plain number that is cast to SeType, so its numbers must agree with
    // that enum's values.
    DataManager::getInstance()->setSoundEffectPlayer(
        [](int seType) { AudioManager::getInstance()->playSe(static_cast<AudioManager::SeType>(seType)); });

    AdUtils::getInstance()->initAd();
    // The plug-in is given `this` as its listener, so the delegate has to stay alive until the
    // plug-in has answered.
    if (auto* plugin = VideoRewardPlugin::installed())
        plugin->init(AppConfig::getFullPkgName(), AppConfig::getAppProMovieiOSID(),
                     AppConfig::getAppProMovieAndroidID(), this);

    // Before the tutorial rule and the configuration read the store, and before anything writes a floor.
    SavedGameGuard::checkAtLaunch();
    // Replaces the Japanese texts that installSearchPaths put in use. It has to come before the
    // splash scene, which reads its tagline from the tables while it is being built.
    useLaunchLanguage();

    AudioManager::getInstance()->setBgmVolume(0.5f);
    AudioManager::getInstance()->setSeVolume(1.0f);

    // An unfinished tutorial is kept: the tower opens on the lesson the player was in.
    if (DataManager::getInstance()->tutorial().isFinished()) NativeManager::getInstance()->loginGameCenter();

    purchaseInit();
    DataManager::getInstance()->setBuildingStartTime();
    // Set before the splash is created, since its init places everything by the visible size it
    // reads at that moment.
    director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FixedWidth);
    director->runWithScene(SplashScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // Runs before the checkpoint below, so that whatever the marking writes to the store is folded
    // in with the rest.
    notNormalStockingCheck();
    AudioManager::getInstance()->pauseAll();
    // The phone may kill a background app without warning: fold the journal into the store now.
    engine::SettingsStore::getInstance().checkpoint();
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = engine::Director::getInstance();
    director->startAnimation();
    AudioManager::getInstance()->resumeAll();
    if (DataManager::getInstance()->tutorial().isFinished()) NativeManager::getInstance()->loginGameCenter();
    // The flag holds for one return only, as it is cleared below each time; it must be set again
    // before every departure that should come back to the same scene. Without it the splash
    // repeats the clock check and the configuration download.
    if (!DataManager::getInstance()->getOKForeGround()) {
        // Listeners go before the new splash is built; done the other way round, this would also
        // drop those registered during its construction.
        director->getEventDispatcher()->removeAllEventListeners();
        director->replaceScene(SplashScene::createScene());
    }
    DataManager::getInstance()->setOKForeGround(false);
    engine::log("applicationWillEnterForeground: back in the foreground");
}

void AppDelegate::notNormalStockingCheck() {
    DataManager::getInstance()->markSellingFloorsAway();
}

void AppDelegate::purchaseInit() {
    PurchaseResultHandler::install();
}

void AppDelegate::initSuccess() {
    engine::log("-------------------initsuccess AppPro Movie ad ---------------");
    if (auto* plugin = VideoRewardPlugin::installed()) plugin->prepareAd(this);
}

void AppDelegate::initFailure(const char* message) {
    // A null message is logged as empty text, because passing null to %s is undefined.
    engine::logf("initFailure = %s", message ? message : "");
}

void AppDelegate::prepareAdSuccess() {
    engine::log("--------PrepareAdSuccess-------");
}

void AppDelegate::prepareAdFailure(const char* message) {
    engine::logf("prepareAdFailure %s", message ? message : "");
}
