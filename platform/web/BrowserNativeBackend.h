#pragma once

#include <memory>
#include <string>

#include "game/services/NativeBackend.h"

// The phone's services in the browser: the desktop stand-in's records for everything (`inner`), and the
// browser's own language (navigator.language, "en-US") as the system's locale, which the game's language
// follows at the first start.
class BrowserNativeBackend : public NativeBackend {
  public:
    explicit BrowserNativeBackend(std::unique_ptr<NativeBackend> inner) : inner_(std::move(inner)) {}

    std::string systemLocale() override;

    void setLocalPush(const std::string& message, double fireTime, int tag) override {
        inner_->setLocalPush(message, fireTime, tag);
    }
    void cancelAllLocalPush() override { inner_->cancelAllLocalPush(); }
    float getAppVer() override { return inner_->getAppVer(); }
    bool isSilentMode() override { return inner_->isSilentMode(); }
    void gaiScreenTracker(const std::string& screenName) override { inner_->gaiScreenTracker(screenName); }
    void gaiEventTracker(const std::string& category, const std::string& action, const std::string& label,
                         int value) override {
        inner_->gaiEventTracker(category, action, label, value);
    }
    void metapsTrackPurchase(const std::string& itemId, double price, const std::string& currency) override {
        inner_->metapsTrackPurchase(itemId, price, currency);
    }
    void openURL(const std::string& url) override { inner_->openURL(url); }
    void setIsPlayeMovie(bool playing) override { inner_->setIsPlayeMovie(playing); }
    void loginGameCenter() override { inner_->loginGameCenter(); }
    void showRanking() override { inner_->showRanking(); }
    void sendRankingScore(long double score) override { inner_->sendRankingScore(score); }
    void getRanking() override { inner_->getRanking(); }
    bool getIsGameCenterLogin() override { return inner_->getIsGameCenterLogin(); }

  private:
    std::unique_ptr<NativeBackend> inner_;
};
