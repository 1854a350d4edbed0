#pragma once

#include "game/monetisation/SharePlatform.h"

// Posts through the Java class ShareUtils; it reports the finished post through shareEndTwitter /
// shareEndFaceBook (ShareCallbacks.cpp).
class SharePlatformAndroid : public SharePlatform {
  public:
    static constexpr const char* kShareClass = "jp/co/sorano/lanternhill/ShareUtils";

    bool share(bool twitter, const std::string& text, const std::string& link,
               const std::string& imagePath) override;
};
