/*
 * Runs the game's main scene for tests, with no real time passing: it prepares assets, sound and
 * state, steps the director in frames of a sixtieth of a second, and turns cell numbers and world
 * points into touches. startMainScene fills scene_, which the table, tutorial and alert helpers
 * read, so it has to come before them. What an action sets off shows once frames have been
 * stepped, so tests call frames or seconds between acting and checking.
 */
#include "tests/game/tower/TowerTestBase.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/dialogs/AlertLayer.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/text/Texts.h"
#include "game/tower/CraneLayer.h"
#include "testkit/TestConfig.h"

namespace lh_test {

void TowerTestBase::SetUp() {
    GameTestFixture::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoots({LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
    files.setSearchPaths({"artwork", "fonts", "sound", "StoryJson", writableDir()});
    // Every test starts in the game's own language; one that reads English switches on its own.
    ASSERT_TRUE(Texts::use(Language::Japanese));
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"GUIIcon", "floorshop", "lvupBG", "zoomBG", "storeItem"}) {
        const std::string plist = std::string("artwork/") + sheet + ".plist";
        // The frame cache can still hold a sheet from an earlier test, so only missing ones are
        // loaded.
        if (!frames.isSpriteFramesWithFileLoaded(plist)) frames.addSpriteFramesWithFile(plist);
    }
    AudioManager::resetInstance();
    engine::AudioEngine::getInstance().reset();
}

// The scene pointer is dropped before the director that runs the scene is reset, so it never
// dangles, and the base teardown comes last.
void TowerTestBase::TearDown() {
    scene_ = nullptr;
    engine::Director::resetInstance();
    AudioManager::resetInstance();
    engine::AudioEngine::getInstance().reset();
    GameTestFixture::TearDown();
}

void TowerTestBase::applyConfig() {
    ASSERT_TRUE(dm().perseJsonData(testConfigJson()));
}

// Adds floors one by one until the count is reached and leaves a taller tower alone. From the
// three floors of the test configuration, growTo(9) adds six.
void TowerTestBase::growTo(int floors) {
    while (dm().getNowBuildingMaxRank() < floors) dm().addFloor(true);
}

Shop TowerTestBase::writeFloor(int floor, ShopType type, ShopState state) {
    Shop s;
    s.floor = floor;
    s.type = type;
    s.state = state;
    // Only the states that deal with goods get a stocking type; a shop in another state keeps the
    // default.
    if (state == Ordering || state == OrderArrived || state == Selling) s.stockingType = Stocking1;
    // Waits that started just now stay pending for the length of any test.
    const auto now = static_cast<int32_t>(engine::clock().now());
    s.buildStartTime = now;
    s.levelUpStartTime = now;
    // The order is dated an hour back, unlike the building and the level-up, which start now.
    s.orderStartTime = now - 3600;
    EXPECT_TRUE(dm().writeShop(s));
    return s;
}

MainScene* TowerTestBase::startMainScene() {
    auto scene = MainScene::createScene();
    EXPECT_TRUE(scene);
    // The main scene is the first child of the scene that createScene returns. scene_ only points
    // to it and does not keep it alive.
    scene_ = scene->getChildren().empty() ? nullptr : dynamic_cast<MainScene*>(scene->getChildren()[0].get());
    EXPECT_NE(scene_, nullptr);
    director().runWithScene(scene);
    seconds(0.25f);
    return scene_;
}

void TowerTestBase::betweenLessons() {
    if (UnderTutorialLayer* overlay = scene_->getTutorialLayer()) overlay->setVisible(false);
}

void TowerTestBase::frames(int count) {
    for (int i = 0; i < count; ++i) director().step(1.0f / 60.0f);
}

void TowerTestBase::seconds(float s) {
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 0.3 seconds are 18 frames even if the multiplication gives 17.999.
    frames(static_cast<int>(s * 60.0f + 0.5f));
}

void TowerTestBase::tapCell(long index) {
    engine::TableView* t = table();
    const engine::Rect r = t->rectForIndex(index);
    const float viewHeight = t->getContentSize().height;
    // The offset that puts the cell's middle at the view's middle. In a view 800 high, a cell
    // centred at 1000 needs -600. One centred at 100 would need +300, which the clamp below turns
    // into 0, the end of the scroll range.
    const float wanted = -(r.getMidY() - viewHeight / 2);
    t->setContentOffset({0, std::clamp(wanted, t->minContainerOffset().y, 0.0f)}, false);
    frames(1);
    // The point is converted from the container after scrolling, so it is right even where the
    // clamp kept the cell away from the middle.
    tapAt(t->getInnerContainer()->convertToWorldSpace({r.getMinX() + 60, r.getMidY()}));
}

// The roof is the last cell, and the lowest offset brings it into view. A frame has to pass before
// the cell is asked for, and null comes back if the cell is absent, is empty or has something else
// as its first child.
CraneLayer* TowerTestBase::roofInView() {
    engine::TableView* t = table();
    t->setContentOffset(t->minContainerOffset(), false);
    frames(1);
    engine::TableViewCell* cell = t->cellAtIndex(t->numberOfCells() - 1);
    if (!cell || cell->getChildren().empty()) return nullptr;
    return dynamic_cast<CraneLayer*>(cell->getChildren().front().get());
}

void TowerTestBase::pressRoofSignboard() {
    CraneLayer* crane = roofInView();
    ASSERT_NE(crane, nullptr);
    // Calls the button's handler directly, so no touch has to find the signboard.
    crane->signboardButtonCallBack();
}

void TowerTestBase::tapAt(const engine::Vec2& world) {
    engine::EventDispatcher* d = director().getEventDispatcher();
    d->dispatchTouchBegan(1, world);
    d->dispatchTouchEnded(1, world);
    frames(1);
}

// Children are walked from the front, and the first alert met decides: if it has no text widget
// the result is empty, even with another alert behind it.
std::string TowerTestBase::alertText() const {
    const auto& children = scene_->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!dynamic_cast<AlertLayer*>(it->get())) continue;
        auto* text = engine::Node::seekByName(it->get(), "txt_alert");
        auto* widget = dynamic_cast<engine::ui::Text*>(text);
        return widget ? widget->getString() : std::string();
    }
    return {};
}

int TowerTestBase::alertCount() const {
    int n = 0;
    for (const auto& child : scene_->getChildren()) n += dynamic_cast<AlertLayer*>(child.get()) != nullptr;
    return n;
}

std::vector<std::string> TowerTestBase::playedSounds() const {
    std::vector<std::string> paths;
    // The cast is to a reference, so with another audio backend it throws std::bad_cast instead of
    // giving an empty list.
    auto& backend = dynamic_cast<engine::VirtualAudioBackend&>(engine::AudioEngine::getInstance().backend());
    for (const auto& track : backend.tracks()) paths.push_back(track.path);
    return paths;
}

}  // namespace lh_test
