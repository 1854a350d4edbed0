// The hints a player meets in the first minutes point at what they name and hide nothing the player
// must read: the first level-up finger of the stocking list, the roof's first-visit finger, the shop
// list under the header with the first lesson's finger, and the floor titles of a new tower. The whole
// game runs headless with the real assets; the pictures land in <build>/scenario-shots/hints/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/base/Clock.h"
#include "engine/base/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "game/tower/ShopLayer.h"
#include "tests/game/app/scenario/support/BootedGame.h"
#include "game/app/scenario/TextCover.h"

namespace {

using onscreen::Covering;

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "hints";
// One pass of the finger's press loop ("icon_finger.csb", 48 frames at 60 per second).
constexpr int kFingerLoopFrames = 48;

class HintsOnScreenTest : public lh_test::BootedGameFixture {
  protected:
    void SetUp() override {
        BootedGameFixture::SetUp();
        std::filesystem::create_directories(kShots);
    }

    static DataManager& dm() { return *DataManager::getInstance(); }

    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }

    MainScene* mainScene() const {
        for (const auto& child : driver->runningScene()->getChildren())
            if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
        return nullptr;
    }
    engine::Node* header() const { return driver->find("@InfoBarLayer"); }

    // A finished tutorial, a tower of three storeys, then the main scene after its first reload.
    void bootTower() {
        buildTower(3);
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(1);
        ASSERT_NE(mainScene(), nullptr);
    }

    // Just below the top of the pointing hand of a finger hint.
    static std::optional<engine::Vec2> fingertip(engine::Node& finger) {
        engine::Node* hand = finger.findChildByName("finger_hand");
        const auto box = hand ? onscreen::paintedBox(*hand) : std::nullopt;
        if (!box) return std::nullopt;
        return engine::Vec2{box->getMidX(), box->getMaxY() - 10};
    }

    // Taps the tower's cell of `floor` through the real touch path.
    bool tapFloor(int floor) {
        for (engine::Node* node : node_query::findVisible(driver->runningScene(), "@ShopLayer")) {
            if (static_cast<ShopLayer*>(node)->getShop().floor != floor) continue;
            driver->tapAt(node_query::worldCentre(*node));
            return true;
        }
        return false;
    }

    // What covers the texts below each of `roots`, but for the coverings `allowed` lets pass.
    using Allowed = std::function<bool(const Covering&)>;
    std::vector<Covering> covered(std::initializer_list<engine::Node*> roots,
                                  const Allowed& allowed = {}) const {
        std::vector<Covering> all;
        for (engine::Node* root : roots) {
            for (const Covering& c : onscreen::coveredTexts(driver->runningScene(), root))
                if (!allowed || !allowed(c)) all.push_back(c);
        }
        return all;
    }

    // Over one pass of the finger's loop (rest, press, the fading tap ring), the fingertip stays on
    // its target and nothing is drawn over the texts below `roots`.
    void expectFingerOnTargetAndTextsClear(engine::Node* finger, engine::Node* target,
                                           std::initializer_list<engine::Node*> roots,
                                           const Allowed& allowed = {}) {
        ASSERT_NE(finger, nullptr);
        ASSERT_NE(target, nullptr);
        for (engine::Node* root : roots) ASSERT_NE(root, nullptr);
        const engine::Rect targetBox = node_query::worldRect(*target);
        for (int frame = 0; frame < kFingerLoopFrames; ++frame) {
            SCOPED_TRACE("finger loop frame " + std::to_string(frame));
            const auto tip = fingertip(*finger);
            ASSERT_TRUE(tip.has_value());
            EXPECT_TRUE(targetBox.containsPoint(*tip))
                << "fingertip (" << tip->x << "," << tip->y << "), target [" << targetBox.origin.x << ","
                << targetBox.origin.y << " " << targetBox.size.width << "x" << targetBox.size.height << "]";
            const std::vector<Covering> found = covered(roots, allowed);
            ASSERT_TRUE(found.empty()) << onscreen::describe(found);
            driver->stepFrames(1);
        }
    }
};

// The first affordable level-up points at the button, not at stock line 1 (whose sale shows its
// "残り" count and ticket price) nor at the button's price.
TEST_F(HintsOnScreenTest, LevelUpFingerPointsAtTheButtonAndLeavesTheLinesReadable) {
    buildTower(3);
    Shop shop = dm().getBuildShops(1);
    shop.type = ShopType(1);
    shop.state = Selling;
    shop.level = 0;
    shop.stockingType = StockingType(1);
    shop.salesStartTime = static_cast<int32_t>(engine::clock().now() - 30);
    ASSERT_TRUE(dm().writeShop(shop));
    dm().setMoneyInHandPlusMoney(dm().getShopLevelUpPrice(0, shop.type) * 10);
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    driver->stepSeconds(1);
    ASSERT_TRUE(tapFloor(1));
    driver->stepSeconds(1.5);
    shoot("stock_levelup_finger.png");

    engine::Node* screen = driver->find("@StockingListLayer");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(driver->find("cap_left"), nullptr) << "line 1 is selling";
    expectFingerOnTargetAndTextsClear(driver->find("fingerNode"), driver->find("btn_levelup"),
                                      {screen, header()});
}

// The roof's first-visit finger points at the sign and leaves its title, the next floor's price and
// its construction time readable.
TEST_F(HintsOnScreenTest, RoofFingerPointsAtTheSignAndLeavesThePriceReadable) {
    bootTower();
    engine::TableView* table = mainScene()->getTowerTable();
    table->setContentOffset(table->minContainerOffset());
    driver->stepSeconds(1.5);
    ASSERT_NE(driver->find("fingerNode"), nullptr) << "the first tick after the tutorial shows the finger";
    shoot("roof_finger.png");

    // The construction panel waits under the sign, which hides it until a construction starts.
    engine::Node* sign = driver->find("signboardbutton");
    expectFingerOnTargetAndTextsClear(driver->find("fingerNode"), sign, {sign, header()});
}

// The shop list stops under the header: its first row leaves the coin and ticket counters readable. On
// a first start the lesson's finger points at the first row's buy button; it may rest on the button's
// own word, nothing else.
TEST_F(HintsOnScreenTest, ShopListStaysUnderTheHeaderAndItsFingerOnTheBuyButton) {
    engine::SettingsStore::getInstance().setBoolForKey("openning", true);  // the opening has been seen
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    driver->stepSeconds(5);
    // The bubble reads on with a tap anywhere; then the finger points at 2F.
    for (int i = 0; i < 6 && !driver->find("finger"); ++i) {
        driver->tapAt({320, 300});
        driver->stepSeconds(1.5);
    }
    ASSERT_TRUE(driver->tap("finger"));
    driver->stepSeconds(1.5);
    shoot("shop_list_first_lesson.png");

    engine::Node* screen = driver->find("@ShopSelectScene");
    ASSERT_NE(screen, nullptr);
    engine::Node* finger = driver->find("fingerIcon");
    ASSERT_NE(finger, nullptr);
    // The row the finger points at: the buy button under the fingertip.
    engine::ui::Button* buy = nullptr;
    const auto tip = fingertip(*finger);
    ASSERT_TRUE(tip.has_value());
    for (engine::Node* node : node_query::findVisible(screen, "Button_1"))
        if (node_query::worldRect(*node).containsPoint(*tip)) buy = dynamic_cast<engine::ui::Button*>(node);
    ASSERT_NE(buy, nullptr) << "the fingertip is on a buy button";
    EXPECT_EQ(buy->getTitleText(), "建設");
    expectFingerOnTargetAndTextsClear(finger, buy, {screen, header()}, [&](const Covering& c) {
        return c.text == buy && onscreen::isBelow(*c.by, *finger);
    });
}

// A new tower: every floor title on screen can be read, in the first view, while a news text hangs
// below the header, and at the roof.
TEST_F(HintsOnScreenTest, FloorTitlesOfANewTowerAreNotUnderTheHeader) {
    bootTower();
    engine::TableView* table = mainScene()->getTowerTable();
    auto titlesOnScreen = [&] {
        std::vector<engine::Node*> titles;
        for (engine::Node* node : node_query::findVisible(table, "@ShopLayer"))
            if (engine::Node* title = static_cast<ShopLayer*>(node)->getTitleLabel();
                onscreen::textBox(*title))
                titles.push_back(title);
        return titles;
    };
    auto expectTitlesWhole = [&] {
        // The zoom and statistics panel floats over the tower's top-left corner like the header: a title
        // scrolling under it is the design, not a covered hint.
        engine::Node* adPanel = driver->find("adPanel");
        for (engine::Node* title : titlesOnScreen()) {
            EXPECT_TRUE(onscreen::textShownWhole(*title)) << node_query::textOf(*title) << " is cut off";
            const std::vector<Covering> found = covered(
                {title}, [&](const Covering& c) { return adPanel && onscreen::isBelow(*c.by, *adPanel); });
            EXPECT_TRUE(found.empty()) << onscreen::describe(found);
        }
    };

    shoot("tower_new.png");
    EXPECT_EQ(titlesOnScreen().size(), 2u);
    expectTitlesWhole();

    dm().addNewsString("2F 居酒屋の発注完了したよっ♡");
    driver->stepSeconds(1);
    shoot("tower_new_news.png");
    expectTitlesWhole();

    table->setContentOffset(table->minContainerOffset());
    driver->stepSeconds(1);
    shoot("tower_new_roof.png");
    ASSERT_EQ(titlesOnScreen().size(), 1u);
    EXPECT_EQ(node_query::textOf(*titlesOnScreen().front()).substr(0, 2), "4F");
    expectTitlesWhole();
}

}  // namespace
