/*
 * Builds a complete game world on a headless 640x1136 screen, steps and draws it a frame at a
 * time, and takes it down again. The constructor first replaces the process-wide clock, random
 * seed and singletons, then writes one shop per floor through DataManager, and only then creates
 * the scene that shows them. Because that state is global, two worlds must not be alive at once.
 * Scrolling and saving a picture act on the scene and renderer left by the last frame.
 */
#include "benchmarks/tower/TowerWorld.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/TableView.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "platform/desktop/native/DesktopNativeBackend.h"
#include "testkit/TestConfig.h"

using namespace engine;

namespace {

// Floor k shows every state in turn, across all ten shop types and three levels.
Shop floorFor(int floor, int32_t now) {
    // Indexed by (floor - 1) % 10, so the pattern repeats every ten floors. Floor 14 takes index
    // 3: Selling, shop type 4, level (14 / 10) % 3 = 1. Floor 30 takes index 9: Empty, with no
    // type and level 0.
    static constexpr ShopState kStates[] = {Selling, Open,    Building,     Selling,    Ordering,
                                            Built,   Selling, OrderArrived, LevelingUp, Empty};
    Shop s;
    s.floor = floor;
    s.state = kStates[(floor - 1) % 10];
    s.type = s.state == Empty ? ShopTypeNone : static_cast<ShopType>((floor - 1) % 10 + 1);
    s.level = s.state == Empty ? 0 : (floor / 10) % 3;
    s.stockingType =
        (s.state == Selling || s.state == Ordering || s.state == OrderArrived) ? Stocking1 : StockingTypeNone;
    s.buildStartTime = now;
    s.levelUpStartTime = now;
    s.orderStartTime = s.state == OrderArrived ? now - 3600 : now;
    s.salesStartTime = now;
    return s;
}

}  // namespace

namespace {

std::string freshFolder() {
    // mkdtemp overwrites the X's in place, hence the mutable string. On failure the result is
    // empty, which the destructor checks before removing anything.
    std::string pattern = (std::filesystem::temp_directory_path() / "lh-tower-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

}  // namespace

TowerWorld::TowerWorld(int floors) : TowerWorld(floors, {}, 1'715'310'000.0) {}

TowerWorld::TowerWorld(int floors, const std::string& keep, double startTime) {
    keep_ = !keep.empty();
    if (keep_) {
        std::error_code ignored;
        std::filesystem::create_directories(keep, ignored);
        dir_ = keep.back() == '/' ? keep : keep + "/";
    } else {
        dir_ = freshFolder();
    }
    setLogToStderr(false);
    setClock(std::make_unique<VirtualClock>(startTime, 9 * 3600));
    engine::random().seed(7);
    // Drops what an earlier world left behind, before the new paths are set, so that the instances
    // created below start on this folder.
    Director::resetInstance();
    DataManager::destroyInstance();
    SettingsStore::resetInstance();
    auto& files = FileUtils::getInstance();
    files.setWritablePath(dir_);
    SettingsStore::setDatabasePath(dir_ + "settings.sqlite");
    files.setResourceRoots({LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
    files.setSearchPaths({"artwork", "fonts", "sound", "StoryJson", dir_});
    NativeManager::getInstance()->setBackend(std::make_unique<DesktopNativeBackend>());
    for (const char* sheet : {"GUIIcon", "floorshop", "lvupBG", "zoomBG", "storeItem"}) {
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(std::string("artwork/") + sheet + ".plist");
    }

    video_ = sdl::HeadlessVideo::create(640, 1136);
    renderer_ = std::make_unique<Renderer>(video_->renderer());
    renderer_->makeCurrent();

    DataManager* dm = DataManager::getInstance();
    dm->perseJsonData(lh_test::testConfigJson());
    dm->setTutorialType(TutorialEnd);
    dm->setMoneyInHandPlusMoney(1234567);
    while (dm->getNowBuildingMaxRank() < floors) dm->addFloor(true);
    const auto now = static_cast<int32_t>(engine::clock().now());
    for (int floor = 1; floor <= floors; ++floor) dm->writeShop(floorFor(floor, now));
    // The backgrounds' celebrations have been seen: the pictures show at once.
    for (int level = 2; level <= 3; ++level)
        SettingsStore::getInstance().setBoolForKey("changeBg" + std::to_string(level), true);

    auto scene = MainScene::createScene();
    // A plain pointer that owns nothing: it is valid only while the director keeps the scene
    // running.
    scene_ = dynamic_cast<MainScene*>(scene->getChildren().front().get());
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 20; ++i) frame();
}

TowerWorld::~TowerWorld() {
    // The scene goes first, while the renderer it was drawn with still exists; the renderer in
    // turn goes before the video it was built on.
    Director::resetInstance();
    DataManager::destroyInstance();
    NativeManager::destroyInstance();
    SettingsStore::resetInstance();
    renderer_.reset();
    video_.reset();
    std::error_code ignored;
    if (!dir_.empty() && !keep_) std::filesystem::remove_all(dir_, ignored);
}

void TowerWorld::frame(float dt) {
    Director* director = Director::getInstance();
    director->step(dt);
    renderer_->clear({0, 0, 0, 255});
    director->drawScene(*renderer_);
    // SDL may batch draw commands; flushing runs them now, so their cost falls within this frame.
    SDL_RenderFlush(renderer_->sdl());
}

void TowerWorld::scrollTo(float fraction) {
    TableView* table = scene_->getTowerTable();
    // Fraction 0 gives offset 0 and fraction 1 the minimum offset: with a minimum of -2000, 0.5
    // gives -1000. Values outside 0 to 1 are clamped.
    table->setContentOffset({0, table->minContainerOffset().y * std::clamp(fraction, 0.0f, 1.0f)}, false);
}

bool TowerWorld::savePng(const std::string& path) {
    SDL_Surface* pixels = sdl::readRendererPixels(renderer_->sdl(), 640, 1136);
    if (!pixels) return false;
    // The result is held so that the surface is freed whether or not the write succeeds.
    bool ok = sdl::savePng(pixels, path);
    SDL_FreeSurface(pixels);
    return ok;
}
