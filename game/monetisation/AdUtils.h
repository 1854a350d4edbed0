#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "game/monetisation/AdListeners.h"

class AdColonyBridge;

// Talks to the ad networks' bridges: shows the interstitial or wall AdManager drew, plays rewarded movies
// and pays their reward in tickets, with a message.
class AdUtils : public engine::Ref,
                public AppliPromotionTriggerDelegate,
                public AppliPromotionClickDelegate,
                public AppliPromotionCloseDelegate,
                public AdColonyAdsListener {
  public:
    // Which network the next showWall / showInterstitial uses.
    enum AdSlotType {
        ImobileWall = 0,
        MtburnWall = 1,
        AppliPromotionWallSlot = 2,
        ImobileInterstitial = 3,
        NendInterstitialSlot = 4,
    };

    struct AdColonyZone {
        std::string zoneId;
        bool available = false;
    };

    static AdUtils* getInstance();
    // Cancels its timers and forgets the instance (tests, process end).
    static void destroyInstance();

    void initAd();
    void initPlatform();
    void showInterstitial();
    void showWall();
    void showAdColonyMovieAd();
    void showUnityAdsMovieAd();
    void showAppProMovieAd();
    // Pays the movie reward 0.2 s from now.
    void delayShowAlert();
    void delayShowAlert(float dt);
    void delayMovie(float dt);

    void triggerSuccess(const std::string& data, const std::string& key, const std::string& id) override;
    void triggerFailure(const std::string& message, const std::string& data) override;
    void conversion() override;
    void conversionError(const std::string& message) override;
    void closeVideoLP() override;
    void failVideoLP() override;
    void onAdColonyAdAvailabilityChange(bool available, const std::string& zoneId,
                                        const std::string& message) override;
    void onAdColonyV4VCReward(bool success, const std::string& name, int points) override;
    void onAdColonyAdStarted() override;
    void onAdColonyAdAttemptFinished(bool shown) override;

    void setAdSlotType(int type) { adSlotType = type; }
    int getAdSlotType() const { return adSlotType; }
    bool isMoviePlaying() const { return moviePlaying; }
    const std::array<AdColonyZone, 3>& getAdColonyZones() const { return adcolonyZones; }

    ~AdUtils() override;

  private:
    AdUtils() = default;

    std::array<AdColonyZone, 3> adcolonyZones;
    int adSlotType = ImobileWall;
    std::string triggerKey, triggerId;
    bool moviePlaying = false;
    AdColonyBridge* adcolony = nullptr;
    unsigned rewardsScheduled_ = 0;
};
