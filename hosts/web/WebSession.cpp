/*
 * Plugs browser and desktop implementations into the game's static service hooks, then creates the
 * AppDelegate that runs on top of them. boot() does this in a fixed order and has to come first:
 * background() and foreground() do nothing while app_ is null. openSound() is separate because
 * sound waits for the player's tap. The destructor destroys the application, then clears hooks
 * that boot() filled.
 */
#include "hosts/web/WebSession.h"

#include <emscripten/emscripten.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/WebView.h"
#include "game/app/ServerEndpoints.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/NativeManager.h"
#include "game/text/Texts.h"
#include "hosts/desktop/DesktopVideoRewardPlugin.h"
#include "platform/desktop/ads/DesktopAdNetworks.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "platform/desktop/billing/DesktopPurchaseDialog.h"
#include "platform/desktop/native/DesktopNativeBackend.h"
#include "platform/desktop/share/DesktopSharePlatform.h"
#include "platform/web/BrowserNativeBackend.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/BrowserWebView.h"

namespace {

// A page the game opens (the review button) goes to a tab of its own.
EM_JS(int, lh_open_tab, (const char* url), {
    return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0;
});

bool openInTab(const std::string& url) {
    return lh_open_tab(url.c_str()) != 0;
}

}  // namespace

WebSession::WebSession(std::vector<std::string> resourceRoots, std::string serverUrl, bool pageWebViews)
    : resourceRoots_(std::move(resourceRoots)), serverUrl_(std::move(serverUrl)), pageWebViews_(pageWebViews) {}

WebSession::~WebSession() {
    // The application goes first, so its teardown still finds the services installed.
    app_.reset();
    // Zero means that no listener was registered, as when boot() never ran.
    if (languageListener_) Texts::removeListener(languageListener_);
    engine::ui::WebView::setBackendFactory(nullptr);
    VideoRewardPlugin::install(nullptr);
    AdNetworks::install(AdNetworks{});
    ShareUtils::setPlatform(nullptr);
    ConsumableItemManager::setPlatformFactory(nullptr);
    engine::AudioEngine::getInstance().setBackend(nullptr);
}

bool WebSession::boot() {
    // A second call while the application exists returns false and leaves the running services
    // untouched.
    if (app_) return false;
    NativeManager::getInstance()->setBackend(
        std::make_unique<BrowserNativeBackend>(std::make_unique<DesktopNativeBackend>(openInTab)));
    // Web pages (the icon ad, the wall, the banner's page) are elements of the page over the canvas.
    if (pageWebViews_) BrowserWebViewBackend::install();
    // Gives the page its language right away; the listener below passes on later changes.
    browser_page::setLanguage(std::string(languageCode(Texts::language())));
    // boot() can run again after a refused server, and this check keeps the retry from registering
    // a second listener.
    if (!languageListener_)
        languageListener_ = Texts::addListener(
            [](Language language) { browser_page::setLanguage(std::string(languageCode(language))); });
    // The purchase sheet is drawn by the game, as in the desktop window; a confirmed purchase is only
    // recorded in the page's own ledger.
    ConsumableItemManager::setPlatformFactory(
        [] { return std::make_unique<DesktopConsumableItemStore>(std::make_unique<DesktopPurchaseDialog>()); });
    ShareUtils::setPlatform(std::make_unique<DesktopSharePlatform>());
    AdNetworks::install(makeDesktopAdNetworks(adPresenter_));
    VideoRewardPlugin::install(std::make_unique<DesktopVideoRewardPlugin>());
    // The audio engine gets no backend here; openSound() supplies one.
    engine::AudioEngine::getInstance().setBackend(nullptr);
    engine::FileUtils::getInstance().setResourceRoots(resourceRoots_);
    // Returning here leaves app_ null, so boot() may be tried again. Past this point app_ stays
    // set, even if launching reports false.
    if (!server_endpoints::useServer(serverUrl_)) return false;
    engine::logf("web: content server %s", serverUrl_.c_str());
    app_ = std::make_unique<AppDelegate>(resourceRoots_);
    return app_->applicationDidFinishLaunching();
}

void WebSession::openSound() {
    auto& audio = engine::AudioEngine::getInstance();
    audio.openBackendInBackground(engine::openAudioBackendOnOwnThread);
    audio.finishOpeningBackend();
}

void WebSession::background() {
    // The flag pairs the two notifications: hidden, hidden, visible reaches the application as one
    // background and one foreground call.
    if (!app_ || inBackground_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void WebSession::foreground() {
    if (!app_ || !inBackground_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}
