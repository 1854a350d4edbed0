// The desktop ad stand-ins over the real tower: the banner strip, the interstitial and the wall with
// their close control, and the rewarded movie closed early and watched to its end. The pictures land
// in <build>/scenario-shots/ads/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "game/monetisation/AdManager.h"
#include "game/state/DataManager.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "ads";

class AdsOnScreenTest : public lh_test::BootedGameFixture {
  protected:
    void SetUp() override {
        BootedGameFixture::SetUp();
        buildTower(3);
        // Each slot has one network, so every request shows the same stand-in.
        writeServerFile("LanternHill/json/ad_manage_Android.json",
                        R"({"app_ver": 99, "interstitial": {"nend": 1}, "wall": {"ravbits": 1},
                            "Movie": {"adcolony": 1}, "Banner": {"adgene": 1}})");
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(1);
    }
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
    static void useMovieNetwork(const char* network) {
        ASSERT_TRUE(AdManager::getInstance()->saveAdStatus(std::string(R"({"app_ver": 99, "Movie": {")") +
                                                           network + R"(": 1}, "Banner": {"adgene": 1}})"));
    }
    std::string alertText() const {
        auto* text = driver->find<engine::ui::Text>("txt_alert");
        return text ? text->getString() : "";
    }
};

TEST_F(AdsOnScreenTest, BannerInterstitialAndWallCloseWithTheirControl) {
    ASSERT_NE(driver->find("DesktopAdBanner"), nullptr);
    EXPECT_TRUE(session->adPresenter().isBannerShown());
    shoot("banner.png");

    for (const char* kind : {"interstitial", "wall"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "wall")
            AdManager::getInstance()->showWall();
        else
            AdManager::getInstance()->showInterstitial();
        driver->stepFrames(1);
        ASSERT_NE(driver->find("DesktopAdFullScreen"), nullptr);
        shoot(std::string(kind) + ".png");
        // The page takes every touch: a tap on the tower below reaches nothing.
        driver->tapAt({320, 400});
        EXPECT_NE(driver->find("DesktopAdFullScreen"), nullptr);
        ASSERT_TRUE(driver->tap("DesktopAdFullScreen/Button_adClose"));
        driver->stepFrames(1);
        EXPECT_EQ(driver->find("DesktopAdFullScreen"), nullptr);
        EXPECT_FALSE(session->adPresenter().isFullScreenShown());
    }
    EXPECT_NE(driver->find("DesktopAdBanner"), nullptr);

    // The back key closes the interstitial as its close control does, and nothing below hears it.
    AdManager::getInstance()->showInterstitial();
    driver->stepFrames(1);
    ASSERT_NE(driver->find("DesktopAdFullScreen"), nullptr);
    driver->backKey();
    driver->stepFrames(1);
    EXPECT_EQ(driver->find("DesktopAdFullScreen"), nullptr);
    EXPECT_EQ(driver->find("Layer_alert"), nullptr);
}

TEST_F(AdsOnScreenTest, TheStandInsShowTheGamesOwnHouseAdsAndNameNoNetwork) {
    const std::string tree = driver->dumpTree();
    for (const char* network : {"adgene", "AdGeneration", "nend", "Nend", "imobile", "ravbits", "adcolony"})
        EXPECT_EQ(tree.find(network), std::string::npos) << network;
    EXPECT_NE(tree.find("チケットパック販売中"), std::string::npos);
}

TEST_F(AdsOnScreenTest, AMovieClosedEarlyPaysNothingAndAWatchedOnePaysTheConfiguredTickets) {
    DataManager* data = DataManager::getInstance();
    const int reward = data->getGiveTicketCountMovieAd();
    ASSERT_GT(reward, 0);
    const int before = data->getNowTicket();
    DesktopAdPresenter& ads = session->adPresenter();

    // Closed early by its button or by the back key, which goes no further than the movie.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        AdManager::getInstance()->showMovieAd();
        driver->stepSeconds(3);
        ASSERT_TRUE(ads.isMoviePlaying());
        EXPECT_EQ(ads.movieSecondsLeft(), DesktopAdPresenter::kDefaultMovieSeconds - 3);
        EXPECT_EQ(driver->find<engine::Label>("DesktopAdMovie/txt_movieCountdown")->getString(),
                  "あと " + std::to_string(DesktopAdPresenter::kDefaultMovieSeconds - 3) + " 秒");
        if (!byBackKey) shoot("movie.png");
        if (byBackKey)
            driver->backKey();
        else
            ASSERT_TRUE(driver->tap("DesktopAdMovie/Button_movieClose"));
        driver->stepSeconds(1);
        EXPECT_FALSE(ads.isMoviePlaying());  // and no second movie drawn in its place
        EXPECT_EQ(driver->find("DesktopAdMovie"), nullptr);
        EXPECT_EQ(data->getNowTicket(), before);
        EXPECT_EQ(alertText(), "");
    }

    // Watched to the end: the reward a fifth of a second later, with its message. AppliPromotion
    // also pays one ticket of its own at the conversion.
    const std::pair<const char*, int> networks[] = {
        {"adcolony", reward}, {"unity", reward}, {"applipromotion", reward + 1}};
    for (const auto& [network, paid] : networks) {
        SCOPED_TRACE(network);
        useMovieNetwork(network);
        const int start = data->getNowTicket();
        AdManager::getInstance()->showMovieAd();
        driver->stepFrames(2);
        ASSERT_TRUE(ads.isMoviePlaying());
        driver->stepSeconds(DesktopAdPresenter::kDefaultMovieSeconds);
        EXPECT_FALSE(ads.isMoviePlaying());
        driver->stepSeconds(0.3);
        EXPECT_EQ(data->getNowTicket(), start + paid);
        EXPECT_EQ(alertText(), "チケットを" + std::to_string(reward) + "枚ゲット！！！");
        if (std::string(network) == "adcolony") shoot("movie_reward.png");
        ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
        driver->stepSeconds(0.5);
    }
}

}  // namespace
