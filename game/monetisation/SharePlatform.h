#pragma once

#include <string>

// Hands a post to the platform's sharing. The platform reports a finished post later through
// ShareUtils::shareEnd, from any thread.
class SharePlatform {
  public:
    virtual ~SharePlatform() = default;
    // twitter false = Facebook. False when the platform cannot share at all (nothing happens).
    virtual bool share(bool twitter, const std::string& text, const std::string& link,
                       const std::string& imagePath) = 0;
};
