#pragma once

#include <string>

#include "game/services/NativeBackend.h"

// The operating system's services through static methods of the Java activity.
class NativeManager4Android : public NativeBackend {
  public:
    static constexpr const char* kActivityClass = "jp/co/sorano/lanternhill/AppActivity";

    // The delay handed to Java: whole seconds from now, truncated toward zero (90.7 s → 90) and kept
    // inside the int range.
    static int delaySecondsUntil(double fireTime, double now);

    void setLocalPush(const std::string& message, double fireTime, int tag) override;
    void cancelAllLocalPush() override;
    float getAppVer() override;
    bool isSilentMode() override;
    void gaiScreenTracker(const std::string& screenName) override;
    void gaiEventTracker(const std::string& category, const std::string& action, const std::string& label,
                         int value) override;
    void metapsTrackPurchase(const std::string& itemId, double price, const std::string& currency) override;
    void openURL(const std::string& url) override;
    // Java's default locale as a language tag ("en-US", "ja-JP"): the system's language on Android.
    std::string systemLocale() override;
};
