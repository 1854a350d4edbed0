#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/common/AudioManager.h"
#include "game/common/SceneRouter.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdNetworks.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "testkit/GameTestFixture.h"

namespace lh_test {

// The story screens with the real layouts, art and scripts, drawn headless on the virtual clock. The
// main scene is a named stand-in (its maker counts how often it is asked for), and the banner is a
// recorder, so the tests see where a story ends and whether the banner came back.
class StoryTestBase : public GameTestFixture {
  protected:
    struct BannerRecorder : AdGenerationBanner {
        int* shown;
        explicit BannerRecorder(int* counter) : shown(counter) {}
        void init(const std::string&, const std::string&, const std::string&, const std::string&) override {}
        void show() override { ++*shown; }
        void hide() override {}
    };

    void SetUp() override {
        GameTestFixture::SetUp();
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
        AdManager::destroyInstance();
        AdNetworks networks;
        networks.adGeneration = std::make_unique<BannerRecorder>(&bannersShown);
        AdNetworks::install(std::move(networks));
        ASSERT_TRUE(AdManager::getInstance()->saveAdStatus(R"({"app_ver": 99, "Banner": {"adgene": 1}})"));
        driver = std::make_unique<ScenarioDriver>();
        // The words in the game's own language unless a test asks for another.
        ASSERT_TRUE(Texts::use(Language::Japanese));
        DataManager::getInstance()->setIsBGM(true);
        DataManager::getInstance()->setIsSE(true);
        SceneRouter::setMainSceneMaker([this] {
            ++mainScenesMade;
            auto scene = engine::Scene::create();
            scene->setName("mainStandIn");
            return scene;
        });
    }
    void TearDown() override {
        Texts::use(Language::Japanese);
        SceneRouter::setMainSceneMaker(nullptr);
        driver.reset();
        AdManager::destroyInstance();
        AdNetworks::install({});
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
        GameTestFixture::TearDown();
    }

    DataManager& dm() { return *DataManager::getInstance(); }
    engine::Director& director() { return *engine::Director::getInstance(); }
    void seconds(double s) { driver->stepSeconds(s); }
    void tapScreen() { driver->tapAt({320, 700}); }
    bool runningMainStandIn() const {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getName() == "mainStandIn";
    }
    // A plain scene to push a replay on, as the tower would be.
    engine::Scene* runBase() {
        auto base = engine::Scene::create();
        base->setName("base");
        driver->runScene(base);
        return base.get();
    }
    // The visible texts under `root` a player reading English could not read, but for `allowed`.
    static std::vector<std::string> japaneseShown(engine::Node* root,
                                                  const std::vector<std::string>& allowed = {}) {
        std::vector<std::string> shown;
        node_query::visitInDrawingOrder(root, [&](engine::Node* node) {
            const std::string text = node_query::textOf(*node);
            if (holdsJapaneseCharacters(text) &&
                std::find(allowed.begin(), allowed.end(), text) == allowed.end())
                shown.push_back(node->getName() + ": " + text);
        });
        return shown;
    }
    std::vector<std::string> playedSounds() const {
        auto& backend =
            dynamic_cast<engine::VirtualAudioBackend&>(engine::AudioEngine::getInstance().backend());
        std::vector<std::string> paths;
        for (const auto& track : backend.tracks()) paths.push_back(track.path);
        return paths;
    }

    std::unique_ptr<ScenarioDriver> driver;
    int mainScenesMade = 0;
    int bannersShown = 0;
};

}  // namespace lh_test
