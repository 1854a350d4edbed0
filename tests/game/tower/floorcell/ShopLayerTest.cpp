/*
 * Checks that a floor cell draws its stored shop record correctly and keeps up when the record
 * changes. A typical test writes the record, builds the cell, then taps a button, publishes a
 * change or lets time pass, and compares the cell's nodes with the record read back from
 * DataManager. Two tables drive the repeated cases, one for the look of the states and one for the
 * skip buttons. Redraws and animations take frames, so tests step the director before they look at
 * the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/tower/floorcell/FloorCellFixture.h"

using namespace engine;

namespace floorcell_test {
namespace {

// Adds up visibility as 0 or 1. Levels count from zero while one star is lit at the lowest, so
// level 2 must give 3.
int litStars(ShopLayer* cell) {
    int lit = 0;
    for (const char* name : {"star1", "star2", "star3"}) lit += cell->getChildByName(name)->isVisible();
    return lit;
}

// A null node also ends up here as "<no text>", because the cast of a null pointer is null. A
// missing child thus shows as a readable mismatch and not as a crash.
std::string textOf(Node* node) {
    if (auto* text = dynamic_cast<ui::Text*>(node)) return text->getString();
    return "<no text>";
}

// What the picture area holds: the names of its children, in order.
std::string pictureArea(ShopLayer* cell) {
    std::string names;
    for (const auto& child : cell->getStageClip()->getChildren()) {
        if (!names.empty()) names += ",";
        // Children without a name are written as "picture", so "picture,open" means an unnamed
        // child followed by one named open.
        names += child->getName().empty() ? "picture" : child->getName();
    }
    return names;
}

// One row of the state table. The label becomes the test's name. The title is written as the
// player sees it, one above the stored numbers: floor 1 with level 0 reads 2F and Lv.1.
struct StateCase {
    const char* label;
    ShopType type;
    ShopState state;
    int level;
    const char* title;
    const char* picture;
    bool hintVisible;
    bool rateShown;
};

// The fixture supplies the game and the second base supplies the row, so every row runs in a
// freshly set up game.
class CellStateTest : public FloorCellTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CellStateTest, ShowsThePictureAndTitleOfTheState) {
    const StateCase& c = GetParam();
    // Relies on the order of the enum: states from Ordering onwards get a product line, and those
    // before it have none.
    writeFloor(1, c.type, c.state, c.level, c.state >= Ordering ? Stocking1 : StockingTypeNone);
    ShopLayer* cell = addCell(1);

    EXPECT_EQ(cell->getTitleLabel()->getString(), c.title);
    EXPECT_EQ(pictureArea(cell), c.picture);
    EXPECT_EQ(litStars(cell), c.level + 1);
    // An empty floor's cell is itself fully transparent, while its freeLayer child is still
    // present in the picture area.
    EXPECT_EQ(cell->getOpacity(), c.type == ShopTypeNone ? 0 : 255);
    // The icon may not exist at all in some states, and that counts as not visible.
    EXPECT_EQ(cell->getStockIcon() && cell->getStockIcon()->isVisible(), c.hintVisible);
    EXPECT_EQ(cell->getRateBadge()->isVisible(), c.rateShown);
    // The countdown node must be absent, not merely hidden, in every state but LevelingUp.
    EXPECT_EQ(cell->getLevelUpNode() != nullptr, c.state == LevelingUp);
    if (c.type == ShopTypeNone) {
        EXPECT_EQ(cell->getEmptyNode()->getContentSize(), (Size{550, 200}));
    }
}

// The configuration's izakaya (type 1) sells its first line at 2 coins a second; level index 2 doubles it.
INSTANTIATE_TEST_SUITE_P(
    EveryState, CellStateTest,
    ::testing::Values(StateCase{"Empty", ShopTypeNone, Empty, 0, "2F 空き店舗", "freeLayer", false, false},
                      StateCase{"Building", Izakaya, Building, 0, "2F 居酒屋 Lv.1", "nowp", false, false},
                      StateCase{"Built", Izakaya, Built, 0, "2F 居酒屋 Lv.1", "picture,open", true, false},
                      StateCase{"Open", Casino, Open, 1, "2F カジノ Lv.2", "picture", true, false},
                      StateCase{"LevelingUp", Bar, LevelingUp, 1, "2F バー Lv.2", "picture", false, false},
                      StateCase{"Ordering", Club, Ordering, 0, "2F クラブ Lv.1", "picture", false, false},
                      StateCase{"OrderArrived", Club, OrderArrived, 0, "2F クラブ Lv.1", "picture", false,
                                false},
                      StateCase{"Selling", Izakaya, Selling, 2, "2F 居酒屋 Lv.3", "stage", false, true}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(FloorCellTest, SellingShowsTheAnimatedStageAndTheCoinsPerSecond) {
    writeFloor(4, HostClub, Selling, 2, Stocking1);
    ShopLayer* cell = addCell(4);
    ASSERT_TRUE(cell->getStateNode());
    EXPECT_EQ(cell->getStateNode()->getName(), "stage");
    EXPECT_EQ(cell->getStateNode()->getNumberOfRunningActions(), 1u);  // its looping timeline
    const Stocking line = dm().getStocking(HostClub, Stocking1);
    // The expected rate is worked out from the configuration, so it follows a change of prices.
    // The level index must be the one written to the floor above, and the text is rounded to whole
    // coins.
    const double perSecond = line.revenueValue * dm().getShopMagnification(2, HostClub);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.0f/s", perSecond);
    EXPECT_EQ(cell->getRateLabel()->getString(), expected);
}

TEST_F(FloorCellTest, LevelUpCountdownShowsTimeTicketsAndAFullBarThatEmpties) {
    writeFloor(2, Izakaya, LevelingUp, 0);  // the configuration's first level-up takes 60 s
    ShopLayer* cell = addCell(2);
    Node* group = cell->getLevelUpNode()->getChildByName("bgNode");
    ASSERT_TRUE(group);
    EXPECT_EQ(textOf(group->getChildByName("Text_time")), "00:01:00");
    EXPECT_FLOAT_EQ(group->getChildByName<ui::LoadingBar>("LoadingBar")->getPercent(), 100.0f);
    EXPECT_EQ(cell->getSkipTicketCost(), 1);

    // With 15 of 60 s gone, 45 s are left, and 45 / 60 is 75 percent. The bar follows the time
    // left, not the time spent.
    advanceSeconds(15);
    EXPECT_EQ(textOf(group->getChildByName("Text_time")), "00:00:45");
    EXPECT_FLOAT_EQ(group->getChildByName<ui::LoadingBar>("LoadingBar")->getPercent(), 75.0f);
}

// The tutorial's first shop builds in ten seconds whatever the configuration says (30 s for the izakaya).
TEST_F(FloorCellTest, ConstructionCountdownUsesTenSecondsDuringTheFirstTutorialStages) {
    for (TutorialType stage : {TutorialFresh, TutorialStarted, TutorialFirstShopOpened}) {
        SCOPED_TRACE(stage);
        dm().setTutorialType(stage);
        writeFloor(1, Izakaya, Building);
        ShopLayer* cell = addCell(1);
        // Fresh and Started lie at or below the limit and get the short countdown. Once the first
        // shop has opened, the configured 30 s apply again.
        const char* expected = stage <= TutorialStarted ? "00:00:10" : "00:00:30";
        EXPECT_EQ(textOf(cell->getStateNode()->getChildByName("Text_time")), expected);
        Node* button = cell->getStateNode()->getChildByName("Button_1");
        // One ticket is the price for both lengths, 10 s and 30 s.
        EXPECT_EQ(textOf(button->getChildByName("Text_ticket")), "1");
        // The next pass writes floor 1 again and builds its own cell, so this one must not stay in
        // the scene beside it.
        cell->removeFromParent();
    }
}

// --- Skip buttons ---------------------------------------------------------------------------------------

struct SkipCase {
    const char* label;
    ShopState state;
    TutorialType tutorial;
    // Relative to the price the cell asks: true gives two tickets more than it, false gives one
    // fewer.
    bool enoughTickets;
    bool skipped;  // else nothing changes
    // Not simply the opposite of skipped: at the first tutorial stage the tap neither skips nor
    // asks for tickets.
    bool alert;
};

class SkipButtonTest : public FloorCellTest, public ::testing::WithParamInterface<SkipCase> {};

// Taps the real button and then compares three things: the stored record, the ticket balance and
// the prompts heard. A refused tap must leave the record and the balance exactly as they were.
TEST_P(SkipButtonTest, SkipsWithTicketsOrAsksForMore) {
    const SkipCase& c = GetParam();
    dm().setTutorialType(c.tutorial);
    const Shop before = writeFloor(1, Casino, c.state, 0);
    ShopLayer* cell = addCell(1);
    // Has to be listening before the tap, or the shortage prompt would go uncounted.
    lh_test::HeardPrompts prompts;
    Node* group =
        c.state == Building ? cell->getStateNode() : cell->getLevelUpNode()->getChildByName("bgNode");
    auto* button = group->getChildByName<ui::Button>("Button_1");
    // Read before the tap, because a successful skip ends the countdown that the price belongs to.
    const int cost = cell->getSkipTicketCost();
    // Keeps the balance of the too-poor case, cost - 1, from going below zero.
    ASSERT_GE(cost, 1);
    // Two spare tickets show that the exact price is taken: at a cost of 5 the player starts with
    // 7 and must end with 2.
    const int tickets = c.enoughTickets ? cost + 2 : cost - 1;
    setTickets(tickets);

    tap(button);
    frames(12);  // the push animation

    const Shop after = dm().getBuildShops(1);
    if (c.skipped) {
        // A skip lands where the finished countdown would: construction ends in Built at level 0,
        // and a level-up returns to Open one level higher.
        EXPECT_EQ(after.state, c.state == Building ? Built : Open);
        EXPECT_EQ(after.level, c.state == Building ? 0 : 1);
        EXPECT_EQ(dm().getNowTicket(), tickets - cost);
    } else {
        // Compares whole records, so a changed start time would fail here as well as a changed
        // state.
        EXPECT_EQ(after, before);
        EXPECT_EQ(dm().getNowTicket(), tickets);
    }
    EXPECT_EQ(prompts.ticketShortages, c.alert ? 1 : 0);
    EXPECT_EQ(cell->getShop(), after) << "the cell redraws from the record";
    // The button is looked at again only after a refusal. After a skip the cell is redrawn and the
    // old button may have gone with its picture.
    if (c.alert) {
        EXPECT_EQ(effectsPlayed(), std::vector<AudioManager::SeType>{AudioManager::Button});
        EXPECT_TRUE(button->isTouchEnabled()) << "the button works again";
    }
}

// The casino builds for three hours and its first level-up takes six: several tickets either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkipButtonTest,
    ::testing::Values(SkipCase{"BuildWithTickets", Building, TutorialEnd, true, true, false},
                      SkipCase{"BuildWithoutTickets", Building, TutorialEnd, false, false, true},
                      SkipCase{"BuildDuringTutorialStageZero", Building, TutorialFresh, true, false, false},
                      SkipCase{"LevelUpWithTickets", LevelingUp, TutorialEnd, true, true, false},
                      SkipCase{"LevelUpWithoutTickets", LevelingUp, TutorialEnd, false, false, true}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(FloorCellTest, ConstructionSkipPlaysTheTicketSoundAndShowsTheFront) {
    // Needed because the first tutorial stage, which a fresh game is in, ignores the skip button.
    finishTutorial();
    writeFloor(1, DartsBar, Building);
    ShopLayer* cell = addCell(1);
    // Exactly the price, the smallest balance that must still be accepted.
    setTickets(cell->getSkipTicketCost());
    tap(cell->getStateNode()->getChildByName("Button_1"));
    frames(12);
    EXPECT_EQ(effectsPlayed(), std::vector<AudioManager::SeType>{AudioManager::TicketUse});
    EXPECT_EQ(pictureArea(cell), "picture,open");
}

TEST_F(FloorCellTest, LevelUpSkipCelebratesThenPlaysTheTicketSound) {
    finishTutorial();
    writeFloor(1, GirlsBar, LevelingUp, 1);
    ShopLayer* cell = addCell(1);
    setTickets(cell->getSkipTicketCost());
    tap(cell->getLevelUpNode()->getChildByName("bgNode")->getChildByName("Button_1"));
    frames(12);

    // Level index 1 goes up to 2, which is shown as Lv.3 with all three stars.
    EXPECT_EQ(cell->getTitleLabel()->getString(), "2F ガールズバー Lv.3");
    EXPECT_EQ(litStars(cell), 3);
    // The order counts too: the vector must hold the level-up sound first and the ticket sound
    // second.
    EXPECT_EQ(effectsPlayed(),
              (std::vector<AudioManager::SeType>{AudioManager::LevelUp, AudioManager::TicketUse}));
    Node* coins = nullptr;
    for (const auto& child : cell->getChildren()) {
        // The fountain is recognised by its draw order of 3 among the cell's children. The check
        // after the wait depends on the same number.
        if (child->getLocalZOrder() == 3) coins = child.get();
    }
    ASSERT_TRUE(coins) << "the coin fountain";
    // Shown 504 × 392 over the cell, from a picture of that many pixels: never an enlarged small one.
    auto* sprite = dynamic_cast<Sprite*>(coins);
    ASSERT_TRUE(sprite && sprite->getTexture());
    EXPECT_FLOAT_EQ(coins->getContentSize().width * coins->getScale(), 504.0f);
    EXPECT_EQ(sprite->getTexture()->pixelWidth(), 504);
    // Together with the 12 frames already run this makes 142, past the 120 that the two seconds
    // need.
    frames(130);  // 1.8 s on screen, then 0.2 s fading
    for (const auto& child : cell->getChildren()) EXPECT_NE(child->getLocalZOrder(), 3);
}

// --- Events ---------------------------------------------------------------------------------------------

TEST_F(FloorCellTest, FloorEventsReachOnlyTheirOwnFloor) {
    writeFloor(1, Izakaya, Open);
    writeFloor(2, Izakaya, Open);
    ShopLayer* first = addCell(1);
    ShopLayer* second = addCell(2);
    // Both records change underneath cells that are already built. Neither cell redraws until an
    // event names its floor.
    writeFloor(1, Izakaya, Selling, 0, Stocking1);
    writeFloor(2, Izakaya, Selling, 0, Stocking1);

    dm().callCellReload(2);
    // Floor 1 still shows its old picture although its record already says Selling, which proves
    // that the event for floor 2 did not reach it.
    EXPECT_EQ(pictureArea(first), "picture");
    EXPECT_EQ(pictureArea(second), "stage");

    // The second route to a redraw is a published change, where the one above was a direct call.
    dm().changes().publish(change::Floor{1});
    EXPECT_EQ(pictureArea(first), "stage");
}

TEST_F(FloorCellTest, OpeningABuiltShopPersistsItAndThrowsConfettiAtTheEnd) {
    dm().setTutorialType(TutorialStarted);
    // Created before the cell, because building the cell is what reports the first finished shop.
    lh_test::HeardPrompts prompts;
    writeFloor(3, Massage, Built);
    ShopLayer* cell = addCell(3);
    EXPECT_EQ(prompts.firstShopsBuilt, 1);

    // An opening on floor 2 must not start this cell's opening, even after more than a second of
    // frames.
    dm().changes().publish(change::ShopOpened{2});  // another floor
    frames(62);
    EXPECT_EQ(dm().getTutorialType(), TutorialStarted);
    ASSERT_TRUE(dm().openShop(dm().getBuildShops(3)).isDone());
    EXPECT_EQ(dm().getBuildShops(3).state, Open);
    EXPECT_EQ(cell->getShop().state, Open);
    // The opening saved the lesson's step with it; the lesson's next part waits for the front to open.
    EXPECT_EQ(dm().getTutorialType(), TutorialFirstShopOpened);
    EXPECT_EQ(prompts.lessonRestarts, 0);

    // Just over one second, enough for the front to finish opening and for the lesson to go on.
    frames(62);
    EXPECT_EQ(prompts.lessonRestarts, 1);
    // Confetti is counted by type among the cell's direct children, so the burst is found whatever
    // its name.
    auto confettiCount = [cell] {
        int n = 0;
        for (const auto& child : cell->getChildren()) n += dynamic_cast<ParticleSystem*>(child.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(confettiCount(), 1);
    // One burst that clears itself: nothing may keep falling over the countdowns below.
    frames(60 * 6);
    EXPECT_EQ(confettiCount(), 0);
}

TEST_F(FloorCellTest, OpeningAShopThatIsAlreadyOpenChangesNothing) {
    writeFloor(1, Bar, Open);
    ShopLayer* cell = addCell(1);
    const Shop before = dm().getBuildShops(1);
    // The stored shop is already Open, so the request is turned down and no opening event should
    // follow.
    EXPECT_TRUE(dm().openShop(before).isRefused());
    // Waits as long as a real opening takes, so that a late animation or confetti would be caught.
    frames(62);
    EXPECT_EQ(dm().getBuildShops(1), before);
    EXPECT_FALSE(cell->getOpenNode());
    for (const auto& child : cell->getChildren()) EXPECT_FALSE(dynamic_cast<ParticleSystem*>(child.get()));
}

TEST_F(FloorCellTest, ClockTickWhileOrderingHidesTheHintWithoutARedraw) {
    writeFloor(1, DanceHall, Open);
    ShopLayer* cell = addCell(1);
    Sprite* hint = cell->getStockIcon();
    ASSERT_TRUE(hint && hint->isVisible());
    // Changes the stored record only. The cell learns of it at the next clock tick, which the
    // following second brings.
    dm().setShopOrderStock(dm().getBuildShops(1), Stocking1);

    advanceSeconds(1);
    // The same pointer as before means that the sprite was kept and only its visibility changed.
    EXPECT_EQ(cell->getStockIcon(), hint) << "same picture, no rebuild";
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(cell->getShop().state, Ordering);
}

TEST_F(FloorCellTest, TheSalesClockFinishingAConstructionRedrawsTheCell) {
    writeFloor(1, Izakaya, Building);  // 30 s in the configuration
    ShopLayer* cell = addCell(1);
    // 32 s is longer than both the configured 30 s and the tutorial's 10 s, so the outcome does
    // not depend on the tutorial stage.
    advanceSeconds(32);
    EXPECT_EQ(dm().getBuildShops(1).state, Built);
    EXPECT_EQ(pictureArea(cell), "picture,open");
    EXPECT_FALSE(cell->getStateNode()) << "the countdown went with the picture it lived in";
}

}  // namespace
}  // namespace floorcell_test
