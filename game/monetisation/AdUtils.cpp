/*
 * Shows the ad chosen through adSlotType and runs reward movies from request to payout. initAd
 * comes first: it registers the spots, fills the zone table and makes this object AdColony's
 * listener. An AppliPromotion movie goes from loadTrigger through triggerSuccess and delayMovie to
 * conversion, while AdColony reports start, finish and reward by its own callbacks. Both
 * successful paths end in delayShowAlert, which grants the movie reward and tells the player.
 * moviePlaying is shared by the two and stops an AppliPromotion movie from starting over another.
 */
#include "game/monetisation/AdUtils.h"

#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/common/AudioManager.h"
#include "game/common/Utils.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdNetworks.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

namespace {
engine::RefPtr<AdUtils>& instance() {
    static engine::RefPtr<AdUtils> p;
    return p;
}
engine::Scheduler& scheduler() {
    return *engine::Director::getInstance()->getScheduler();
}
}  // namespace

AdUtils* AdUtils::getInstance() {
    auto& p = instance();
    if (!p) p = engine::RefPtr<AdUtils>(new AdUtils());
    return p.get();
}

void AdUtils::destroyInstance() {
    instance() = nullptr;
}

// Scheduled jobs capture this, so they must be dropped before the object goes. All of them are
// filed under targetId(), which lets one call remove them. The check covers teardown when no
// director is left.
AdUtils::~AdUtils() {
    if (engine::Director* director = engine::Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(targetId());
}

void AdUtils::initAd() {
    auto& networks = AdNetworks::installed();
    // Borrowed from the installed networks, which keep ownership; the bridge must stay installed
    // for as long as this pointer is used.
    adcolony = networks.adColony.get();
    if (adcolony) adcolony->setDebug(false);
    if (networks.nendInterstitial)
        networks.nendInterstitial->create(AppConfig::getNendInterstitialApiKey(),
                                          AppConfig::getNendInterstitialSpotID());
    std::vector<std::string> zoneIds;
    for (int i = 0; i < 3; ++i) {
        // Zones start as unavailable and become playable only through
        // onAdColonyAdAvailabilityChange. The table is filled before configure, so a report that
        // follows it finds its zone by id.
        adcolonyZones[i] = {AppConfig::getAdColonyZoneID(i), false};
        zoneIds.push_back(adcolonyZones[i].zoneId);
    }
    if (adcolony) {
        char options[64];
        // The version is written with one decimal, so 2.0 gives "version:2.0,store:google".
        std::snprintf(options, sizeof options, "version:%.1f,store:google",
                      NativeManager::getInstance()->getAppVer());
        adcolony->configure(options, AppConfig::getAdColonyAppID(), zoneIds, this);
    }
    if (networks.nendInterstitial) networks.nendInterstitial->setSupportedOrientationPortrait();
    if (networks.imobile) {
        networks.imobile->registerWallSpot(AppConfig::getImobilePublishID(), AppConfig::getImobileMediaID(),
                                           AppConfig::getImobileSpotID());
        networks.imobile->registerInterstitialSpot(
            AppConfig::getImobilePublishID(), AppConfig::getImobileMediaID(), AppConfig::getImobileInterID());
        networks.imobile->setOrientationPortrait();
    }
    initPlatform();
    adSlotType = ImobileWall;
    moviePlaying = false;
}

void AdUtils::initPlatform() {
    if (auto& p = AdNetworks::installed().platform) p->initAd();
}

// Acts on the two interstitial slots only. With a wall slot set, as initAd leaves it, nothing is
// shown.
void AdUtils::showInterstitial() {
    auto& networks = AdNetworks::installed();
    if (adSlotType == ImobileInterstitial) {
        if (networks.imobile) networks.imobile->show(AppConfig::getImobileInterID());
    } else if (adSlotType == NendInterstitialSlot) {
        if (networks.nendInterstitial) networks.nendInterstitial->show();
    }
}

void AdUtils::showWall() {
    auto& networks = AdNetworks::installed();
    switch (adSlotType) {
        case ImobileWall:
            if (networks.imobile) networks.imobile->show(AppConfig::getImobileSpotID());
            break;
        case AppliPromotionWallSlot:
            if (networks.appliPromotionWall)
                networks.appliPromotionWall->show(
                    AppConfig::getFullPkgName(), AppConfig::getAppProWalliOSID(),
                    AppConfig::getAppProWallAndroidID(), "UIInterfaceOrientationPortrait");
            break;
        case MtburnWall:
            if (networks.platform) networks.platform->showWallMTBurn();
            break;
        default:
            break;
    }
}

void AdUtils::showAdColonyMovieAd() {
    moviePlaying = true;
    // One zone of the three is drawn, and the other two are not tried if it cannot play. Both the
    // last availability report and the bridge's current status must agree before the movie is
    // shown.
    const AdColonyZone& zone = adcolonyZones[engine::random().nextInt(0, 2)];
    if (adcolony && zone.available && adcolony->statusForZone(zone.zoneId) == "active") {
        adcolony->showV4VC(zone.zoneId, false, false);
        return;
    }
    // Must be cleared before the fallback, because showAppProMovieAd returns at once while it is
    // set. The fallback picks between the other two networks directly, without AdManager's
    // weights.
    moviePlaying = false;
    if (engine::random().nextInt(0, 1) == 1)
        showUnityAdsMovieAd();
    else
        showAppProMovieAd();
}

void AdUtils::showUnityAdsMovieAd() {
    if (auto& p = AdNetworks::installed().platform) p->showUnityAdsMovie();
}

void AdUtils::showAppProMovieAd() {
    if (moviePlaying) return;
    auto& video = AdNetworks::installed().appliPromotionVideo;
    // Leaves before moviePlaying is set; otherwise a missing bridge would block later requests,
    // with no callback to clear the flag.
    if (!video) return;
    moviePlaying = true;
    video->setCloseDelegate(this);
    video->loadTrigger(AppConfig::getAppProiOSYudouID(), AppConfig::getAppProAndroidYudouID(), this);
}

void AdUtils::triggerSuccess(const std::string& /*data*/, const std::string& key, const std::string& id) {
    // Key and id are stored because the click is made later, from the scheduled delayMovie, and
    // not inside this callback.
    triggerKey = key;
    triggerId = id;
    scheduler().scheduleOnce([this](float dt) { delayMovie(dt); }, targetId(), 0.0f, "delayMovie");
}

void AdUtils::delayMovie(float /*dt*/) {
    NativeManager::getInstance()->setIsPlayeMovie(true);
    AudioManager::getInstance()->pauseAll();
    if (auto& video = AdNetworks::installed().appliPromotionVideo)
        video->onTriggerClick(AppConfig::getFullPkgName(), triggerKey, triggerId, "1", "1",
                              AppConfig::getAppProiOSRewordID(), AppConfig::getAppProAndroidRewordID(), this);
}

void AdUtils::triggerFailure(const std::string& message, const std::string& /*data*/) {
    engine::logf("AdUtils: movie trigger failed: %s", message.c_str());
    NativeManager::getInstance()->setIsPlayeMovie(false);
    moviePlaying = false;
}

void AdUtils::conversion() {
    // The conversion is recorded here at once; the movie reward itself follows 0.2 s later through
    // delayShowAlert.
    if (DataManager::getInstance()->rewards().rewardVideoConversion().isNotSaved())
        Utils::showMainSceneAlert(kNotSavedText);
    if (auto& video = AdNetworks::installed().appliPromotionVideo) video->prepareAd();
    NativeManager::getInstance()->setIsPlayeMovie(false);
    moviePlaying = false;
    AudioManager::getInstance()->resumeAll();
    delayShowAlert();
}

void AdUtils::conversionError(const std::string& message) {
    engine::logf("AdUtils: movie conversion failed: %s", message.c_str());
    moviePlaying = false;
    AudioManager::getInstance()->resumeAll();
}

void AdUtils::closeVideoLP() {
    engine::log("AdUtils: closeVideoLP");
}

void AdUtils::failVideoLP() {
    engine::log("AdUtils: failVideoLP");
}

void AdUtils::onAdColonyAdStarted() {
    moviePlaying = true;
    AudioManager::getInstance()->pauseAll();
    NativeManager::getInstance()->setIsPlayeMovie(true);
}

void AdUtils::onAdColonyAdAttemptFinished(bool /*shown*/) {
    moviePlaying = false;
    AudioManager::getInstance()->resumeAll();
    NativeManager::getInstance()->setIsPlayeMovie(false);
}

// A refused reward leads to a fresh weighted draw, which may land on any movie network with a
// share. moviePlaying is cleared first so that an AppliPromotion movie can start.
void AdUtils::onAdColonyV4VCReward(bool success, const std::string& /*name*/, int /*points*/) {
    moviePlaying = false;
    if (success)
        delayShowAlert();
    else
        AdManager::getInstance()->showMovieAd();
}

void AdUtils::onAdColonyAdAvailabilityChange(bool available, const std::string& zoneId,
                                             const std::string& /*message*/) {
    // An empty id names no zone, yet it would match a table entry whose own id is empty.
    if (zoneId.empty()) return;
    for (AdColonyZone& zone : adcolonyZones)
        if (zone.zoneId == zoneId) zone.available = available;
}

void AdUtils::delayShowAlert() {
    // One key per reward: two rewards inside the 0.2 s must both be paid, and rescheduling an existing
    // key would only move the first.
    const std::string key = "delayShowAlert#" + std::to_string(++rewardsScheduled_);
    // Two rewards 0.1 s apart get the keys ending in #1 and #2 and are paid separately, each 0.2 s
    // after its own call.
    scheduler().scheduleOnce([this](float dt) { delayShowAlert(dt); }, targetId(), 0.2f, key);
}

void AdUtils::delayShowAlert(float /*dt*/) {
    // Read before the reward is applied, so the message gives the amount as it stood at that
    // moment. If the reward is not saved, the player sees the not-saved text and no amount.
    const int n = DataManager::getInstance()->getGiveTicketCountMovieAd();
    if (DataManager::getInstance()->rewards().rewardMovie().isNotSaved()) {
        Utils::showMainSceneAlert(kNotSavedText);
    } else {
        Utils::showMainSceneAlert(Texts::format(Texts::countedKey("monetisation.movie.reward", n),
                                                {{"count", Utils::formatAmount(n)}}));
    }
    AudioManager::getInstance()->resumeAll();
}
