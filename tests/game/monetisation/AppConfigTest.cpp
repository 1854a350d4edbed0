/*
 * Checks how the game's settings are read from JSON text and handed out through static getters.
 * One test loads the shipped file through the resource roots, the others pass small JSON texts
 * straight to the parser. A value in a bad form is only logged, so the tests look at the log as
 * well as at the load's result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "game/services/AppConfig.h"
#include "testkit/GameTestFixture.h"

namespace {

class AppConfigTest : public lh_test::GameTestFixture {
  protected:
    void TearDown() override {
        AppConfig::reset();
        lh_test::GameTestFixture::TearDown();
    }
};

TEST_F(AppConfigTest, TheShippedFileHasEveryValueInItsForm) {
    engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR});
    ASSERT_TRUE(AppConfig::load());
    // A load can succeed with values missing, so only the log shows whether the shipped file is
    // complete.
    EXPECT_FALSE(logContains("AppConfig:")) << "a value is missing or malformed";
    EXPECT_STREQ(AppConfig::getJsonAdURL(), "http://127.0.0.1:8080/LanternHill/json/ad_manage_Android.json");
    EXPECT_STREQ(AppConfig::getJsonDownloadURL(),
                 "http://127.0.0.1:8080/LanternHill/json/dev_init_test.json");
    EXPECT_STREQ(AppConfig::getFullPkgName(), "jp.co.sorano.lanternhill.AppActivity");
    EXPECT_STREQ(AppConfig::getAppDLUrl(),
                 "https://play.google.com/store/apps/details?id=jp.co.sorano.lanternhill");
    EXPECT_STREQ(AppConfig::getMtbrnMediaID(), "");
}

TEST_F(AppConfigTest, StoreItemIdsCountFromOne) {
    ASSERT_TRUE(AppConfig::loadFromText(R"({"purchaseItemPrefix": "com.lanternhill.store."})"));
    // The index counts from 0 and the id from 1: index 6 gives "7", the last one, while 7 and -1
    // fall outside and give an empty string.
    const std::pair<int, const char*> cases[] = {
        {0, "com.lanternhill.store.1"}, {6, "com.lanternhill.store.7"}, {7, ""}, {-1, ""}};
    for (const auto& [i, id] : cases) EXPECT_STREQ(AppConfig::getPurchaseItem(i), id) << i;
    EXPECT_TRUE(logContains("com.lanternhill.store.7"));
}

TEST_F(AppConfigTest, BadValuesAreReportedAndMissingOnesReadAsEmpty) {
    ASSERT_TRUE(AppConfig::loadFromText(
        R"({"imobileSpotId": "12a", "nendBannerApiKey": 42, "contentServer": "ftp://x",
            "timeService": "http://127.0.0.1:8080"})"));
    EXPECT_TRUE(logContains("\"imobileSpotId\" does not have the expected form"));
    // The time service must be HTTPS, but for the desktop's own server on this machine.
    EXPECT_FALSE(logContains("\"timeService\" does not have the expected form"));
    EXPECT_TRUE(logContains("\"nendBannerApiKey\" is missing or not a string"));
    EXPECT_STREQ(AppConfig::getImobileSpotID(), "12a");  // kept: the network decides
    EXPECT_STREQ(AppConfig::getNendBannerApiKey(), "");
    EXPECT_STREQ(AppConfig::getAdColonyZoneID(3), "");
    // A root that is not an object fails the load itself. Without a prefix an item id is empty,
    // not a bare "1".
    EXPECT_FALSE(AppConfig::loadFromText("[1, 2]"));
    EXPECT_STREQ(AppConfig::getJsonAdURL(), "");
    EXPECT_STREQ(AppConfig::getPurchaseItem(0), "");
    ASSERT_TRUE(AppConfig::loadFromText(R"({"timeService": "http://time.example.com"})"));
    EXPECT_TRUE(logContains("\"timeService\" does not have the expected form"));
}

}  // namespace
