#pragma once

#include <memory>
#include <string>

#include "game/services/NativeBackend.h"

// The game's one door to the operating system's services (local notifications, app version, silent
// mode, analytics, purchase attribution, web pages). Every call forwards to the installed backend;
// with none installed the call is logged and ignored, so the state library and its tests run anywhere.
class NativeManager {
  public:
    static NativeManager* getInstance();
    // Drops the backend and the instance (tests).
    static void destroyInstance();

    void setBackend(std::unique_ptr<NativeBackend> backend);
    NativeBackend* getBackend() const { return backend_.get(); }

    void setLocalPush(const char* message, double fireTime, int tag);
    void cancelAllLocalPush();
    float getAppVer();
    bool isSilentMode();
    void gaiScreenTracker(const char* screenName);
    void gaiEventTracker(const char* category, const char* action, const char* label, int value);
    void metapsTrackPurchase(const char* itemId, double price, const char* currency);
    // Only http and https addresses are handed on; anything else is logged and dropped.
    void openURL(const char* url);
    // The backend's system locale; empty with no backend.
    std::string systemLocale();
    void setIsPlayeMovie(bool playing);
    void loginGameCenter();
    void showRanking();
    void sendRankingScore(long double score);
    void getRanking();
    bool getIsGameCenterLogin();

  private:
    NativeManager() = default;
    std::unique_ptr<NativeBackend> backend_;
};
