/*
 * Brings a run up in dependent steps and takes it down in reverse: the services first, then the
 * server address and resource roots, and the application object last, since its launch uses all of
 * them. Background and foreground calls are passed on only while that object exists.
 */
#include "hosts/desktop/GameSession.h"

#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/app/LaunchResources.h"
#include "game/app/ServerEndpoints.h"
#include "hosts/desktop/DesktopServices.h"

GameSession::GameSession(Options options) : options_(std::move(options)) {
    if (options_.resourceRoots.empty()) options_.resourceRoots = launch_resources::defaultResourceRoots();
}

GameSession::~GameSession() {
    // The application object's end (its stocking check) comes before the services go away.
    app_.reset();
    uninstallDesktopServices();
    embedded_.reset();
}

bool GameSession::pickServer() {
    serverUrl_ = options_.serverUrl;
    if (serverUrl_.empty()) serverUrl_ = engine::SettingsStore::getInstance().getStringForKey(kServerKey);
    if (serverUrl_.empty()) {
        std::string documents;
        // The first root with a server folder wins: with roots a and b, where only b/server
        // exists, documents becomes "b/server". If none has one it stays empty and no start is
        // tried.
        for (const std::string& root : options_.resourceRoots) {
            if (std::filesystem::is_directory(root + "/server")) {
                documents = root + "/server";
                break;
            }
        }
        embedded_ = std::make_unique<EmbeddedServer>();
        if (documents.empty() || !embedded_->start(documents)) {
            engine::log("GameSession: the embedded content server did not start");
            embedded_.reset();
            return false;
        }
        serverUrl_ = embedded_->baseUrl();
        engine::logf("GameSession: embedded content server at %s", serverUrl_.c_str());
    }
    // The resource roots must be in place to read the shipped settings file.
    engine::FileUtils::getInstance().setResourceRoots(options_.resourceRoots);
    return server_endpoints::useServer(serverUrl_);
}

bool GameSession::boot() {
    // A boot that failed in pickServer can be tried again; once the application object exists,
    // even after a failed launch, further calls return false.
    if (app_) return false;
    installDesktopServices(adPresenter_, options_.headless);
    if (!pickServer()) return false;
    app_ = std::make_unique<AppDelegate>(options_.resourceRoots);
    return app_->applicationDidFinishLaunching();
}

void GameSession::background() {
    // The flag makes repeated reports harmless: minimised followed by hidden reaches the
    // application once.
    if (!app_ || inBackground_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void GameSession::foreground() {
    if (!app_ || !inBackground_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}
