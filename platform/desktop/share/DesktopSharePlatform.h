#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/monetisation/SharePlatform.h"

struct DesktopSharePost {
    std::string network;  // "Twitter" or "FaceBook"
    std::string text, link, imagePath;
    std::string file;  // where the post was written
};

// Asks the player whether the post went out; the share screens implement it later. Until then the
// default reads the setting DesktopSharePlatform::kOutcomeKey.
class DesktopShareConfirmation {
  public:
    virtual ~DesktopShareConfirmation() = default;
    virtual void confirm(const DesktopSharePost& post, std::function<void(bool posted)> done) = 0;
};

// Sharing on the desktop: each post is written as a JSON file to "outbox/" in the writable directory and
// reported finished (ShareUtils::shareEnd) once the player confirms it.
class DesktopSharePlatform : public SharePlatform {
  public:
    // "post" (default) or "cancel".
    static constexpr const char* kOutcomeKey = "desktop.shareOutcome";

    explicit DesktopSharePlatform(std::unique_ptr<DesktopShareConfirmation> confirmation = nullptr);

    bool share(bool twitter, const std::string& text, const std::string& link,
               const std::string& imagePath) override;

  private:
    std::unique_ptr<DesktopShareConfirmation> confirmation_;
    int posts_ = 0;
};
