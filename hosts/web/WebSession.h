#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/AppDelegate.h"
#include "game/app/scenario/ScenarioPlayer.h"
#include "platform/desktop/ads/DesktopAdPresenter.h"

// One run of the game in the browser: the services (the desktop stand-ins for billing, ads and
// sharing; nothing is ever charged), the page's own origin as the content server, and the application
// object. The page loop and the scenario player both drive it.
class WebSession : public ScenarioGame {
  public:
    // `pageWebViews`: web views are elements of the page over the canvas (the live page); off, they
    // draw nothing (a script played in the page, where the page's own frames never come).
    WebSession(std::vector<std::string> resourceRoots, std::string serverUrl, bool pageWebViews = true);
    ~WebSession() override;

    bool boot() override;
    void background() override;
    void foreground() override;
    // The player's first tap: the page may start sound from now on.
    void openSound();

    AppDelegate* app() const { return app_.get(); }

  private:
    std::vector<std::string> resourceRoots_;
    std::string serverUrl_;
    DesktopAdPresenter adPresenter_;
    std::unique_ptr<AppDelegate> app_;
    bool inBackground_ = false;
    bool pageWebViews_ = true;
    int languageListener_ = 0;
};
