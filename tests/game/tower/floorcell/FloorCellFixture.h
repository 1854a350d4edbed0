/*
 * Gives floor cell tests a running game with no tower screen around it. SetUp loads the texts,
 * sprite sheets and configuration that a cell draws from, then starts a plain scene. A test calls
 * writeFloor to store a shop record and addCell to build a cell from that record, so the record
 * has to come first. After that it moves the game on with frames or tap and reads back the cell,
 * the record or the list of sounds. The engine and game singletons are shared by the whole
 * process, which is why TearDown empties them again.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/common/AudioManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "game/tower/ShopLayer.h"
#include "testkit/GameTestFixture.h"

namespace floorcell_test {

// A fresh game (tutorial not started) on the shipped configuration document, the launch's search paths and
// sprite sheets, and a bare running scene to put floor cells in. The sales clock ticks as the director is
// stepped.
class FloorCellTest : public lh_test::GameTestFixture {
  protected:
    // The order matters: the roots and search paths come before the texts and sheets that are
    // loaded by relative path, and the configuration is parsed before a test can write a floor.
    void SetUp() override {
        GameTestFixture::SetUp();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoots({LH_GENERATED_ASSETS_DIR, LH_SOURCE_ASSETS_DIR});
        files.setSearchPaths({"artwork", "fonts", "sound", "StoryJson", writableDir()});
        ASSERT_TRUE(Texts::use(Language::Japanese));
        auto& frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                                  "artwork/zoomBG.plist", "artwork/storeItem.plist"}) {
            // A missing sheet ends SetUp here, and the test framework then skips the test body, so
            // no cell is drawn with frames missing.
            ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
        }
        // Starts each test with no sounds recorded, since effectsPlayed reports what has gathered
        // in the audio manager.
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
        ASSERT_TRUE(dm().perseJsonData(readConfig()));
        dm().setIsSE(true);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->step(1.0f / 60);
    }
    void TearDown() override {
        // The member would otherwise hold the scene and its cells until the fixture is destroyed,
        // which is after the caches below have been emptied.
        scene = nullptr;
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        GameTestFixture::TearDown();
    }

    static std::string readConfig() {
        std::ifstream in(std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    DataManager& dm() { return *DataManager::getInstance(); }
    engine::Director* director() { return engine::Director::getInstance(); }
    engine::EventDispatcher& dispatcher() { return *director()->getEventDispatcher(); }
    int64_t now() { return engine::clock().now(); }
    // Tickets are free while the tutorial runs; most cases want the game after it.
    void finishTutorial() { dm().setTutorialType(TutorialEnd); }
    // Sets an exact balance out of two relative changes: the present balance is taken off, then
    // count is added. From 10 tickets, setTickets(3) takes 10 and gives 3.
    void setTickets(int count) {
        dm().setTicketReduceTicket(dm().getNowTicket());
        dm().setTicketPlusTicket(count);
    }

    // Stores a record whose current stage starts at this moment, so a countdown built from it
    // begins at its full length. Only the start time that belongs to the state is filled in. The
    // record is also returned, so that a test can compare it later with what is stored.
    Shop writeFloor(int floor, ShopType type, ShopState state, int level = 0,
                    StockingType line = StockingTypeNone) {
        Shop s;
        s.floor = floor;
        s.type = type;
        s.state = state;
        s.level = level;
        s.stockingType = line;
        const auto t = static_cast<int32_t>(now());
        if (state == Building) s.buildStartTime = t;
        if (state == Ordering || state == OrderArrived) s.orderStartTime = t;
        if (state == Selling) s.salesStartTime = t;
        if (state == LevelingUp) s.levelUpStartTime = t;
        EXPECT_TRUE(dm().writeShop(s));
        return s;
    }

    // The cell draws whatever record the floor has at this moment. The scene keeps the cell alive
    // after the local reference ends, so the returned pointer holds until the cell leaves the
    // scene.
    ShopLayer* addCell(int floor, engine::Vec2 at = {13, 0}) {
        engine::RefPtr<ShopLayer> cell = ShopLayer::createShopLayer(dm().getBuildShops(floor));
        EXPECT_TRUE(cell);
        cell->setPosition(at);
        scene->addChild(cell);
        return cell.get();
    }

    // One step is a sixtieth of a second: 12 frames are 0.2 s and 62 are just over one second.
    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->step(1.0f / 60);
    }

    // The touch goes through the dispatcher at the node's centre in world coordinates, as a
    // finger's would, instead of calling the node's handler. Both halves use the same touch id and
    // point, which makes them one tap without a drag.
    void tap(engine::Node* node) {
        ASSERT_TRUE(node);
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        dispatcher().dispatchTouchBegan(1, at);
        dispatcher().dispatchTouchEnded(1, at);
    }

    // The sound effects started so far, in the order they started.
    std::vector<AudioManager::SeType> effectsPlayed() {
        // The cast is to a reference, so it throws if the engine runs on another kind of backend.
        auto& backend =
            dynamic_cast<engine::VirtualAudioBackend&>(engine::AudioEngine::getInstance().backend());
        std::vector<AudioManager::SeType> out;
        for (int id : AudioManager::getInstance()->getSeAudioIds()) {
            const auto* track = backend.find(id);
            if (!track) continue;
            // Tries each effect from Button to ClappingShort, so one outside that range would not
            // be reported.
            for (int se = AudioManager::Button; se <= AudioManager::ClappingShort; ++se) {
                const std::string path = AudioManager::getSePath(static_cast<AudioManager::SeType>(se));
                // Only the end of the track's path is compared, so a folder in front of it makes
                // no difference. The length test comes first because the subtraction is unsigned
                // and would wrap for a shorter path.
                if (track->path.size() >= path.size() &&
                    track->path.compare(track->path.size() - path.size(), path.size(), path) == 0) {
                    out.push_back(static_cast<AudioManager::SeType>(se));
                }
            }
        }
        return out;
    }

    engine::RefPtr<engine::Scene> scene;
};

}  // namespace floorcell_test
