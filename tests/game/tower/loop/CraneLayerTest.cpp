/*
 * Checks the tower's roof through its states: idle with a price on the signboard, under
 * construction with a countdown, and completing with an animation that ends in a tower reload. The
 * fixture fixes the building times so that countdowns and ticket costs can be worked out by hand.
 * A test first sets the construction's start time in the data manager, then opens the roof, since
 * the roof takes its first display from that state. After that it presses buttons or steps time,
 * and a one-second tick is what notices a finished construction.
 */
#include <gtest/gtest.h>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/common/Utils.h"
#include "game/tower/CraneLayer.h"
#include "tests/game/state/HeardChanges.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {
namespace {

// Every floor takes 600 s to build; a ticket cuts 60 s.
class CraneLayerTest : public LoopFixture {
  protected:
    // Rewrites the configuration for floors 1 to 99, keyed by their number as text, so the
    // expected times do not depend on how many floors the tower has.
    void adjustConfig(rapidjson::Document& config) override {
        config["addFloorTimePerTicket"] = 60;
        for (int k = 1; k <= 99; ++k) config["buildingAddFloorTime"][std::to_string(k).c_str()] = 600;
    }

    // Builds a roof, puts it in the scene and steps one frame so that it is laid out. The caller
    // gets a plain pointer, or null when creation fails; the entry in keepAlive keeps that pointer
    // valid after the roof has left the scene.
    CraneLayer* openRoof() {
        auto roof = CraneLayer::createCraneLayer();
        CraneLayer* raw = roof.get();
        if (!raw) return nullptr;
        keepAlive.emplace_back(raw);
        raw->setAddFloorHandler([this] { ++addFloorAsked; });
        raw->setPosition(0, 200);
        scene->addChild(std::move(roof));
        driver->stepFrames(1);
        return raw;
    }
    engine::Node* panel() { return driver->find("baseNode/signboardButtonUpdate"); }
    engine::Node* signboard(CraneLayer* roof) { return roof->findChildByName("signboardbutton"); }
    void tick() { driver->stepSeconds(1.0); }
    int addFloorAsked = 0;  // presses of the signboard handed to the main scene
};

TEST_F(CraneLayerTest, RunningConstructionShowsCountdownBarAndTicketPrice) {
    // 100 of the 600 seconds are gone, so 500 remain: 00:08:20 on the label and 500 / 600 = 83.33
    // on the bar, which therefore empties as building goes on. The skip costs 500 / 60 = 8.33
    // tickets, rounded up to 9.
    dm().setAddFloorStartTime(static_cast<long>(now() - 100));
    CraneLayer* roof = openRoof();
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(signboard(roof)->isVisible());
    EXPECT_EQ(roof->getCountdownLabel()->getString(), "00:08:20");
    auto* bar = roof->findChildByName<engine::ui::LoadingBar>("LoadingBar");
    EXPECT_NEAR(bar->getPercent(), 83.33, 0.01);
    EXPECT_EQ(roof->getSkipTicketCost(), 9);
    EXPECT_EQ(node_query::textOf(*roof->findChildByName("Text_Ticket")), "9");
    shot("roof_constructing");
}

TEST_F(CraneLayerTest, IdleRoofShowsPriceAndNextDurationAndAsksForAFloor) {
    CraneLayer* roof = openRoof();
    EXPECT_TRUE(signboard(roof)->isVisible());
    EXPECT_EQ(roof->getPriceLabel()->getString(), Utils::formatNumber(dm().getAddFloorPrice()));
    EXPECT_FLOAT_EQ(roof->getPriceLabel()->getScale(), 0.7f);
    EXPECT_EQ(node_query::textOf(*signboard(roof)->findChildByName("Text_time")), "00:10:00");
    // The finger is looked for after a tick of the roof, not straight after opening.
    tick();
    EXPECT_NE(roof->findChildByName("fingerNode"), nullptr);
    shot("roof_idle");
    ASSERT_TRUE(driver->tap("baseNode/signboardbutton"));
    // The handler runs after the button's push animation, so the count is read 0.3 s after the
    // tap.
    driver->stepSeconds(0.3);
    EXPECT_EQ(addFloorAsked, 1);
    EXPECT_TRUE(dm().getIsShowCraneFingerNode());
    EXPECT_EQ(roof->findChildByName("fingerNode"), nullptr);
}

TEST_F(CraneLayerTest, AConstructionShowsAsSoonAsTheSignboardStartsIt) {
    CraneLayer* roof = openRoof();
    // Replaces the counting handler with one that really starts a construction, as the main scene
    // would.
    roof->setAddFloorHandler(
        [] { ASSERT_TRUE(DataManager::getInstance()->startFloorConstruction().isDone()); });
    // No frame is stepped after this call, so the roof has to refresh itself before the callback
    // returns. The full 600 s remain, which makes 600 / 60 = 10 tickets.
    roof->signboardButtonCallBack();
    EXPECT_FALSE(signboard(roof)->isVisible());
    EXPECT_EQ(roof->getCountdownLabel()->getString(), "00:10:00");
    EXPECT_EQ(roof->getSkipTicketCost(), 10);
}

TEST_F(CraneLayerTest, SkipIsPaidOnceAndTheNextTickCompletesTheFloor) {
    dm().setAddFloorStartTime(static_cast<long>(now() - 100));
    // Twenty extra tickets would cover two payments of 9, so a second charge would show in the
    // balance and not fail for lack of tickets.
    dm().setTicketPlusTicket(20);
    const int tickets = dm().getNowTicket();
    const int floors = dm().getNowBuildingMaxRank();
    CraneLayer* roof = openRoof();
    engine::Node* skip = panel();
    ASSERT_NE(skip, nullptr);
    // A second press while the first one's push animation runs is ignored.
    tapNode(skip);
    driver->stepFrames(2);
    tapNode(skip);
    driver->stepSeconds(0.3);
    EXPECT_EQ(dm().getNowTicket(), tickets - 9);
    EXPECT_TRUE(roof->isSkipUsed());
    // By now the push animation is over, so what refuses this press is the skip already being
    // used.
    tapNode(skip);
    driver->stepSeconds(0.3);
    EXPECT_EQ(dm().getNowTicket(), tickets - 9);

    // Paying does not add the floor by itself; the next tick sees the construction as finished,
    // raises the rank and clears the start time.
    tick();
    EXPECT_EQ(dm().getNowBuildingMaxRank(), floors + 1);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_TRUE(roof->isCompleting());
    // The roof of the completion animation already offers the next floor, at its price.
    const std::string newPrice = Utils::formatNumber(dm().getAddFloorPrice());
    auto* shown = driver->find<engine::LabelBMFont>("priceLabel");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getString(), newPrice);
    shot("roof_completing");
}

TEST_F(CraneLayerTest, CompletionAnimationEndsInOneTowerReload) {
    // 601 s is one second past the building time, so the first tick finds the construction done.
    dm().setAddFloorStartTime(static_cast<long>(now() - 601));
    lh_test::Heard<change::TowerReload> reloads;
    reloads.listen();
    CraneLayer* roof = openRoof();
    tick();
    ASSERT_TRUE(roof->isCompleting());
    driver->stepSeconds(2.5);
    shot("roof_building");
    ASSERT_TRUE(driver->stepUntil([&] { return reloads.count() > 0; }, 4));
    EXPECT_FALSE(roof->isCompleting());
    // One more second after the first reload would reveal a second one.
    driver->stepSeconds(1.0);
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(CraneLayerTest, RoofLeavingMidAnimationStillReloadsTheTowerWithSoundEffectsOff) {
    dm().setIsSE(false);
    dm().setAddFloorStartTime(static_cast<long>(now() - 601));
    lh_test::Heard<change::TowerReload> reloads;
    reloads.listen();
    CraneLayer* roof = openRoof();
    tick();
    ASSERT_TRUE(roof->isCompleting());
    // With sound effects off there is no sound id, and the reload must still come without one.
    EXPECT_EQ(roof->getAddFloorSeId(), 0);
    roof->removeFromParent();  // the roof's row scrolled out of the table
    // The reload is delayed after the roof has gone: nothing within 0.3 s, exactly one by 0.8 s.
    driver->stepSeconds(0.3);
    EXPECT_EQ(reloads.count(), 0);
    driver->stepSeconds(0.5);
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(CraneLayerTest, DragsAndTutorialTouchesDoNotPressTheRoof) {
    CraneLayer* roof = openRoof();
    const engine::Vec2 at = node_query::worldCentre(*signboard(roof));
    // A finger that travels 60 is scrolling the tower and must not press the signboard; the 10
    // moved below still counts as a tap.
    driver->drag(at, at + engine::Vec2(0, 60));
    driver->stepSeconds(0.3);
    EXPECT_EQ(addFloorAsked, 0);
    driver->drag(at, at + engine::Vec2(0, 10));
    driver->stepSeconds(0.3);
    EXPECT_EQ(addFloorAsked, 1);
}

// Every floor at the same price.
template <long long Price>
class PriceTest : public CraneLayerTest {
  protected:
    // Replaces the parent's settings instead of adding to them, so the building times are not
    // fixed in these tests.
    void adjustConfig(rapidjson::Document& config) override {
        for (int k = 1; k <= 99; ++k)
            config["buildingAddFloorPrice"][std::to_string(k).c_str()] = double(Price);
    }
    // The price ends where it always does and starts clear of the coin icon on its left.
    void expectClearOfTheCoin(CraneLayer* roof) {
        // The label is anchored at its right end: its box must finish 265 from the left edge of
        // its parent, while a longer price grows to the left. A gap of at least 7.5 to the coin
        // can then be kept only by drawing the digits smaller.
        engine::LabelBMFont* price = roof->getPriceLabel();
        const engine::Node* coin = price->getParent()->getChildByName("coin");
        ASSERT_NE(coin, nullptr);
        const engine::Rect priceBox = node_query::worldRect(*price), coinBox = node_query::worldRect(*coin);
        EXPECT_GE(priceBox.getMinX() - coinBox.getMaxX(), 7.5f) << price->getString();
        EXPECT_NEAR(priceBox.getMaxX(), node_query::worldRect(*price->getParent()).getMinX() + 265, 0.5f);
    }
};
using LongPriceTest = PriceTest<12345678901>;
using EightDigitPriceTest = PriceTest<47700000>;

TEST_F(EightDigitPriceTest, EightDigitPriceStaysClearOfTheCoin) {
    CraneLayer* roof = openRoof();
    ASSERT_EQ(roof->getPriceLabel()->getString(), "47,700,000");
    expectClearOfTheCoin(roof);
    // 0.7 is the scale an ordinary price has on the idle roof.
    EXPECT_LT(roof->getPriceLabel()->getScale(), 0.7f) << "drawn a little smaller";
}

TEST_F(LongPriceTest, FourteenCharacterPriceIsDrawnSmaller) {
    CraneLayer* roof = openRoof();
    // Eleven digits and three commas make the fourteen characters; the value is also beyond 32
    // bits, so it has to pass through configuration and formatting uncut.
    ASSERT_EQ(roof->getPriceLabel()->getString(), "12,345,678,901");
    EXPECT_LE(roof->getPriceLabel()->getScale(), 0.55f);
    expectClearOfTheCoin(roof);
}

}  // namespace
}  // namespace lh_test
