#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lh_test {

// The tower with the test configuration, the tutorial finished and a headless renderer (for taps by node
// name and screenshots), for the screens it opens over itself.
class TowerPagesFixture : public TowerTestBase {
  protected:
    void SetUp() override {
        TowerTestBase::SetUp();
        driver = std::make_unique<ScenarioDriver>();
        applyConfig();
        finishTutorial();
        // Today's stamp card has been collected: a restart shows the tower, not the card.
        dm().setLoginBonusTimeNowTime();
    }
    void TearDown() override {
        scene_ = nullptr;
        driver.reset();
        TowerTestBase::TearDown();
    }

    // A tap that ends on one of the main scene's buttons (the ad panel's, which is not on screen here),
    // through a button of the test's own; returns once its push animation is over.
    void press(void (MainScene::*callback)(engine::Ref*, engine::ui::Widget::TouchEventType)) {
        auto button = engine::ui::Button::create();
        engine::ui::Button* raw = button.get();
        raw->setTouchEnabled(true);
        scene_->addChild(std::move(button));
        (scene_->*callback)(raw, engine::ui::Widget::TouchEventType::ENDED);
        seconds(0.2f);
    }

    // The front-most child of the main scene of that kind.
    template <class T>
    T* screen() const {
        const auto& children = scene_->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* found = dynamic_cast<T*>(it->get())) return found;
        return nullptr;
    }

    bool tap(const char* path) {
        const bool found = driver->tap(path);
        EXPECT_TRUE(found) << "no visible " << path;
        return found;
    }
    std::string textOf(const char* path) const {
        engine::Node* node = driver->find(path);
        return node ? node_query::textOf(*node) : std::string();
    }

    // What the game sent to analytics: "screen:Name" and "category/action/label".
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const std::string& line : readLines("analytics.jsonl")) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            const std::string op = d["op"].GetString();
            if (op == "screen") out.push_back(std::string("screen:") + d["name"].GetString());
            if (op == "event")
                out.push_back(std::string(d["category"].GetString()) + "/" + d["action"].GetString() + "/" +
                              d["label"].GetString());
        }
        return out;
    }

    std::unique_ptr<ScenarioDriver> driver;
};

}  // namespace lh_test
