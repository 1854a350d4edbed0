/*
 * Checks how ads are chosen and paid for: the weighted draw, the parsing of the weight document,
 * the addresses of house ad pages, and then the whole flow. In the flow tests a canned HTTP answer
 * feeds a document to AdManager, which draws a network, and a recording presenter notes what would
 * appear on screen. A movie stays open until the test ends it; its reward then arrives some frames
 * later as tickets and an alert. The managers are singletons, so setup order matters: the networks
 * are installed before AdUtils is initialised, and a frame must pass before the AdColony zones can
 * be used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "game/monetisation/AdConfigDocument.h"
#include "game/monetisation/HouseAdPages.h"
#include "game/monetisation/WeightedDraw.h"
#include "platform/desktop/ads/DesktopAdNetworks.h"
#include "game/text/Texts.h"
#include "platform/desktop/native/DesktopNativeBackend.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/monetisation/MonetisationFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST(WeightedDraw, FollowsTheWeights) {
    // A fixed seed makes the draws repeatable. Weights 3, 0 and 1 add up to 4, so index 0 should
    // come up 3/4 of the time and index 2 1/4. Over 20000 draws the standard deviation is about
    // 0.003, far inside the 0.02 allowed.
    engine::random().seed(7);
    std::map<int, int> drawn;
    for (int i = 0; i < 20000; ++i) ++drawn[drawWeighted({3, 0, 1})];
    // Uses count() because operator[] would insert the missing key.
    EXPECT_EQ(drawn.count(1), 0u);  // weight 0 is never drawn
    EXPECT_NEAR(drawn[0] / 20000.0, 0.75, 0.02);
    EXPECT_NEAR(drawn[2] / 20000.0, 0.25, 0.02);
    // With no positive weight there is nothing to draw, and -1 stands for that; callers must check
    // it before using the result as an index.
    EXPECT_EQ(drawWeighted({0, 0, 0}), -1);
    EXPECT_EQ(drawWeighted({}), -1);
    EXPECT_EQ(drawWeighted({0, 5}), 1);
}

TEST(AdConfigDocumentParse, AcceptsMissingWeightsAndRefusesWrongTypes) {
    auto doc = AdConfigDocument::parse(R"({"app_ver": 1.5, "Banner": {"nend": 3}, "wall": {}})");
    ASSERT_TRUE(doc);
    EXPECT_FLOAT_EQ(doc->appVer, 1.5f);
    EXPECT_EQ(doc->bannerNend, 3);
    // A weight missing from a slot that is present and a slot missing altogether both read as 0.
    EXPECT_EQ(doc->bannerAdgene, 0);
    EXPECT_EQ(doc->movieAdcolony, 0);

    // Each text breaks one rule. 4294967296 is 2^32, one more than 32 bits can hold. 2147483647 is
    // itself a valid int, but adding the 1 beside it would overflow the total of the slot. 1e300
    // is a valid double, while a float ends near 3.4e38.
    const char* refused[] = {
        "",
        "not json",
        "[]",
        R"({"Banner": {"nend": 3}})",                                       // no app_ver
        R"({"app_ver": "1.0"})",                                            // app_ver of the wrong type
        R"({"app_ver": 1, "Movie": [1, 2]})",                               // slot not an object
        R"({"app_ver": 1, "Movie": {"unity": "2"}})",                       // weight not a number
        R"({"app_ver": 1, "Movie": {"unity": 2.5}})",                       // weight not an integer
        R"({"app_ver": 1, "Movie": {"unity": -1}})",                        // negative weight
        R"({"app_ver": 1, "Movie": {"unity": 4294967296}})",                // beyond 32 bits
        R"({"app_ver": 1, "wall": {"ravbits": 2147483647, "mtburn": 1}})",  // total beyond the int range
        R"({"app_ver": 1e300})",                                            // beyond the float it is kept as
    };
    for (const char* text : refused) {
        // Fresh for each text, so a message from an earlier refusal cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(AdConfigDocument::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // 200 KB of nesting is a refused document, not a stack overflow.
    std::string error;
    EXPECT_FALSE(AdConfigDocument::parse(std::string(200 * 1024, '['), &error));
    // The brackets are never closed either, so the message is checked to make sure that the depth
    // limit did the refusing and not the end of the text.
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(HouseAdPages, EnglishPagesSitUnderEnRightAfterTheServerAndJapaneseOnesKeepTheirAddress) {
    // The language folder goes between the server and the path, and a query stays at the end. An
    // address without a path gets "/en/" with a closing slash, so "?ak=A1" becomes "/en/?ak=A1". A
    // path without a server is simply prefixed, and an empty address stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/gr_ads/banner/index.html", "http://127.0.0.1:8080/en/gr_ads/banner/index.html"},
        {"http://wall.example/v2h/wall?ak=A1&os=ios", "http://wall.example/en/v2h/wall?ak=A1&os=ios"},
        {"http://wall.example?ak=A1", "http://wall.example/en/?ak=A1"},
        {"http://wall.example", "http://wall.example/en/"},
        {"/v2h/wall", "/en/v2h/wall"},
        {"", ""}};
    for (const auto& [japanese, english] : cases) {
        EXPECT_EQ(HouseAdPages::inLanguage(japanese, Language::English), english) << japanese;
        EXPECT_EQ(HouseAdPages::inLanguage(japanese, Language::Japanese), japanese);
    }
}

// Records what the desktop ad stand-ins would put on screen; movies end when the test says so.
class RecordingPresenter : public DesktopAdPresenter {
  public:
    void showBanner(const std::string& network) override { shown.push_back("banner:" + network); }
    // Hiding is not recorded, so the list holds only what was opened.
    void hideBanner(const std::string&) override {}
    void showFullScreen(const std::string& network, const std::string& kind) override {
        // Kind first, then network, for example "interstitial:Nend" or "wall:MTBurn".
        shown.push_back(kind + ":" + network);
    }
    void playMovie(const std::string& network, std::function<void(bool)> done) override {
        shown.push_back("movie:" + network);
        // Keeping the callback is what keeps the movie running: the game hears nothing until
        // endMovie() calls it.
        movieEnd = std::move(done);
    }
    void endMovie(bool completed) {
        // The callback is taken out and the member cleared before the call, because ending a movie
        // can start another one. Clearing afterwards would wipe the callback of the new movie.
        auto done = std::move(movieEnd);
        movieEnd = nullptr;
        ASSERT_TRUE(done) << "no movie is playing";
        done(completed);
    }

    std::vector<std::string> shown;
    std::function<void(bool)> movieEnd;
};

class AdFlowTest : public MonetisationFixture {
  protected:
    lh_test::HeardPrompts prompts;  // the alerts the flow asks the tower for
    void SetUp() override {
        MonetisationFixture::SetUp();
        AdNetworks::install(makeDesktopAdNetworks(presenter));
        AdUtils::getInstance()->initAd();
        frame();  // AdColony's zones become available
        // Lets a test count the movie offers that are sent out as events.
        events.listen("showMovieAlert");
    }

    // Answers the request inside the call itself, so a test can check the result right after
    // load(). The document is captured by value because the getter stays installed after this
    // function returns.
    void load(const std::string& document) {
        AdManager::setHttpGet(
            [document](const std::string& url, std::function<void(int, std::string)> answer) {
                EXPECT_EQ(url, AppConfig::getJsonAdURL());
                answer(200, document);
            });
        AdManager::getInstance()->loadAdJson();
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(presenter.shown.begin(), presenter.shown.end(), what));
    }
    // The reward of one movie, from the sample configuration at the current tower height.
    static int movieReward() { return DataManager::getInstance()->getGiveTicketCountMovieAd(); }

    RecordingPresenter presenter;
};

TEST_F(AdFlowTest, AnOlderDocumentVersionTurnsInterstitialsAndWallsOffButNotBannersAndMovies) {
    // The app is at 1.2 and the first document at 1.1, so it counts as older. The second document
    // has 1.2, which shows that an equal version is enough.
    engine::SettingsStore::getInstance().setFloatForKey(DesktopNativeBackend::kAppVersionKey, 1.2f);
    load(R"({"app_ver": 1.1, "interstitial": {"nend": 1}, "wall": {"ravbits": 1},
             "Movie": {"unity": 1}, "Banner": {"adgene": 1}})");
    AdManager* ads = AdManager::getInstance();
    EXPECT_FALSE(ads->getIsAdVisible());
    ads->showInterstitial();
    ads->showWall();
    ads->showBannerAd();
    ads->showMovieAd();
    // An exact list: the interstitial and the wall had weights too, yet added nothing.
    EXPECT_THAT(presenter.shown, ElementsAre("banner:AdGeneration", "movie:UnityAds"));
    EXPECT_EQ(ads->getBannertType(), 1);

    load(R"({"app_ver": 1.2, "interstitial": {"nend": 1}})");
    EXPECT_TRUE(ads->getIsAdVisible());
    ads->showInterstitial();
    // Counts one entry, because the list still holds the banner and the movie from the first half.
    EXPECT_EQ(count("interstitial:Nend"), 1);
}

TEST_F(AdFlowTest, ARefusedOrFailedDocumentTurnsInterstitialsOffAndKeepsTheWeights) {
    load(R"({"app_ver": 9, "Banner": {"nend": 1}})");
    // Differs from the first document only in the type of the weight. It is refused as a whole:
    // visibility goes off although its version is high enough, and the weight stays 1.
    load(R"({"app_ver": 9, "Banner": {"nend": "1"}})");
    AdManager* ads = AdManager::getInstance();
    EXPECT_FALSE(ads->getIsAdVisible());
    EXPECT_EQ(ads->getWeight("Banner", "nend"), 1);
    EXPECT_TRUE(logContains("\"Banner\".\"nend\": expected a non-negative 32-bit integer"));

    // Turns visibility back on first, otherwise the check after the 404 would pass without proving
    // anything.
    load(R"({"app_ver": 9})");
    EXPECT_TRUE(ads->getIsAdVisible());
    AdManager::setHttpGet(
        [](const std::string&, std::function<void(int, std::string)> answer) { answer(404, ""); });
    ads->loadAdJson();
    EXPECT_FALSE(ads->getIsAdVisible());
}

TEST_F(AdFlowTest, InterstitialWeightsForTheMovieOnlyAlwaysOfferTheMovie) {
    load(R"({"app_ver": 9, "interstitial": {"ravbits": 0, "nend": 0, "movie": 5}})");
    int offers = 0;
    // The offer goes through this callback and not through the presenter, which is why the list of
    // shown ads stays empty.
    AdManager::getInstance()->setMovieOffer([&] { ++offers; });
    for (int i = 0; i < 50; ++i) AdManager::getInstance()->showInterstitial();
    // The callback refers to a local counter, so it is removed before the counter goes out of
    // scope.
    AdManager::getInstance()->setMovieOffer(nullptr);
    EXPECT_EQ(offers, 50);
    EXPECT_THAT(presenter.shown, IsEmpty());
}

TEST_F(AdFlowTest, BannerDrawsFollowTheWeightsAndTheBannerType) {
    load(R"({"app_ver": 9, "Banner": {"nend": 3, "adgene": 1}})");
    int nend = 0;
    for (int i = 0; i < 4000; ++i) {
        // Cleared before each draw so that the list can be compared with a single banner.
        presenter.shown.clear();
        AdManager::getInstance()->showBannerAd();
        const bool isNend = presenter.shown == std::vector<std::string>{"banner:Nend"};
        // The reported type must match the banner just shown: 0 for Nend, 1 for AdGeneration.
        EXPECT_EQ(AdManager::getInstance()->getBannertType(), isNend ? 0 : 1);
        nend += isNend;
    }
    // 3 out of 4 draws are expected. With 4000 draws the standard deviation is about 0.007, so the
    // 0.03 allowed is more than four of them.
    EXPECT_NEAR(nend / 4000.0, 0.75, 0.03);
}

TEST_F(AdFlowTest, WallsNeverOpenANetworkOfWeightZeroAndKeepTheGameOnReturn) {
    load(R"({"app_ver": 9, "wall": {"ravbits": 1, "applipromotion": 1, "mtburn": 0}})");
    // Two equal weights over 200 draws make it practically impossible for either to be missed.
    for (int i = 0; i < 200; ++i) AdManager::getInstance()->showWall();
    EXPECT_EQ(count("wall:MTBurn"), 0);
    // The weight called "ravbits" opens the wall that the presenter knows as "i-mobile".
    EXPECT_GT(count("wall:i-mobile"), 0);
    EXPECT_GT(count("wall:AppliPromotion"), 0);
    EXPECT_TRUE(DataManager::getInstance()->getOKForeGround());
}

TEST_F(AdFlowTest, DrawsWithNoWeightShowNothingAndSayWhy) {
    AdManager* ads = AdManager::getInstance();  // before any document: every weight is 0
    ads->showBannerAd();
    ads->showInterstitial();
    ads->showWall();
    ads->showMovieAd();
    EXPECT_THAT(presenter.shown, IsEmpty());
    EXPECT_EQ(events.count("showMovieAlert"), 0);
    // The flag that opening a wall sets must stay off when no wall was opened.
    EXPECT_FALSE(DataManager::getInstance()->getOKForeGround());
    EXPECT_TRUE(logContains("movie weights are all 0"));
}

TEST_F(AdFlowTest, AnAdColonyRewardPaysOnceAFifthOfASecondLater) {
    load(R"({"app_ver": 9, "Movie": {"adcolony": 1}})");
    const int before = tickets();
    // The zone draw may find a zone busy and fall back; ask until AdColony itself plays.
    for (int i = 0; i < 20 && count("movie:AdColony") == 0; ++i) {
        // Forgets a movie left running by a fallback network, so that endMovie() below ends the
        // AdColony one.
        presenter.movieEnd = nullptr;
        // Starting AdUtils afresh sets up the zones again, and the frame that follows makes them
        // available before the next request.
        AdUtils::destroyInstance();
        AdUtils::getInstance()->initAd();
        frame();
        AdManager::getInstance()->showMovieAd();
    }
    ASSERT_EQ(count("movie:AdColony"), 1);
    EXPECT_TRUE(AdUtils::getInstance()->isMoviePlaying());
    presenter.endMovie(true);
    EXPECT_FALSE(AdUtils::getInstance()->isMoviePlaying());
    // The reward is due after 0.2 s: nothing yet at 0.1 s, paid at 0.1 + 0.15 = 0.25 s.
    frame(0.1f);
    EXPECT_TRUE(prompts.alerts.empty());
    frame(0.15f);
    const int n = movieReward();
    ASSERT_GT(n, 0);
    EXPECT_THAT(prompts.alerts,
                ElementsAre("チケットを" + std::to_string(n) + "枚ゲット！！！"));
    EXPECT_EQ(tickets(), before + n);
    // Another second shows that the payment does not repeat.
    frame(1.0f);
    EXPECT_EQ(tickets(), before + n);
}

TEST_F(AdFlowTest, TheMovieRewardIsAnnouncedInTheLanguageInUse) {
    ASSERT_TRUE(Texts::use(Language::English));
    // The reward report is called directly, so no movie has to be played.
    AdUtils::getInstance()->onAdColonyV4VCReward(true, "", 1);
    frame(0.25f);
    // The alert has already been recorded as text, so the language can be set back before the
    // checks.
    Texts::use(Language::Japanese);
    const int n = movieReward();
    EXPECT_THAT(prompts.alerts,
                ElementsAre("You got " + std::to_string(n) + (n == 1 ? " ticket!" : " tickets!")));
}

TEST_F(AdFlowTest, AnAdColonyMovieClosedEarlyDrawsAgain) {
    load(R"({"app_ver": 9, "Movie": {"adcolony": 1}})");
    AdUtils* utils = AdUtils::getInstance();
    utils->onAdColonyAdStarted();
    // Leaves only what the early close itself brings up to be counted.
    presenter.shown.clear();
    utils->onAdColonyV4VCReward(false, "", 0);
    EXPECT_EQ(presenter.shown.size(), 1u);  // a new movie, from AdColony or its fallbacks
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(AdFlowTest, AnAppliPromotionMoviePaysOneTicketAtOnceAndTheRewardLater) {
    const int before = tickets();
    AdUtils* utils = AdUtils::getInstance();
    utils->showAppProMovieAd();
    EXPECT_TRUE(utils->isMoviePlaying());
    utils->showAppProMovieAd();  // while one is being prepared: nothing
    frame();                     // the trigger loads
    frame();                     // the movie starts on the next frame
    ASSERT_EQ(count("movie:AppliPromotion"), 1);
    presenter.endMovie(true);
    // One ticket comes as soon as the movie ends. The n reward tickets follow after the usual
    // delay, which makes before + 1 + n in total.
    EXPECT_EQ(tickets(), before + 1);
    EXPECT_FALSE(utils->isMoviePlaying());
    frame(0.25f);
    const int n = movieReward();
    EXPECT_EQ(tickets(), before + 1 + n);
    EXPECT_THAT(prompts.alerts,
                ElementsAre("チケットを" + std::to_string(n) + "枚ゲット！！！"));
}

TEST_F(AdFlowTest, TwoRewardsInsideAFifthOfASecondAreBothPaid) {
    const int before = tickets();
    AdUtils::getInstance()->delayShowAlert();
    // The second request comes at 0.1 s, while the first is still waiting. They fall due at about
    // 0.2 s and 0.3 s, and the clock ends at 0.4 s. The second must neither replace nor restart
    // the first, or one reward would be lost.
    frame(0.1f);
    AdUtils::getInstance()->delayShowAlert();
    frame(0.3f);
    EXPECT_EQ(tickets(), before + 2 * movieReward());
    EXPECT_EQ(prompts.alerts.size(), 2u);
}

TEST_F(AdFlowTest, AdColonyAvailabilityFollowsItsReports) {
    AdUtils* utils = AdUtils::getInstance();
    const std::string zone = AppConfig::getAdColonyZoneID(1);
    EXPECT_TRUE(utils->getAdColonyZones()[1].available);  // reported by the stand-in after configure
    utils->onAdColonyAdAvailabilityChange(false, zone, "");
    EXPECT_FALSE(utils->getAdColonyZones()[1].available);
    // A report for an unknown zone id must leave the known zones as they were: the second still
    // off, the first still on.
    utils->onAdColonyAdAvailabilityChange(true, "vz-unknown", "");
    EXPECT_FALSE(utils->getAdColonyZones()[1].available);
    EXPECT_TRUE(utils->getAdColonyZones()[0].available);
}

}  // namespace
