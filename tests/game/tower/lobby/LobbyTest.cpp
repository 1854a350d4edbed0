/*
 * Plays the lobby's rules on a booted tower: how visitors arrive, what a catch pays, and how fever
 * and the tutorial stages change both. A test boots with one row of settings, steps frames until
 * visitors are out, stops one at a known point and touches near it. The outcome is then read from
 * the data manager, the lobby's nodes, and the sounds and analytics recorded. Stopping a visitor
 * has to come before the touch, or it would walk on from the chosen point. Most catches call
 * touchPointCheck directly; the test of the tower's view sends its touch through the event
 * dispatcher instead.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/services/GameEvents.h"
#include "game/text/Texts.h"
#include "tests/game/tower/lobby/LobbyFixture.h"

using namespace engine;

namespace lobby_test {
namespace {

// The street sits below y = 148; a point there with no visitor on it.
const Vec2 kStreet{320, 60};

TEST_F(LobbyTest, FillsToItsLimitAndRefillsOneIntervalAfterACatch) {
    boot({.maxCharaCount = 5, .time = 120});
    // Time is the spawn interval in frames, so 600 frames are exactly five intervals, one for each
    // of the five visitors.
    frames(5 * 120);
    EXPECT_EQ(visitors(), 5);
    frames(600);
    EXPECT_EQ(visitors(), 5) << "a full lobby spawns nobody";

    LobbyCharactorLayer* first = lobby()->getCharactors().front();
    // Without its walking actions the visitor stays where it is put, so the touch 30 to the right
    // and 50 above its position finds it.
    first->stopAllActions();
    first->setPosition(300, 40);
    ASSERT_TRUE(lobby()->touchPointCheck({330, 90}));
    EXPECT_EQ(visitors(), 4);
    // 119 frames stop just short of the 120-frame interval and the next two step past it, which
    // pins the refill to the catch and not to an older timer.
    frames(119);
    EXPECT_EQ(visitors(), 4);
    frames(2);
    EXPECT_EQ(visitors(), 5) << "the next visitor comes one interval (120 frames) after the catch";
}

TEST_F(LobbyTest, NoVisitorsDuringTheTutorialsEarlierStages) {
    boot({.maxCharaCount = 5, .time = 10}, TutorialFirstSale);
    // At an interval of 10 frames, 200 frames would be twenty spawns, so an empty street here
    // comes from the tutorial stage and not from waiting too briefly.
    frames(200);
    EXPECT_EQ(visitors(), 0);
}

TEST_F(LobbyTest, OneSwipeCatchesEveryVisitorItCrosses) {
    boot({.maxCharaCount = 5, .time = 1, .makeMoney = 7});
    frames(20);
    ASSERT_EQ(visitors(), 5);
    // Three of the five visitors share one spot and the other two leave the street, so the swipe
    // can take three at most and two must remain.
    stack(3, {200, 30});
    const double before = dm().getMoneyInHand();
    // Three moves over the same spot: each takes the first visitor still under the finger.
    swipe(kStreet + Vec2{200, 0}, {{240, 80}, {240, 80}, {240, 80}});
    EXPECT_EQ(visitors(), 2);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand() - before, 3 * 7);
    EXPECT_TRUE(played(AudioManager::CharaTap));
    EXPECT_EQ(analyticsCount("\"action\":\"chara\""), 3);
}

TEST_F(LobbyTest, ACatchIsPaidAndCountedAtTheTapAndWalksIntoTheShop) {
    // A single visitor with an interval of 1 appears within the first frames. The chara pointer
    // stays in use after the catch because the caught visitor leaves getCharactors() but remains a
    // child of the lobby while it walks.
    boot({.maxCharaCount = 1, .time = 1, .makeMoney = 7});
    frames(10);
    ASSERT_EQ(visitors(), 1);
    LobbyCharactorLayer* chara = lobby()->getCharactors().front();
    chara->stopAllActions();
    chara->setPosition(500, 50);
    const double coins = dm().getMoneyInHand();
    ASSERT_TRUE(lobby()->touchPointCheck({540, 100}));
    EXPECT_TRUE(chara->getIsLeftChara()) << "it turns toward the right-hand door";
    EXPECT_NE(lobby()->getChildByName("lobbyVisitor"), nullptr);
    EXPECT_EQ(dm().getCatchNumber(), 1) << "counted with its pay, at the tap";
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), coins + 7);
    // Its reward reads in front of the street: nothing of the lobby is drawn over it.
    for (const auto& child : lobby()->getChildren()) {
        if (child.get() == chara) continue;
        EXPECT_LT(child->getLocalZOrder(), chara->getLocalZOrder());
    }
    // The catcher jumps beside it.
    seconds(0.2f);
    // The visitor was caught at x = 500, so the catcher belongs 50 to its left, at 450.
    EXPECT_NEAR(lobby()->getCatchNode()->getPositionX(), 450, 1);
    seconds(5.0f);
    // Five seconds give the visitor time to walk in; a second count or payment on arrival would
    // show here as 2 catches or 14 coins.
    EXPECT_EQ(dm().getCatchNumber(), 1);
    EXPECT_DOUBLE_EQ(dm().getTotalCatchMoney(), 7);
}

struct TicketCase {
    TutorialType stage;
    bool ticket;
};

class LobbyTicketTest : public LobbyTest, public ::testing::WithParamInterface<TicketCase> {};

TEST_P(LobbyTicketTest, TicketsOnlyOnceTheTutorialIsOver) {
    const TicketCase c = GetParam();
    // The row is the same for both stages, so the tutorial stage alone decides between tickets and
    // coins.
    boot({.maxCharaCount = 1, .time = 1, .ticketPer = 1001, .ticketCountMax = 2, .makeMoney = 7}, c.stage);
    frames(10);
    ASSERT_EQ(visitors(), 1);
    const int tickets = dm().getNowTicket();
    const double money = dm().getMoneyInHand();
    stack(1, {100, 30});
    ASSERT_TRUE(lobby()->touchPointCheck({140, 80}));
    // A ticket catch pays ticketCountMax tickets, here 2, in place of the 7 coins and not on top
    // of them.
    EXPECT_EQ(dm().getNowTicket() - tickets, c.ticket ? 2 : 0);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand() - money, c.ticket ? 0 : 7);
    EXPECT_TRUE(played(c.ticket ? AudioManager::TicketGet : AudioManager::CharaTap));
}

INSTANTIATE_TEST_SUITE_P(Stages, LobbyTicketTest,
                         ::testing::Values(TicketCase{TutorialSecondSale, false},
                                           TicketCase{TutorialEnd, true}));

// What a catch pops up over the visitor, in English: the coins grouped, one ticket or several.
struct CaptionCase {
    int ticketPer;
    int ticketCountMax;
    double makeMoney;
    const char* caption;
};

class LobbyCaptionTest : public LobbyTest, public ::testing::WithParamInterface<CaptionCase> {
  protected:
    void TearDown() override {
        // The base fixture is torn down first; the text language is shared by the whole process,
        // so it then goes back to Japanese for the tests that follow.
        LobbyTest::TearDown();
        Texts::use(Language::Japanese);
    }
};

TEST_P(LobbyCaptionTest, ACatchSaysWhatItPaidInEnglish) {
    const CaptionCase c = GetParam();
    // The language is chosen before the boot, so the tower is built with the English texts already
    // in use.
    ASSERT_TRUE(Texts::use(Language::English));
    boot({.maxCharaCount = 1,
          .time = 1,
          .ticketPer = c.ticketPer,
          .ticketCountMax = c.ticketCountMax,
          .makeMoney = c.makeMoney});
    frames(10);
    ASSERT_EQ(visitors(), 1);
    LobbyCharactorLayer* caught = lobby()->getCharactors().front();
    stack(1, {100, 30});
    ASSERT_TRUE(lobby()->touchPointCheck({140, 80}));
    frames(15);
    engine::Node* popup = caught->getChildByName("coinup");
    ASSERT_NE(popup, nullptr);
    auto* caption = popup->findChildByName<engine::ui::Text>("Text_time");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), c.caption);
}

// In the first row ticketPer is 0, so its ticketCountMax of 2 plays no part and coins are paid. In
// the ticket rows the 7 coins must not appear in the caption.
INSTANTIATE_TEST_SUITE_P(Rewards, LobbyCaptionTest,
                         ::testing::Values(CaptionCase{0, 2, 1500, "+1,500 coins"},
                                           CaptionCase{1001, 1, 7, "+1 ticket"},
                                           CaptionCase{1001, 3, 7, "+3 tickets"}));

TEST_F(LobbyTest, OnlyOneFeverVisitorWalksAtATime) {
    // The same feverPer makes a fever visitor certain elsewhere in these tests, so four ordinary
    // visitors out of five show the limit of one at work.
    boot({.maxCharaCount = 5, .time = 1, .feverPer = 1001});
    frames(30);
    ASSERT_EQ(visitors(), 5);
    EXPECT_EQ(feverVisitors(), 1);
}

TEST_F(LobbyTest, CatchingTheFeverVisitorStartsFeverWithoutCountingACatch) {
    boot({.maxCharaCount = 2, .time = 1, .feverPer = 1001, .feverTime = 30});
    int starts = 0;
    // Adding c.on counts the changes that switch fever on; one that switches it off adds 0.
    auto watch = dm().changes().on<change::Fever>([&](const change::Fever& c) { starts += c.on; });
    frames(5);
    LobbyCharactorLayer* fever = nullptr;
    for (LobbyCharactorLayer* c : lobby()->getCharactors())
        if (c->getCharaType() == CharaFever) fever = c;
    ASSERT_NE(fever, nullptr);
    fever->stopAllActions();
    fever->setPosition(200, 20);
    const double money = dm().getMoneyInHand();
    ASSERT_TRUE(lobby()->touchPointCheck({260, 100}));
    EXPECT_TRUE(dm().getIsFeaverMode());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(analyticsCount("\"category\":\"lobby\",\"action\":\"fever\""), 1);
    // Two seconds leave room for a late payment or count once the visitor has been caught; neither
    // may come.
    seconds(2);
    EXPECT_EQ(dm().getCatchNumber(), 0);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), money) << "the fever visitor pays nothing itself";
}

TEST_F(LobbyTest, FeverDoublesTheCrowdAndThePay) {
    // The interval of 1000 frames keeps ordinary spawning out of this test, so the visitors seen
    // after one frame are there because of fever. The crowd is 2 x 5 = 10 and a catch pays 2 x 7 =
    // 14.
    boot({.maxCharaCount = 5, .time = 1000, .feverPer = 1001, .makeMoney = 7});
    ASSERT_EQ(visitors(), 0);
    dm().setIsFeaverMode(true);
    frames(1);
    EXPECT_EQ(visitors(), 10) << "fever fills the street on its first frame";
    EXPECT_EQ(feverVisitors(), 0) << "no fever visitor while fever lasts";
    EXPECT_TRUE(lobby()->isFeverSpotlightOn());
    EXPECT_NE(lobby()->getChildByName("spotLightAnimationNode"), nullptr);
    EXPECT_FALSE(lobby()->getSpotlightNode()->isVisible());

    stack(1, {300, 30});
    const double money = dm().getMoneyInHand();
    ASSERT_TRUE(lobby()->touchPointCheck({340, 80}));
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand() - money, 14);
    frames(1);
    EXPECT_EQ(visitors(), 10) << "refilled a frame later";

    dm().setIsFeaverMode(false);
    // The limit is 5 again, yet the ten on the street are kept: the end of fever stops refilling
    // but removes nobody.
    frames(1);
    EXPECT_EQ(visitors(), 10) << "the extra visitors stay until caught";
    seconds(1.2f);
    EXPECT_EQ(lobby()->getChildByName("spotLightAnimationNode"), nullptr) << "the sweep winds down and goes";
    EXPECT_TRUE(lobby()->getSpotlightNode()->isVisible());
}

// While the catching lesson lasts every visitor carries a finger; once the first catch is inside only
// the fever visitor does, also among those still walking from before.
TEST_F(LobbyTest, TheCatchingLessonsFingersGoWhenItEnds) {
    boot({.maxCharaCount = 3, .time = 1}, TutorialSecondSale);
    frames(10);
    ASSERT_EQ(visitors(), 3);
    // Counts the visitors with a finger among the fever visitors or among the others, depending on
    // the argument; each comparison adds 0 or 1.
    auto pointedAt = [this](bool fever) {
        int n = 0;
        for (LobbyCharactorLayer* c : lobby()->getCharactors())
            n += (c->getCharaType() == CharaFever) == fever && c->getChildByName("finger") != nullptr;
        return n;
    };
    EXPECT_EQ(pointedAt(false), 3);

    // The others stand still off the street, so none of them turns (which redraws a visitor).
    stack(1, {300, 20});
    ASSERT_TRUE(lobby()->touchPointCheck({340, 70}));
    // The lesson ends when the caught visitor is inside and not at the tap, so the walk needs time
    // before the stage is read.
    seconds(6);
    ASSERT_EQ(dm().getTutorialType(), TutorialVisitorCaught);
    EXPECT_EQ(pointedAt(false), 0);
    // The row leaves feverPer at 0, so the fever visitor expected here does not come from that
    // setting.
    EXPECT_EQ(feverVisitors(), 1);
    EXPECT_EQ(pointedAt(true), 1);
}

TEST_F(LobbyTest, ATouchOutsideTheTowersViewCatchesNobody) {
    boot({.maxCharaCount = 1, .time = 1});
    frames(10);
    stack(1, {300, 2});
    // The bottom of the lobby lies under the banner strip when the tower is scrolled up a little.
    scene_->getTowerTable()->setContentOffset({0, -60}, false);
    frames(1);
    const Vec2 hidden = world({340, 20});
    // Checks the setup itself: the point must lie below y = 98, under the strip, or a missed catch
    // would prove nothing.
    ASSERT_LT(hidden.y, 98);
    EventDispatcher* d = director().getEventDispatcher();
    d->dispatchTouchBegan(1, hidden);
    d->dispatchTouchEnded(1, hidden);
    EXPECT_EQ(visitors(), 1);
}

}  // namespace
}  // namespace lobby_test
