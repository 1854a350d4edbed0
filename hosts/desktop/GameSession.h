#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/AppDelegate.h"
#include "game/app/scenario/ScenarioPlayer.h"
#include "hosts/desktop/EmbeddedServer.h"
#include "platform/desktop/ads/DesktopAdPresenter.h"

// One run of the desktop game: the desktop services, the content server it talks to (given, configured
// or embedded) and the application object. The caller sets the clock, the writable directory and the
// video output first; the window loop and the scenario player both drive a session.
class GameSession : public ScenarioGame {
  public:
    // The settings key a studio machine sets to use its own content server.
    static constexpr const char* kServerKey = "desktop.server";

    struct Options {
        std::vector<std::string> resourceRoots;  // empty: the build's generated and source assets
        std::string serverUrl;                   // empty: kServerKey, else the embedded server
        bool headless = true;
    };

    explicit GameSession(Options options);
    ~GameSession() override;

    // Installs the services, picks the server and runs the launch sequence (the splash comes next).
    bool boot() override;
    void background() override;
    void foreground() override;

    AppDelegate* app() const { return app_.get(); }
    DesktopAdPresenter& adPresenter() { return adPresenter_; }
    const std::string& serverUrl() const { return serverUrl_; }
    bool usesEmbeddedServer() const { return embedded_ != nullptr; }

  private:
    bool pickServer();

    Options options_;
    DesktopAdPresenter adPresenter_;
    std::unique_ptr<EmbeddedServer> embedded_;
    std::unique_ptr<AppDelegate> app_;
    std::string serverUrl_;
    bool inBackground_ = false;
};
