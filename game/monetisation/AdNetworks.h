#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/monetisation/AdListeners.h"

// The calls the game makes into each ad network's bridge. A host installs the bridges it has (the
// desktop stand-ins, or a phone's SDK bridges); a network that is not installed is simply not shown.

class AdGenerationBanner {
  public:
    virtual ~AdGenerationBanner() = default;
    virtual void init(const std::string& locationId, const std::string& adType, const std::string& horizontal,
                      const std::string& vertical) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class NendBanner {
  public:
    virtual ~NendBanner() = default;
    // Created at the bottom of the screen, hidden.
    virtual void createBottom(const std::string& apiKey, const std::string& spotId) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class NendInterstitial {
  public:
    virtual ~NendInterstitial() = default;
    virtual void create(const std::string& apiKey, const std::string& spotId) = 0;
    virtual void setSupportedOrientationPortrait() = 0;
    virtual void show() = 0;
};

class ImobileAds {
  public:
    virtual ~ImobileAds() = default;
    virtual void registerWallSpot(const std::string& publisherId, const std::string& mediaId,
                                  const std::string& spotId) = 0;
    virtual void registerInterstitialSpot(const std::string& publisherId, const std::string& mediaId,
                                          const std::string& spotId) = 0;
    virtual void setOrientationPortrait() = 0;
    virtual void show(const std::string& spotId) = 0;
};

class AppliPromotionWall {
  public:
    virtual ~AppliPromotionWall() = default;
    virtual void show(const std::string& packageName, const std::string& iosId, const std::string& androidId,
                      const std::string& orientation) = 0;
};

class AppliPromotionVideo {
  public:
    virtual ~AppliPromotionVideo() = default;
    virtual void setCloseDelegate(AppliPromotionCloseDelegate* delegate) = 0;
    virtual void loadTrigger(const std::string& iosId, const std::string& androidId,
                             AppliPromotionTriggerDelegate* delegate) = 0;
    virtual void onTriggerClick(const std::string& packageName, const std::string& key, const std::string& id,
                                const std::string& arg1, const std::string& arg2,
                                const std::string& iosRewardId, const std::string& androidRewardId,
                                AppliPromotionClickDelegate* delegate) = 0;
    // Preloads the next movie.
    virtual void prepareAd() = 0;
};

class AdColonyBridge {
  public:
    virtual ~AdColonyBridge() = default;
    virtual void setDebug(bool on) = 0;
    virtual void configure(const std::string& clientOptions, const std::string& appId,
                           const std::vector<std::string>& zoneIds, AdColonyAdsListener* listener) = 0;
    // "active" when the zone can play now.
    virtual std::string statusForZone(const std::string& zoneId) = 0;
    virtual void showV4VC(const std::string& zoneId, bool prePopup, bool postPopup) = 0;
};

// The game's own ad calls into the platform ("initAd", "showWallMTBurn", "showUnityAdsMovie").
class AdPlatformCalls {
  public:
    virtual ~AdPlatformCalls() = default;
    virtual void initAd() = 0;
    virtual void showWallMTBurn() = 0;
    virtual void showUnityAdsMovie() = 0;
};

struct AdNetworks {
    std::unique_ptr<AdGenerationBanner> adGeneration;
    std::unique_ptr<NendBanner> nendBanner;
    std::unique_ptr<NendInterstitial> nendInterstitial;
    std::unique_ptr<ImobileAds> imobile;
    std::unique_ptr<AppliPromotionWall> appliPromotionWall;
    std::unique_ptr<AppliPromotionVideo> appliPromotionVideo;
    std::unique_ptr<AdColonyBridge> adColony;
    std::unique_ptr<AdPlatformCalls> platform;

    // The bridges every ad call uses. Install before the first AdManager or AdUtils call.
    static AdNetworks& installed();
    static void install(AdNetworks networks);
};
