/*
 * Draws an ad network by weight for banners, interstitials, walls and movies, then hands the
 * choice to AdUtils or, for banners, straight to the network's bridge. The weights start at 0 and
 * change only when saveAdStatus accepts a document, normally one fetched by downloadAdJson, so
 * until then a draw picks nothing. adVisible gates interstitials and walls only; after a failed
 * download, banners and movies go on with the last accepted weights. The constructor sets up the
 * banners once, so the bridges have to be installed before the first getInstance.
 */
#include "game/monetisation/AdManager.h"

#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "game/monetisation/AdConfigDocument.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/AdUtils.h"
#include "game/monetisation/WeightedDraw.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"

namespace {
std::unique_ptr<AdManager>& instance() {
    static std::unique_ptr<AdManager> p;
    return p;
}
// Kept outside the instance, so the HTTP client survives destroyInstance and can be set before an
// AdManager exists.
AdManager::HttpGet& httpGet() {
    static AdManager::HttpGet get;
    return get;
}
}  // namespace

AdManager* AdManager::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new AdManager());
    return p.get();
}

// Frees the weights and the movie offer along with the object; a pointer obtained from getInstance
// earlier dangles after this.
void AdManager::destroyInstance() {
    instance().reset();
}

void AdManager::setHttpGet(HttpGet get) {
    httpGet() = std::move(get);
}

AdManager::AdManager() {
    auto& networks = AdNetworks::installed();
    if (networks.adGeneration)
        networks.adGeneration->init(AppConfig::getAdGenerationLocationID(), "SP", "CENTER", "BOTTOM");
    if (networks.nendBanner)
        networks.nendBanner->createBottom(AppConfig::getNendBannerApiKey(), AppConfig::getNendBannerSpotID());
}

void AdManager::downloadAdJson() {
    if (!httpGet()) {
        engine::log("AdManager: no HTTP client; interstitials and walls stay off");
        setAdVisible(false);
        return;
    }
    // The answer may outlive this instance in tests that reset it, so it asks for the current one.
    httpGet()(AppConfig::getJsonAdURL(), [](int status, std::string body) {
        AdManager* self = AdManager::getInstance();
        if (status != 200) {
            engine::logf("AdManager: ad document status %d", status);
            self->setAdVisible(false);
            return;
        }
        self->saveAdStatus(body);
    });
}

// The document is parsed in full before any member is written, so a refused one leaves every
// weight as it was and only turns adVisible off.
bool AdManager::saveAdStatus(const std::string& text) {
    std::string error;
    auto doc = AdConfigDocument::parse(text, &error);
    if (!doc) {
        engine::logf("AdManager: ad document refused (%s); interstitials and walls off", error.c_str());
        setAdVisible(false);
        return false;
    }
    // The document names the highest app version that may show these ads: with app_ver 2.0,
    // versions 1.9 and 2.0 show them and 2.5 does not. A later valid document can turn them back
    // on after a failure.
    adVisible = NativeManager::getInstance()->getAppVer() <= doc->appVer;
    interRavbits = doc->interRavbits;
    interNend = doc->interNend;
    interMovie = doc->interMovie;
    wallRavbits = doc->wallRavbits;
    wallApplipromotion = doc->wallApplipromotion;
    wallMtburn = doc->wallMtburn;
    movieAdcolony = doc->movieAdcolony;
    movieUnity = doc->movieUnity;
    movieApplipromotion = doc->movieApplipromotion;
    bannerNend = doc->bannerNend;
    bannerAdgene = doc->bannerAdgene;
    return true;
}

void AdManager::showBannerAd() {
    // The draw returns a position in the list, so the case numbers depend on the order of the
    // weights here. When nothing is drawn, bannerType and any banner already on screen stay as
    // they are.
    switch (drawWeighted({bannerNend, bannerAdgene})) {
        case 0:
            bannerType = 0;
            showNendBanner();
            break;
        case 1:
            bannerType = 1;
            showADGBanner();
            break;
        default:
            engine::log("AdManager: banner weights are all 0; no banner");
    }
}

// Hiding the other banner keeps at most one on screen. It is hidden even when this network has no
// bridge, which leaves no banner at all.
void AdManager::showNendBanner() {
    if (auto& b = AdNetworks::installed().nendBanner) b->show();
    hideADGBanner();
}

void AdManager::showADGBanner() {
    if (auto& b = AdNetworks::installed().adGeneration) b->show();
    hideNendBanner();
}

void AdManager::hideNendBanner() {
    if (auto& b = AdNetworks::installed().nendBanner) b->hide();
}

void AdManager::hideADGBanner() {
    if (auto& b = AdNetworks::installed().adGeneration) b->hide();
}

void AdManager::hideAllBannerAd() {
    hideNendBanner();
    hideADGBanner();
}

void AdManager::showInterstitial() {
    if (!adVisible) return;
    engine::logf("maxrate = %d", interRavbits + interNend + interMovie);
    switch (drawWeighted({interRavbits, interNend, interMovie})) {
        case 0:
            // AdUtils decides what to show from its stored slot type, so the slot must be set
            // before the show call.
            AdUtils::getInstance()->setAdSlotType(AdUtils::ImobileInterstitial);
            AdUtils::getInstance()->showInterstitial();
            break;
        case 1:
            AdUtils::getInstance()->setAdSlotType(AdUtils::NendInterstitialSlot);
            AdUtils::getInstance()->showInterstitial();
            break;
        case 2:
            offerMovie();
            break;
        default:
            engine::log("AdManager: interstitial weights are all 0; nothing shown");
    }
}

void AdManager::showWall() {
    if (!adVisible) return;
    static constexpr int kSlots[] = {AdUtils::ImobileWall, AdUtils::AppliPromotionWallSlot,
                                     AdUtils::MtburnWall};
    // The result indexes kSlots, so both lists must keep the same order: a draw of 2 is the mtburn
    // weight and gives MtburnWall. The negative result has to be turned away before the lookup.
    const int drawn = drawWeighted({wallRavbits, wallApplipromotion, wallMtburn});
    if (drawn < 0) {
        engine::log("AdManager: wall weights are all 0; no wall");
        return;
    }
    AdUtils::getInstance()->setAdSlotType(kSlots[drawn]);
    AdUtils::getInstance()->showWall();
    DataManager::getInstance()->setOKForeGround(true);
}

void AdManager::showMovieAd() {
    switch (drawWeighted({movieAdcolony, movieUnity, movieApplipromotion})) {
        case 0:
            AdUtils::getInstance()->showAdColonyMovieAd();
            break;
        case 1:
            AdUtils::getInstance()->showUnityAdsMovieAd();
            break;
        case 2:
            AdUtils::getInstance()->showAppProMovieAd();
            break;
        default:
            // Nothing leaves the app, so the foreground flag stays as it was.
            engine::log("AdManager: movie weights are all 0; no movie");
            return;
    }
    DataManager::getInstance()->setOKForeGround(true);
}

// Looks the pair up in a table of member pointers. Names match exactly, including case: "Movie"
// and "Banner" are capitalised, "interstitial" and "wall" are not. An unknown pair gives 0, the
// same as a network with no share.
int AdManager::getWeight(const char* slot, const char* network) const {
    struct Entry {
        const char* slot;
        const char* network;
        int AdManager::*field;
    };
    static constexpr Entry kEntries[] = {
        {"interstitial", "ravbits", &AdManager::interRavbits},
        {"interstitial", "nend", &AdManager::interNend},
        {"interstitial", "movie", &AdManager::interMovie},
        {"wall", "ravbits", &AdManager::wallRavbits},
        {"wall", "applipromotion", &AdManager::wallApplipromotion},
        {"wall", "mtburn", &AdManager::wallMtburn},
        {"Movie", "adcolony", &AdManager::movieAdcolony},
        {"Movie", "unity", &AdManager::movieUnity},
        {"Movie", "applipromotion", &AdManager::movieApplipromotion},
        {"Banner", "nend", &AdManager::bannerNend},
        {"Banner", "adgene", &AdManager::bannerAdgene},
    };
    for (const Entry& e : kEntries)
        if (std::strcmp(e.slot, slot) == 0 && std::strcmp(e.network, network) == 0) return this->*e.field;
    return 0;
}
