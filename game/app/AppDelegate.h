#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/app/VideoRewardPlugin.h"

// The application object: the engine's host calls it when the game is ready to start, when the app
// leaves and comes back to the foreground, and when the process ends. Exactly one exists per process.
class AppDelegate : public VideoRewardInitListener, public VideoRewardPrepareListener {
  public:
    struct ContextAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };

    // resourceRoots: the folders every relative resource name is looked up in.
    explicit AppDelegate(std::vector<std::string> resourceRoots);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The host creates its view (window or off-screen surface) through this when it has none yet.
    void setViewFactory(std::function<bool(const std::string& title)> factory, bool hasView);

    ContextAttributes initGLContextAttrs() const { return {}; }
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    void notNormalStockingCheck();
    void purchaseInit();

    void initSuccess() override;
    void initFailure(const char* message) override;
    void prepareAdSuccess() override;
    void prepareAdFailure(const char* message) override;

  private:
    std::vector<std::string> resourceRoots_;
    std::function<bool(const std::string&)> viewFactory_;
    bool hasView_ = false;
};
