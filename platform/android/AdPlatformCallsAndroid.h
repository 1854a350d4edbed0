#pragma once

#include "game/monetisation/AdNetworks.h"

// The game's own ad calls into the Java class AdUtils.
class AdPlatformCallsAndroid : public AdPlatformCalls {
  public:
    static constexpr const char* kAdUtilsClass = "jp/co/sorano/lanternhill/AdUtils";

    void initAd() override;
    void showWallMTBurn() override;
    void showUnityAdsMovie() override;
};
