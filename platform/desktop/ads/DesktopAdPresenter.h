#pragma once

#include <functional>
#include <string>

// What the desktop's ad stand-ins put on screen. The tower screens implement it later (a banner strip,
// a full-screen interstitial or wall page, a movie that counts down and can be closed early); until
// then HeadlessAdPresenter stands in.
class DesktopAdPresenter {
  public:
    virtual ~DesktopAdPresenter() = default;
    virtual void showBanner(const std::string& network) = 0;
    virtual void hideBanner(const std::string& network) = 0;
    // An interstitial or an offer wall ("interstitial" / "wall"), closed by the player.
    virtual void showFullScreen(const std::string& network, const std::string& kind) = 0;
    // A rewarded movie; done(true) when it played to its end, done(false) when it was closed early.
    virtual void playMovie(const std::string& network, std::function<void(bool completed)> done) = 0;
};

// Logs what would be shown; a movie ends a frame later, watched to its end unless the setting
// kMovieOutcomeKey says "closeEarly".
class HeadlessAdPresenter : public DesktopAdPresenter {
  public:
    static constexpr const char* kMovieOutcomeKey = "desktop.movieOutcome";

    void showBanner(const std::string& network) override;
    void hideBanner(const std::string& network) override;
    void showFullScreen(const std::string& network, const std::string& kind) override;
    void playMovie(const std::string& network, std::function<void(bool completed)> done) override;
};
