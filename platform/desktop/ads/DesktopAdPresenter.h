#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

// What the desktop's ad stand-ins put on screen, as engine nodes over whatever scene runs: a banner
// strip in the bottom 100 units, a full-screen interstitial or offer-wall page with a close control,
// and a rewarded movie that counts down and can be closed early. The overlays follow the running
// scene when it is replaced. The methods are virtual so that tests can record the calls instead.
class DesktopAdPresenter {
  public:
    // How long a movie plays, in seconds (a settings key, so that scripts can shorten it).
    static constexpr const char* kMovieSecondsKey = "desktop.movieSeconds";
    static constexpr int kDefaultMovieSeconds = 15;
    static constexpr float kBannerHeight = 100.0f;
    // The house-ad pages' close address is this scheme with the host "close".
    static constexpr const char* kPageScheme = "lanternhillad";

    DesktopAdPresenter();
    virtual ~DesktopAdPresenter();
    DesktopAdPresenter(const DesktopAdPresenter&) = delete;
    DesktopAdPresenter& operator=(const DesktopAdPresenter&) = delete;

    virtual void showBanner(const std::string& network);
    virtual void hideBanner(const std::string& network);
    // An interstitial, an offer wall or the banner's page ("interstitial" / "wall" / "banner"), closed by
    // the player. The wall and the banner's page are the house-ad pages of the content server.
    virtual void showFullScreen(const std::string& network, const std::string& kind);
    // A rewarded movie; done(true) when it played to its end, done(false) when it was closed early.
    virtual void playMovie(const std::string& network, std::function<void(bool completed)> done);

    // The close controls' work ("Button_adClose", "Button_movieClose").
    void closeFullScreen();
    void closeMovie();

    bool isBannerShown() const { return !bannerNetwork_.empty(); }
    bool isFullScreenShown() const { return !fullScreenNetwork_.empty(); }
    bool isMoviePlaying() const { return static_cast<bool>(movieDone_); }
    int movieSecondsLeft() const;

  private:
    void ensureTicking();
    void tick(float dt);
    // Puts the overlays of what is showing onto the running scene (again, after a scene change).
    void attach();
    void detach(engine::RefPtr<engine::Node>& overlay);
    void finishMovie(bool completed);
    void updateMovieNodes();

    engine::RefPtr<engine::Node> buildBanner() const;
    engine::RefPtr<engine::Node> buildFullScreen();
    void addPage(engine::Node& root, const std::string& url);
    void buildPoster(engine::Node& root);
    engine::RefPtr<engine::Node> buildMovie();

    engine::TargetId tickTarget_;
    int languageListener_ = 0;
    bool ticking_ = false;
    engine::RefPtr<engine::Scene> host_;

    std::string bannerNetwork_;
    engine::RefPtr<engine::Node> banner_;

    std::string fullScreenNetwork_;
    std::string fullScreenKind_;
    engine::RefPtr<engine::Node> fullScreen_;

    std::string movieNetwork_;
    std::function<void(bool)> movieDone_;
    float movieLength_ = 0.0f;
    float movieElapsed_ = 0.0f;
    engine::RefPtr<engine::Node> movie_;
};
