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
// whether the browser took the address. The system's locale is the environment's (environmentLocale),
// unless the host names another source (the browser build asks the page's language).
class DesktopNativeBackend final : public NativeBackend {
  public:
    // Shows the page; false when it could not.
    using Browser = std::function<bool(const std::string& url)>;
    // The system's language and region ("en_US.UTF-8", "en-GB"); empty when unknown.
    using LocaleSource = std::function<std::string()>;

    static constexpr const char* kAppVersionKey = "desktop.appVersion";  // float, default 1.0
    static constexpr const char* kSilentModeKey = "desktop.silentMode";  // bool, default false
    static constexpr const char* kNotificationsFile = "notifications.jsonl";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kOpenedUrlsFile = "urls.jsonl";

    explicit DesktopNativeBackend(Browser browser = {}, LocaleSource locale = environmentLocale)
        : browser_(std::move(browser)), locale_(std::move(locale)) {}

    // The locale the environment names for messages, as the C library reads it: LC_ALL, else
    // LC_MESSAGES, else LANG; the first one set and not empty wins. Empty when none is.
    static std::string environmentLocale();

    void setLocalPush(const std::string& message, double fireTime, int tag) override;
    void cancelAllLocalPush() override;
    float getAppVer() override;
    bool isSilentMode() override;
    void gaiScreenTracker(const std::string& screenName) override;
    void gaiEventTracker(const std::string& category, const std::string& action, const std::string& label,
                         int value) override;
    void metapsTrackPurchase(const std::string& itemId, double price, const std::string& currency) override;
    void openURL(const std::string& url) override;
    std::string systemLocale() override;
    void loginGameCenter() override;
    void sendRankingScore(long double score) override;

  private:
    Browser browser_;
    LocaleSource locale_;
};
