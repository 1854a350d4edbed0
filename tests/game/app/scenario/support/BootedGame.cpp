/*
 * Runs the desktop game inside the test process against a private content server. SetUp copies the
 * server assets into the writable directory; a test may edit that copy or build a tower before
 * boot starts the server on it and a game session aimed at its address. The driver lasts from
 * SetUp to TearDown, while session and server can be dropped by killGame and made anew by boot.
 * State kept in process-wide singletons is cleared at setup, kill and teardown.
 */
#include "tests/game/app/scenario/support/BootedGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "game/common/AudioManager.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdUtils.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/services/AppConfig.h"
#include "engine/ui/Button.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"

namespace lh_test {

namespace fs = std::filesystem;

namespace {
// killGame and TearDown drop the session before calling this, so no running session outlives the
// instances destroyed here.
void resetGameSingletons() {
    engine::HttpClient::destroyInstance();
    AdManager::setHttpGet(nullptr);
    AdManager::destroyInstance();
    AdUtils::destroyInstance();
    ConsumableItemManager::destroyInstance();
    AudioManager::resetInstance();
    AppConfig::reset();
}
}  // namespace

void BootedGameFixture::SetUp() {
    GameTestFixture::SetUp();
    resetGameSingletons();
    serverRoot_ = writableDir() + "server-root";
    fs::copy(fs::path(LH_SOURCE_ASSETS_DIR) / "server", serverRoot_, fs::copy_options::recursive);
    driver = std::make_unique<ScenarioDriver>();
}

void BootedGameFixture::TearDown() {
    session.reset();
    driver.reset();
    if (server_) server_->stop();
    server_.reset();
    resetGameSingletons();
    GameTestFixture::TearDown();
}

bool BootedGameFixture::boot(int64_t clockOffset, const content_server::Faults& faults) {
    clockOffset_ = clockOffset;
    content_server::Options options;
    options.root = serverRoot_;
    options.faults = faults;
    // Evaluated when the server asks for the time, so it follows clock jumps made after boot; an
    // offset of 3600 puts the server one hour ahead of the game.
    options.now = [this] { return engine::clock().now() + clockOffset_; };
    server_ = std::make_unique<content_server::ContentServer>(options);
    if (!server_->start()) return false;
    session = std::make_unique<GameSession>(GameSession::Options{{}, server_->baseUrl(), true});
    if (!session->boot()) return false;
    driver->stepFrames(1);
    return true;
}

// Only the absence of the splash layer is tested, not that the running scene holds a MainScene;
// mainScene() answers that.
bool BootedGameFixture::reachMainScene(double maxSeconds) {
    return driver->stepUntil(
        [this] {
            return driver->runningScene() && !driver->runningScene()->getChildByName("SplashSceneLayer");
        },
        maxSeconds);
}

// The driver and the server-root directory stay, so edits made with writeServerFile are served
// again after the next boot.
void BootedGameFixture::killGame() {
    session.reset();
    if (server_) server_->stop();
    server_.reset();
    resetGameSingletons();
    restartApp();
}

void BootedGameFixture::buildTower(int floors, bool loginBonusDue) {
    DataManager* data = DataManager::getInstance();
    ASSERT_TRUE(data->perseJsonData(shippedServerFile("LanternHill/json/dev_init_test.json")));
    data->setTutorialType(static_cast<TutorialType>(99));
    data->openingEnd();
    if (!loginBonusDue) data->setLoginBonusTimeNowTime();
    while (data->getNowBuildingMaxRank() < floors) ASSERT_TRUE(data->addFloor(false));
    const ShopState states[] = {Empty, Building, Built, Open, LevelingUp, Ordering, OrderArrived, Selling};
    const int now = static_cast<int>(engine::clock().now());
    int i = 0;
    // Each shop is a copy, so its changes count only once writeShop stores them. States repeat
    // every 8 shops, types every 10 and levels every 3, which varies the mix: index 1 is Building
    // with type 2 and level 1, index 9 is Building with type 10 and level 0.
    for (Shop shop : data->getShopList()) {
        shop.state = states[i % 8];
        shop.type = shop.state == Empty ? ShopTypeNone : ShopType(i % 10 + 1);
        shop.level = shop.state == Empty ? 0 : i % 3;
        // Compares by the declaration order of ShopState. Index 5 is Ordering and gets stocking
        // type 5 % 3 + 1 = 3.
        shop.stockingType = shop.state >= Ordering ? StockingType(i % 3 + 1) : StockingTypeNone;
        shop.buildStartTime = shop.levelUpStartTime = shop.orderStartTime = shop.salesStartTime = now - 30;
        ASSERT_TRUE(data->writeShop(shop));
        ++i;
    }
}

// Replaces the whole file. The stream creates no directories, so the parent must already exist in
// the copy.
void BootedGameFixture::writeServerFile(const std::string& relativePath, const std::string& text) {
    std::ofstream(fs::path(serverRoot_) / relativePath, std::ios::trunc) << text;
}

// Reads the source assets, not the copy, so edits by writeServerFile do not reach buildTower. An
// unreadable file gives an empty string.
std::string BootedGameFixture::shippedServerFile(const std::string& relativePath) const {
    std::ifstream in(fs::path(LH_SOURCE_ASSETS_DIR) / "server" / relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

MainScene* BootedGameFixture::mainScene() const {
    engine::Scene* running = driver ? driver->runningScene() : nullptr;
    if (!running) return nullptr;
    for (const auto& child : running->getChildren())
        if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
    return nullptr;
}

void BootedGameFixture::pressPanelButton(
    void (MainScene::*callback)(engine::Ref*, engine::ui::Widget::TouchEventType)) {
    MainScene* scene = mainScene();
    ASSERT_NE(scene, nullptr);
    auto button = engine::ui::Button::create();
    // Taken before the move below hands the button to the scene, because the callback still needs
    // the pointer.
    engine::ui::Button* raw = button.get();
    raw->setTouchEnabled(true);
    scene->addChild(std::move(button));
    (scene->*callback)(raw, engine::ui::Widget::TouchEventType::ENDED);
}

}  // namespace lh_test
