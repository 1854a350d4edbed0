#pragma once

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/TableView.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "testkit/GameTestFixture.h"

class CraneLayer;

namespace lh_test {

// A game with the real assets and the test configuration, run headless on the virtual clock.
class TowerTestBase : public GameTestFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    DataManager& dm() { return *DataManager::getInstance(); }
    engine::Director& director() { return *engine::Director::getInstance(); }

    // Applies the test configuration (three empty floors, 1500 coins, sales clock running).
    void applyConfig();
    // Grows the tower to `floors` storeys (new floors are empty).
    void growTo(int floors);
    Shop writeFloor(int floor, ShopType type, ShopState state);
    void finishTutorial() { dm().setTutorialType(TutorialEnd); }

    // Runs the main scene and lets its first reload happen.
    MainScene* startMainScene();
    // Hides the tutorial's bubble, as between two lessons, so that taps reach the tower.
    void betweenLessons();
    void frames(int count);
    void seconds(float s);

    engine::TableView* table() { return scene_->getTowerTable(); }
    // Scrolls cell `index` into the middle of the view and taps it through the real dispatcher.
    void tapCell(long index);
    void tapAt(const engine::Vec2& world);
    // Scrolls the roof into view; null when it is not there.
    CraneLayer* roofInView();
    // Scrolls the roof into view and presses its signboard (the main scene is asked for a floor).
    void pressRoofSignboard();
    // The message of the front-most alert on the main scene, empty when there is none.
    std::string alertText() const;
    int alertCount() const;
    // Paths of the sound effects started so far.
    std::vector<std::string> playedSounds() const;
    // From now on, the floors whose shop the state opened (as the cells hear it) go to `opened`.
    void recordOpenings() {
        opened.clear();
        openings = dm().changes().on<change::ShopOpened>(
            [this](const change::ShopOpened& c) { opened.push_back(std::to_string(c.floor)); });
    }

    MainScene* scene_ = nullptr;
    std::vector<std::string> opened;
    ChangeFeed::Subscription openings;
};

}  // namespace lh_test
