#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"
#include "testkit/TestConfig.h"

namespace lh_test {

// The core-loop screens on a bare scene, headless, with the test configuration applied (three empty
// floors, 1500 coins, 5 tickets, shop type t costs 100·t) and the tutorial marked finished.
class LoopFixture : public GameTestFixture {
  protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        driver = std::make_unique<ScenarioDriver>();
        rapidjson::Document config = testConfigDocument();
        adjustConfig(config);
        ASSERT_TRUE(dm().perseJsonData(toJson(config)));
        // The stage only moves forward: tests of a tutorial rule start from their own stage.
        dm().setTutorialType(initialStage());
        scene = engine::Scene::create();
        driver->runScene(scene);
    }
    void TearDown() override {
        keepAlive.clear();
        scene = nullptr;
        driver.reset();
        GameTestFixture::TearDown();
    }
    virtual void adjustConfig(rapidjson::Document&) {}
    virtual TutorialType initialStage() { return TutorialEnd; }

    DataManager& dm() { return *DataManager::getInstance(); }

    // Opens a screen the way the main scene does (below the header, above the banner strip). The test
    // keeps it alive so that it can still look at a screen that has closed.
    template <class T>
    T* open(engine::RefPtr<T> screen) {
        T* raw = screen.get();
        if (!raw) return nullptr;
        keepAlive.emplace_back(raw);
        raw->setPosition(0, 100);
        scene->addChild(std::move(screen), 5);
        driver->stepFrames(1);
        return raw;
    }

    Shop writeFloor(int floor, ShopType type, ShopState state, int level = 0,
                    StockingType line = StockingTypeNone, int64_t orderStart = 0, int64_t salesStart = 0) {
        Shop s;
        s.floor = floor;
        s.type = type;
        s.state = state;
        s.level = level;
        s.stockingType = line;
        s.orderStartTime = static_cast<int32_t>(orderStart);
        s.salesStartTime = static_cast<int32_t>(salesStart);
        EXPECT_TRUE(dm().writeShop(s));
        return s;
    }

    int64_t now() const { return engine::clock().now(); }
    bool onStage(engine::Node* node) const { return node && node->getParent() && node->isRunning(); }
    void tapNode(engine::Node* node) { driver->tapAt(node_query::worldCentre(*node)); }
    // The message of the front-most alert, empty when none is open.
    std::string alertText() const {
        engine::Node* text = driver->find("baseNode/txt_alert");
        return text ? node_query::textOf(*text) : std::string();
    }
    // Screenshots for looking at the screens by eye (build/<dir>/loop-shots/).
    void shot(const std::string& name) {
#ifdef LH_LOOP_SHOTS_DIR
        EXPECT_TRUE(driver->saveScreenshot(std::string(LH_LOOP_SHOTS_DIR) + "/" + name + ".png"));
#else
        (void)name;
#endif
    }
    void answerAlert(bool ok) {
        ASSERT_TRUE(driver->tap(ok ? "baseNode/Button_ok" : "baseNode/Button_cancel"));
        driver->stepSeconds(0.5);
    }

    std::unique_ptr<ScenarioDriver> driver;
    engine::RefPtr<engine::Scene> scene;
    std::vector<engine::RefPtr<engine::Node>> keepAlive;
};

}  // namespace lh_test
