/*
 * Passes the game's requests for system services to the one installed backend, which the manager
 * owns. With none installed, notification, analytics, version, silent mode and web page calls are
 * logged and dropped, while the locale, movie and leaderboard calls do so without a log line.
 * Calls that return something then give 0, false or an empty string. Null C strings are turned
 * into empty ones before they reach the backend.
 */
#include "game/services/NativeManager.h"

#include <string_view>

#include "engine/base/Log.h"

namespace {

std::unique_ptr<NativeManager>& instanceSlot() {
    static std::unique_ptr<NativeManager> instance;
    return instance;
}

// The backend takes std::string, and building one from a null pointer is undefined behaviour.
const char* orEmpty(const char* s) {
    return s ? s : "";
}

void logIgnored(const char* operation) {
    engine::logf("NativeManager: no backend, %s ignored", operation);
}

}  // namespace

NativeManager* NativeManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new NativeManager());
    return slot.get();
}

void NativeManager::destroyInstance() {
    instanceSlot().reset();
}

void NativeManager::setBackend(std::unique_ptr<NativeBackend> backend) {
    // Destroys the backend installed before, so a pointer taken from getBackend must not be kept
    // across this call. A null backend brings back the logged and ignored behaviour.
    backend_ = std::move(backend);
}

void NativeManager::setLocalPush(const char* message, double fireTime, int tag) {
    // logIgnored returns void, so its call may stand in the return statement of a void method.
    if (!backend_) return logIgnored("setLocalPush");
    backend_->setLocalPush(orEmpty(message), fireTime, tag);
}

void NativeManager::cancelAllLocalPush() {
    if (!backend_) return logIgnored("cancelAllLocalPush");
    backend_->cancelAllLocalPush();
}

float NativeManager::getAppVer() {
    if (!backend_) {
        logIgnored("getAppVer");
        return 0.0f;
    }
    return backend_->getAppVer();
}

bool NativeManager::isSilentMode() {
    if (!backend_) {
        logIgnored("isSilentMode");
        return false;
    }
    return backend_->isSilentMode();
}

void NativeManager::gaiScreenTracker(const char* screenName) {
    if (!backend_) return logIgnored("gaiScreenTracker");
    backend_->gaiScreenTracker(orEmpty(screenName));
}

void NativeManager::gaiEventTracker(const char* category, const char* action, const char* label, int value) {
    if (!backend_) return logIgnored("gaiEventTracker");
    backend_->gaiEventTracker(orEmpty(category), orEmpty(action), orEmpty(label), value);
}

void NativeManager::metapsTrackPurchase(const char* itemId, double price, const char* currency) {
    if (!backend_) return logIgnored("metapsTrackPurchase");
    backend_->metapsTrackPurchase(orEmpty(itemId), price, orEmpty(currency));
}

void NativeManager::openURL(const char* url) {
    // A null url becomes "" and fails the test below like any other non-web address. The match is
    // on lower-case schemes only.
    const std::string_view address = orEmpty(url);
    // The address leaves the game for the platform's browser: a file: or intent: address from a broken
    // build setting must not open whatever it names.
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        engine::logf("NativeManager: not a web address, not opened: \"%s\"", orEmpty(url));
        return;
    }
    // Tested after the address, so a refused address is logged as such even with no backend.
    if (!backend_) return logIgnored("openURL");
    backend_->openURL(std::string(address));
}

std::string NativeManager::systemLocale() {
    return backend_ ? backend_->systemLocale() : std::string();
}

void NativeManager::setIsPlayeMovie(bool playing) {
    if (backend_) backend_->setIsPlayeMovie(playing);
}

void NativeManager::loginGameCenter() {
    if (backend_) backend_->loginGameCenter();
}

void NativeManager::showRanking() {
    if (backend_) backend_->showRanking();
}

void NativeManager::sendRankingScore(long double score) {
    if (backend_) backend_->sendRankingScore(score);
}

void NativeManager::getRanking() {
    if (backend_) backend_->getRanking();
}

bool NativeManager::getIsGameCenterLogin() {
    return backend_ ? backend_->getIsGameCenterLogin() : false;
}
