#include "platform/desktop/ads/DesktopAdNetworks.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/monetisation/AdUtils.h"

namespace {

// A frame later on the game thread, unless the stand-in that asked is gone by then.
void nextFrame(const std::shared_ptr<bool>& alive, std::function<void()> task) {
    // Held weakly so that the queued task does not keep the token alive itself; with a strong copy
    // the check below would always pass.
    std::weak_ptr<bool> weak = alive;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [weak, task = std::move(task)] {
            if (weak.lock()) task();
        });
}

// One class serves both banner interfaces; the network name tells the presenter which of them is
// asking. The ids are ignored, so show works without init or createBottom.
class Banner : public AdGenerationBanner, public NendBanner {
  public:
    Banner(DesktopAdPresenter& presenter, const char* network) : presenter_(presenter), network_(network) {}
    void init(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void createBottom(const std::string&, const std::string&) override {}
    void show() override { presenter_.showBanner(network_); }
    void hide() override { presenter_.hideBanner(network_); }

  private:
    DesktopAdPresenter& presenter_;
    std::string network_;
};

class NendFullScreen : public NendInterstitial {
  public:
    explicit NendFullScreen(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void create(const std::string&, const std::string&) override {}
    void setSupportedOrientationPortrait() override {}
    void show() override { presenter_.showFullScreen("Nend", "interstitial"); }

  private:
    DesktopAdPresenter& presenter_;
};

// Remembers each spot's kind at registration, because show receives only the spot id. Registering
// an id again replaces its kind.
class Imobile : public ImobileAds {
  public:
    explicit Imobile(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void registerWallSpot(const std::string&, const std::string&, const std::string& spotId) override {
        kinds_[spotId] = "wall";
    }
    void registerInterstitialSpot(const std::string&, const std::string&,
                                  const std::string& spotId) override {
        kinds_[spotId] = "interstitial";
    }
    void setOrientationPortrait() override {}
    void show(const std::string& spotId) override {
        // Uses find because operator[] would add an unknown spot with an empty kind and hide the
        // missing registration.
        auto it = kinds_.find(spotId);
        if (it == kinds_.end()) {
            engine::logf("desktop ads: i-mobile spot %s was never registered", spotId.c_str());
            return;
        }
        presenter_.showFullScreen("i-mobile", it->second);
    }

  private:
    DesktopAdPresenter& presenter_;
    std::map<std::string, std::string> kinds_;
};

class AppliPromotionWallStandIn : public AppliPromotionWall {
  public:
    explicit AppliPromotionWallStandIn(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void show(const std::string&, const std::string&, const std::string&, const std::string&) override {
        presenter_.showFullScreen("AppliPromotion", "wall");
    }

  private:
    DesktopAdPresenter& presenter_;
};

class AppliPromotionVideoStandIn : public AppliPromotionVideo {
  public:
    explicit AppliPromotionVideoStandIn(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void setCloseDelegate(AppliPromotionCloseDelegate* delegate) override { close_ = delegate; }
    void loadTrigger(const std::string&, const std::string&,
                     AppliPromotionTriggerDelegate* delegate) override {
        // The number is taken when the request is made, so two requests in one frame still get
        // desktop-key-1 and desktop-key-2. The token covers this object only; the delegate has to
        // live until the task runs.
        nextFrame(alive_, [delegate, n = ++triggers_] {
            delegate->triggerSuccess("", "desktop-key-" + std::to_string(n),
                                     "desktop-trigger-" + std::to_string(n));
        });
    }
    void onTriggerClick(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&,
                        AppliPromotionClickDelegate* delegate) override {
        // The result goes out first and the close report second, and the close report is sent for
        // both outcomes.
        presenter_.playMovie("AppliPromotion", [this, delegate](bool completed) {
            if (completed)
                delegate->conversion();
            else
                delegate->conversionError("closed before the end");
            if (close_) close_->closeVideoLP();
        });
    }
    void prepareAd() override {}

  private:
    DesktopAdPresenter& presenter_;
    // Not owned; null until setCloseDelegate is called, which is why the movie callback checks it.
    AppliPromotionCloseDelegate* close_ = nullptr;
    int triggers_ = 0;
    // This object is the token's lasting owner, so its destruction makes tasks still queued by
    // nextFrame do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Each configured zone reads as "loading" until its queued task runs, then as "active".
// Configuring stores the listener that showV4VC later reports to.
class AdColonyStandIn : public AdColonyBridge {
  public:
    explicit AdColonyStandIn(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void setDebug(bool) override {}
    void configure(const std::string&, const std::string&, const std::vector<std::string>& zoneIds,
                   AdColonyAdsListener* listener) override {
        listener_ = listener;
        for (const std::string& zone : zoneIds) {
            // The zone is captured by value because the loop and its list are gone when the task
            // runs.
            nextFrame(alive_, [this, zone] {
                // Set before the listener is told, so a listener that calls statusForZone from the
                // callback already reads "active".
                active_[zone] = true;
                if (listener_) listener_->onAdColonyAdAvailabilityChange(true, zone, "");
            });
        }
    }
    std::string statusForZone(const std::string& zoneId) override {
        // A zone that was never configured also reads as "loading", and asking does not add it to
        // the map.
        auto it = active_.find(zoneId);
        return it != active_.end() && it->second ? "active" : "loading";
    }
    void showV4VC(const std::string&, bool, bool) override {
        // Before configure has supplied a listener there is nobody to report to, so no movie
        // starts.
        if (!listener_) return;
        listener_->onAdColonyAdStarted();
        // A movie closed early ends its attempt without a reward callback, as the SDK does for a
        // skipped video; a reward failure is the server refusing a watched one.
        presenter_.playMovie("AdColony", [this](bool completed) {
            // The attempt is reported as finished with true however the movie ended; only the
            // reward depends on completion, and it follows the finish.
            listener_->onAdColonyAdAttemptFinished(true);
            if (completed) listener_->onAdColonyV4VCReward(true, "チケット", 1);
        });
    }

  private:
    DesktopAdPresenter& presenter_;
    AdColonyAdsListener* listener_ = nullptr;
    std::map<std::string, bool> active_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The game's own calls: the MTBurn wall and the Unity Ads movie, whose reward on the phone comes from
// the Java side through the native reward hook.
class PlatformCalls : public AdPlatformCalls {
  public:
    explicit PlatformCalls(DesktopAdPresenter& presenter) : presenter_(presenter) {}
    void initAd() override { engine::log("desktop ads: ready"); }
    void showWallMTBurn() override { presenter_.showFullScreen("MTBurn", "wall"); }
    void showUnityAdsMovie() override {
        // The callback captures nothing, so it does not depend on this object still existing when
        // the movie ends. A movie closed early gives no alert.
        presenter_.playMovie("UnityAds", [](bool completed) {
            if (completed) AdUtils::getInstance()->delayShowAlert();
        });
    }

  private:
    DesktopAdPresenter& presenter_;
};

}  // namespace

AdNetworks makeDesktopAdNetworks(DesktopAdPresenter& presenter) {
    AdNetworks n;
    // Two separate Banner objects, so the two networks' banners can be shown and hidden
    // independently.
    n.adGeneration = std::make_unique<Banner>(presenter, "AdGeneration");
    n.nendBanner = std::make_unique<Banner>(presenter, "Nend");
    n.nendInterstitial = std::make_unique<NendFullScreen>(presenter);
    n.imobile = std::make_unique<Imobile>(presenter);
    n.appliPromotionWall = std::make_unique<AppliPromotionWallStandIn>(presenter);
    n.appliPromotionVideo = std::make_unique<AppliPromotionVideoStandIn>(presenter);
    n.adColony = std::make_unique<AdColonyStandIn>(presenter);
    n.platform = std::make_unique<PlatformCalls>(presenter);
    return n;
}
