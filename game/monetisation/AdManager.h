#pragma once

#include <functional>
#include <string>

// Holds the networks' shares read from the ad-configuration document and draws a network for every ad
// request; AdUtils shows what was drawn.
class AdManager {
  public:
    // Answers one HTTP GET (status, body) on the game thread; a connection that fails reports a status
    // other than 200. The host wires it to the engine's HTTP client with a 10-second connect timeout.
    using HttpGet =
        std::function<void(const std::string& url, std::function<void(int status, std::string body)>)>;

    static AdManager* getInstance();
    // Tests: the next getInstance() starts from nothing (banners are initialised again).
    static void destroyInstance();
    static void setHttpGet(HttpGet get);

    void loadAdJson() { downloadAdJson(); }
    void downloadAdJson();
    // Applies the document text; false (interstitials and walls off, weights kept) when it is not valid.
    bool saveAdStatus(const std::string& text);

    void setAdVisible(bool visible) { adVisible = visible; }
    bool getIsAdVisible() const { return adVisible; }

    void showBannerAd();
    void showNendBanner();
    void showADGBanner();
    void hideNendBanner();
    void hideADGBanner();
    void hideAllBannerAd();
    void showInterstitial();
    void showWall();
    void showMovieAd();
    // What an interstitial drawn as the reward movie shows: the tower installs its offer ("動画を見て
    // チケットをもらおう"); without one nothing is shown.
    void setMovieOffer(std::function<void()> offer) { movieOffer = std::move(offer); }
    // Puts the reward movie's offer on screen through the installed hook (nothing without one).
    void offerMovie() {
        if (movieOffer) movieOffer();
    }
    int getBannertType() const { return bannerType; }

    // The weights as last loaded, for tests and the studio.
    int getWeight(const char* slot, const char* network) const;

  private:
    AdManager();

    std::function<void()> movieOffer;
    bool adVisible = true;
    int wallRavbits = 0, wallMtburn = 0, wallApplipromotion = 0;
    int interRavbits = 0, interNend = 0, interMovie = 0;
    int movieAdcolony = 0, movieUnity = 0, movieApplipromotion = 0;
    int bannerNend = 0, bannerAdgene = 0;
    int bannerType = 0;
};
