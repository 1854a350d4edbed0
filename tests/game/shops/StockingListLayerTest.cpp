/*
 * Follows one shop through its stocking screen: a test writes a floor in a chosen state, opens the
 * screen, lets time pass or taps, then checks what the lines show and what the DataManager holds.
 * Start times are set relative to now, so a test can begin in the middle of an order or a sale.
 * Short waits are stepped by the driver, while clock().advance jumps over long stretches and is
 * followed by a stepped second so that the screen can catch up. The fixture also records what a
 * closing screen reports and which prompts were raised.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Text.h"
#include "game/shops/StockingListLayer.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {
namespace {

// Test configuration: type 1 (居酒屋) lines deliver after 60/120/180 s and sell 100/3600/5400 s;
// one ticket buys 600 s; level-ups cost 200 then 500 coins.
class StockingListLayerTest : public LoopFixture {
  protected:
    // The handler is attached before the screen is on the stage, so no closing is missed. A failed
    // create skips it and comes back from open as null.
    StockingListLayer* openFor(int floor) {
        engine::RefPtr<StockingListLayer> screen = StockingListLayer::create(dm().getBuildShops(floor));
        if (screen) screen->setClosedHandler([this](bool towerChanged) { closings.push_back(towerChanged); });
        return open(std::move(screen));
    }
    std::vector<bool> closings;  // what each screen told its opener when it closed
    lh_test::HeardPrompts prompts;

    engine::Node* lineNode(StockingListLayer* screen, int index) {
        return screen->getChildByName("stock")->getChildByTag(StockingListLayer::kLineTagBase + index);
    }
    // The name of the node under the line's tag tells its look. It is looked up afresh on each
    // call because the look can change while the screen is open.
    std::string look(StockingListLayer* screen, int index) {
        engine::Node* node = lineNode(screen, index);
        return node ? node->getName() : "";
    }
    std::string text(StockingListLayer* screen, int index, const char* name) {
        auto* t = screen->getLineButton(index)->findChildByName<engine::ui::Text>(name);
        return t ? t->getString() : "<none>";
    }
    engine::LabelBMFont* ticketLabel(StockingListLayer* screen, int index) {
        // The one bitmap label with the ticket cost: the last one added to the button.
        engine::LabelBMFont* found = nullptr;
        for (const auto& child : screen->getLineButton(index)->getChildren())
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) found = label;
        // Null when the button has no bitmap label. Callers use the result unchecked, so the line
        // has to be in a look that shows a cost.
        return found;
    }
};

TEST_F(StockingListLayerTest, LineLooksFollowLevelAndState) {
    writeFloor(1, Izakaya, Open, 0);
    StockingListLayer* screen = openFor(1);
    EXPECT_EQ(look(screen, 0), "Node_btn_item_normal");
    EXPECT_TRUE(screen->getLineButton(0)->isEnabled());
    EXPECT_EQ(text(screen, 0, "txt_name"), "生ビール");
    // Level index 0 opens the first line alone. The other two hide their name and quantity, are
    // disabled and fade to 102 of 255, which is 40 %.
    for (int i : {1, 2}) {
        EXPECT_EQ(text(screen, i, "txt_name"), "?????");
        EXPECT_EQ(text(screen, i, "txt_qty"), "???");
        EXPECT_FALSE(screen->getLineButton(i)->isEnabled());
        EXPECT_EQ(screen->getLineButton(i)->getOpacity(), 102);
    }
    shot("stocking_normal");
    screen->removeFromParent();

    // Level 3 (index 2) with line 2 on order: the other lines show their real values, disabled.
    writeFloor(1, Izakaya, Ordering, 2, Stocking2, now() - 20);
    screen = openFor(1);
    EXPECT_EQ(look(screen, 1), "Node_btn_item_ordering");
    for (int i : {0, 2}) {
        EXPECT_EQ(look(screen, i), "Node_btn_item_normal");
        EXPECT_FALSE(screen->getLineButton(i)->isEnabled());
        EXPECT_EQ(screen->getLineButton(i)->getOpacity(), 102);
    }
    EXPECT_EQ(text(screen, 2, "txt_qty"), "5400");
    EXPECT_EQ(text(screen, 2, "txt_orderTime"), "00:03:00");
    EXPECT_EQ(node_query::textOf(*screen->getChildByName("stock")->findChildByName("txt_floorname")),
              "居酒屋 LV.3");
    // At the top level the level-up button is off and shows no price.
    EXPECT_FALSE(screen->getLevelUpButton()->isEnabled());
    EXPECT_FALSE(screen->getLevelUpButton()->findChildByName("txt_lvup")->isVisible());
    shot("stocking_ordering");
}

TEST_F(StockingListLayerTest, OrderArrivingWhileOpenBecomesTheWaitLineWithinASecond) {
    // 55 of the 60 s have passed, so 5 remain: skipping them still costs a full ticket, and the
    // order arrives within the 10 s limit below.
    writeFloor(1, Izakaya, Ordering, 0, Stocking1, now() - 55);
    StockingListLayer* screen = openFor(1);
    ASSERT_EQ(look(screen, 0), "Node_btn_item_ordering");
    EXPECT_EQ(screen->getTicketCost(), 1);
    ASSERT_TRUE(driver->stepUntil([&] { return dm().getBuildShops(1).state == OrderArrived; }, 10));
    driver->stepSeconds(1.0);
    EXPECT_EQ(look(screen, 0), "Node_btn_item_sellstart");
    shot("stocking_wait");

    driver->backKey();
    driver->stepSeconds(0.5);
    EXPECT_FALSE(onStage(screen));
}

TEST_F(StockingListLayerTest, TicketCostFallsWithTheSaleAndNeverDropsBelowOne) {
    // Line 3 sells 5400 s: 9 tickets at the start, 1 in the last ten minutes, still 1 at the end.
    writeFloor(1, Izakaya, Selling, 2, Stocking3, now() - 200, now() - 10);
    StockingListLayer* screen = openFor(1);
    ASSERT_EQ(look(screen, 2), "Node_btn_item_selling");
    // 10 of 5400 s are over: 5390 / 600 is just under 9 and rounds up to 9.
    EXPECT_EQ(screen->getTicketCost(), 9);
    EXPECT_EQ(ticketLabel(screen, 2)->getString(), "9");
    shot("stocking_selling");
    // About 590 s remain after this, less than the 600 one ticket buys.
    clock().advance(4800);
    driver->stepSeconds(1.0);
    EXPECT_EQ(screen->getTicketCost(), 1);
    EXPECT_EQ(ticketLabel(screen, 2)->getString(), "1");
    // This brings the sale to its last moments, where hardly any time remains and the cost must
    // still not fall to 0.
    clock().advance(588);
    driver->stepSeconds(1.0);
    EXPECT_EQ(screen->getTicketCost(), 1);
    EXPECT_FLOAT_EQ(screen->getTicketLabelScaleX(), 0.51f);
}

class CheapTicketsTest : public StockingListLayerTest {
  protected:
    // One ticket per second of the izakaya's waits: a long sale costs thousands.
    void adjustConfig(rapidjson::Document& config) override { config["shopInfos"][0]["timePerTicket"] = 1; }
};

TEST_F(CheapTicketsTest, FourDigitCostShrinksTheTicketLabel) {
    writeFloor(1, Izakaya, Selling, 2, Stocking3, now() - 200, now() - 10);
    StockingListLayer* screen = openFor(1);
    // The same 5390 s that cost 9 tickets above cost 5390 at one second each. Four digits narrow
    // the label to 0.44, against 0.51 for a single digit.
    EXPECT_EQ(screen->getTicketCost(), 5390);
    EXPECT_FLOAT_EQ(ticketLabel(screen, 2)->getScaleX(), 0.44f);
    EXPECT_FLOAT_EQ(ticketLabel(screen, 2)->getScaleY(), 0.47f);
}

TEST_F(StockingListLayerTest, FinishingASaleWithTicketsPaysTheRestAndCloses) {
    writeFloor(1, Izakaya, Selling, 0, Stocking1, now() - 60, now() - 40);
    // Sets the purse to exactly 5 tickets whatever it held; the 60 s left of the sale cost one of
    // them.
    dm().setTicketPlusTicket(5 - dm().getNowTicket());
    StockingListLayer* screen = openFor(1);
    // Read after opening, so the difference holds what came in since then. The tolerance of 2.1
    // below leaves room for one item at 2 coins.
    const double before = dm().getMoneyInHand();
    tapNode(screen->getLineButton(0));
    driver->stepSeconds(0.5);

    EXPECT_EQ(dm().getNowTicket(), 4);
    EXPECT_EQ(dm().getBuildShops(1).state, Open);
    // 60 items left at 2 coins each (revenue t + 1 at level 1).
    EXPECT_NEAR(dm().getMoneyInHand() - before, 120, 2.1);
    EXPECT_FALSE(onStage(screen));
}

TEST_F(StockingListLayerTest, LevelUpRefusalsComeInTheirOrder) {
    struct Case {
        ShopState state;
        double spend;  // coins taken away first
        const char* alert;
    };
    const Case cases[] = {
        {Open, 1400, "次のレベルアップにはあと100コイン足りません"},
        {Ordering, 0, "仕入れ商品がセットされています"},
        {LevelingUp, 0, "レベルアップ中"},
    };
    for (const Case& c : cases) {
        Shop shop =
            writeFloor(1, Izakaya, c.state, 0, c.state == Ordering ? Stocking1 : StockingTypeNone, now());
        shop.levelUpStartTime = static_cast<int32_t>(now());
        ASSERT_TRUE(dm().writeShop(shop));
        if (c.spend > 0) {
            ASSERT_TRUE(dm().setMoneyInHandReduceMoney(c.spend));
        }
        StockingListLayer* screen = openFor(1);
        tapNode(screen->getLevelUpButton());
        driver->stepSeconds(0.5);
        EXPECT_EQ(alertText(), c.alert);
        answerAlert(true);
        EXPECT_EQ(dm().getBuildShops(1).state, c.state);
        screen->removeFromParent();
        // The coins go back so that each case, and the successful level-up after the loop, starts
        // from 1500.
        if (c.spend > 0) dm().setMoneyInHandPlusMoney(c.spend);
    }

    writeFloor(1, Izakaya, Open, 0);
    StockingListLayer* screen = openFor(1);
    driver->stepFrames(2);
    EXPECT_TRUE(screen->getLevelUpButton()->isBright());
    tapNode(screen->getLevelUpButton());
    driver->stepSeconds(0.5);
    EXPECT_EQ(dm().getBuildShops(1).state, LevelingUp);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), 1500 - 200);
    EXPECT_FALSE(onStage(screen));
}

TEST_F(StockingListLayerTest, ALevelUpOutOfReachLooksGreyUntilTheCoinsAreThere) {
    writeFloor(1, Izakaya, Open, 0);
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1400));  // 100 of the 200
    StockingListLayer* screen = openFor(1);
    driver->stepSeconds(0.5);
    shot("stocking_cannot_level_up");
    EXPECT_FALSE(screen->getLevelUpButton()->isBright());
    auto* price = screen->getLevelUpButton()->findChildByName<engine::ui::Text>("txt_lvup");
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->isVisible()) << "the player sees what is missing";
    EXPECT_EQ(price->getString(), "200");
    // Exactly 200 now: a price met to the coin is enough.
    dm().setMoneyInHandPlusMoney(100);
    driver->stepFrames(2);
    EXPECT_TRUE(screen->getLevelUpButton()->isBright());
}

TEST_F(StockingListLayerTest, ConfirmedDemolitionBlocksEveryFurtherPress) {
    writeFloor(1, Izakaya, Open, 1);
    StockingListLayer* screen = openFor(1);
    ASSERT_TRUE(driver->tap("stock/btn_break"));
    driver->stepSeconds(0.3);
    EXPECT_EQ(alertText(), "このショップを解体してもよろしいですか?");
    ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
    // Long enough for the demolition to be done, short enough that the screen is still closing.
    // The ASSERT on isClosing guards this: the presses below prove something only if they land
    // during the closing.
    driver->stepSeconds(0.25);
    ASSERT_TRUE(screen->isClosing());
    EXPECT_EQ(dm().getBuildShops(1).type, ShopTypeNone);

    // The named buttons are still found, as the asserts show, yet no press may open an alert,
    // report a second closing or change the emptied floor.
    ASSERT_TRUE(driver->tap("stock/btn_break"));
    ASSERT_TRUE(driver->tap("stock/btn_levelup"));
    ASSERT_TRUE(driver->tap("closeButton/Button_1"));
    tapNode(screen->getLineButton(0));
    driver->backKey();
    driver->stepSeconds(0.6);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(closings, std::vector<bool>{true}) << "once, with the tower to redraw";
    EXPECT_EQ(dm().getBuildShops(1).state, Empty);
}

TEST_F(StockingListLayerTest, SkippingAnOrderWithoutTicketsOffersTheStore) {
    writeFloor(1, Izakaya, Ordering, 0, Stocking1, now());
    // Takes away every ticket held, so the one the skip costs is missing.
    ASSERT_TRUE(dm().setTicketReduceTicket(dm().getNowTicket()));
    StockingListLayer* screen = openFor(1);
    tapNode(screen->getLineButton(0));
    driver->stepSeconds(0.3);
    EXPECT_EQ(alertText(), "チケットが足りません チケット購入画面に遷移しますか？");
    // Accepting closes this screen and asks for the ticket store once; the order itself stays as
    // it was.
    answerAlert(true);
    driver->stepSeconds(0.3);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(prompts.ticketStores, 1);
    EXPECT_EQ(dm().getBuildShops(1).state, Ordering);
}

}  // namespace
}  // namespace lh_test
