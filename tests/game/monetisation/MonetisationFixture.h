/*
 * Prepares a game for the advert, purchase and sharing tests and clears their shared static state
 * before and after each one. The resource roots are set before the settings load, and the sample
 * server configuration is then read directly from the source assets and given to the data manager.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/AdUtils.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/AppConfig.h"
#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"

// A fresh game with the shipped settings file and the sample game configuration applied, and the
// monetisation singletons reset around every test.
class MonetisationFixture : public lh_test::GameTestFixture {
  protected:
    void SetUp() override {
        lh_test::GameTestFixture::SetUp();
        resetMonetisation();
        engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR});
        AppConfig::load();
        std::ifstream in(std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(DataManager::getInstance()->perseJsonData(text.str()));
    }
    void TearDown() override {
        resetMonetisation();
        AppConfig::reset();
        lh_test::GameTestFixture::TearDown();
    }

    // Passing null or an empty set drops whatever a test installed. A derived fixture must
    // therefore install its own platform or factory after the base SetUp, or it is lost here.
    static void resetMonetisation() {
        AdUtils::destroyInstance();
        AdManager::destroyInstance();
        AdManager::setHttpGet(nullptr);
        AdNetworks::install({});
        ConsumableItemManager::destroyInstance();
        ConsumableItemManager::setPlatformFactory(nullptr);
        ShareUtils::setPlatform(nullptr);
    }

    static void frame(float dt = 0.0f) { engine::Director::getInstance()->step(dt); }
    static int tickets() { return DataManager::getInstance()->getNowTicket(); }
};
