#pragma once

#include <functional>
#include <string>
#include <utility>

#include "game/services/NativeBackend.h"

// The desktop stand-in for the phone's services. It records every call the game makes, to the debug
// log and as one JSON object per line in the writable directory, so that tests and the studio can see
// exactly what the game asked for:
//   notifications.jsonl  {"op":"setLocalPush","text":…,"fireTime":…,"delay":…,"tag":…,"at":…}
//                        {"op":"cancelAllLocalPush","at":…}
//   analytics.jsonl      {"op":"screen","name":…,"at":…}
//                        {"op":"event","category":…,"action":…,"label":…,"value":…,"at":…}
//                        {"op":"purchase","item":…,"price":…,"currency":…,"at":…}
//   urls.jsonl           {"op":"openURL","url":…,"opened":…,"at":…}
// "at" and "delay" use the game clock. The app version and the silent switch are read from the
// settings store keys below, so a scenario can set them. Web pages are always recorded, and shown only
// when the host gives a browser (the desktop window does; headless runs and tests do not); "opened" says
// whether the browser took the address.
class DesktopNativeBackend final : public NativeBackend {
  public:
    // Shows the page; false when it could not.
    using Browser = std::function<bool(const std::string& url)>;

    static constexpr const char* kAppVersionKey = "desktop.appVersion";  // float, default 1.0
    static constexpr const char* kSilentModeKey = "desktop.silentMode";  // bool, default false
    static constexpr const char* kNotificationsFile = "notifications.jsonl";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kOpenedUrlsFile = "urls.jsonl";

    explicit DesktopNativeBackend(Browser browser = {}) : browser_(std::move(browser)) {}

    void setLocalPush(const std::string& message, double fireTime, int tag) override;
    void cancelAllLocalPush() override;
    float getAppVer() override;
    bool isSilentMode() override;
    void gaiScreenTracker(const std::string& screenName) override;
    void gaiEventTracker(const std::string& category, const std::string& action, const std::string& label,
                         int value) override;
    void metapsTrackPurchase(const std::string& itemId, double price, const std::string& currency) override;
    void openURL(const std::string& url) override;
    void loginGameCenter() override;
    void sendRankingScore(long double score) override;

  private:
    Browser browser_;
};
