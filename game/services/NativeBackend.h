#pragma once

#include <string>

// What the game needs from the phone's operating system. NativeManager forwards to one installed
// backend: the JNI bridge on Android, a recorder on the desktop, a fake in tests.
class NativeBackend {
  public:
    virtual ~NativeBackend() = default;

    // fireTime is Unix seconds; the backend turns it into whatever delay its platform wants.
    virtual void setLocalPush(const std::string& message, double fireTime, int tag) = 0;
    virtual void cancelAllLocalPush() = 0;
    virtual float getAppVer() = 0;
    virtual bool isSilentMode() = 0;
    virtual void gaiScreenTracker(const std::string& screenName) = 0;
    virtual void gaiEventTracker(const std::string& category, const std::string& action,
                                 const std::string& label, int value) = 0;
    virtual void metapsTrackPurchase(const std::string& itemId, double price,
                                     const std::string& currency) = 0;
    // Shows a web page outside the game (the store page): the phone's browser or store app.
    virtual void openURL(const std::string& url) = 0;

    // The system's language and region as the platform names them ("en_US.UTF-8", "en-GB", "ja-JP");
    // empty when the platform does not say. The game's language at the first start follows it.
    virtual std::string systemLocale() { return ""; }

    // Leaderboard and movie-state hooks: nothing behind them on our platforms.
    virtual void setIsPlayeMovie(bool) {}
    virtual void loginGameCenter() {}
    virtual void showRanking() {}
    virtual void sendRankingScore(long double) {}
    virtual void getRanking() {}
    virtual bool getIsGameCenterLogin() { return false; }
};
