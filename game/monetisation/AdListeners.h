#pragma once

#include <string>

// What the ad networks report back to the game. Callbacks arrive on the game thread (a bridge that hears
// them elsewhere moves them there first).

class AppliPromotionTriggerDelegate {
  public:
    virtual ~AppliPromotionTriggerDelegate() = default;
    virtual void triggerSuccess(const std::string& data, const std::string& key, const std::string& id) = 0;
    virtual void triggerFailure(const std::string& message, const std::string& data) = 0;
};

class AppliPromotionClickDelegate {
  public:
    virtual ~AppliPromotionClickDelegate() = default;
    // The movie was watched to its reward.
    virtual void conversion() = 0;
    virtual void conversionError(const std::string& message) = 0;
};

class AppliPromotionCloseDelegate {
  public:
    virtual ~AppliPromotionCloseDelegate() = default;
    virtual void closeVideoLP() = 0;
    virtual void failVideoLP() = 0;
};

class AdColonyAdsListener {
  public:
    virtual ~AdColonyAdsListener() = default;
    virtual void onAdColonyAdAvailabilityChange(bool /*available*/, const std::string& /*zoneId*/,
                                                const std::string& /*message*/) {}
    virtual void onAdColonyV4VCReward(bool /*success*/, const std::string& /*name*/, int /*points*/) {}
    virtual void onAdColonyAdStarted() {}
    virtual void onAdColonyAdAttemptFinished(bool /*shown*/) {}
};
