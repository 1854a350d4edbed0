#pragma once

#include <memory>
#include <string>

#include "game/monetisation/SharePlatform.h"

// Posting about the tower to Twitter or Facebook. The finished post comes back as the custom event
// "shareEND" (an int value: 0 Twitter, 1 Facebook), always on the game thread.
class ShareUtils {
  public:
    enum ShareType { Twitter = 0, FaceBook = 1 };

    static void setPlatform(std::unique_ptr<SharePlatform> platform);
    static SharePlatform* getPlatform();

    // Any type other than Twitter posts to Facebook.
    static void share(ShareType type, std::string text, std::string link, std::string imagePath);
    // Thread-safe: the platform reports a finished post; "shareEND" follows on the game thread.
    static void shareEnd(ShareType type);
};
