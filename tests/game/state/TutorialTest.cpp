// The tutorial's state machine: it moves only forward and only from the lesson named, it catches up
// with a tower that moved on while the app was away, and a move the store cannot save leaves it where
// it was.
#include <gtest/gtest.h>

#include "game/state/Tutorial.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Sets up the two things the tutorial depends on, the stored stage and the state of the shop
// floors. The tests then call Tutorial and read the stage back through it.
class TutorialTest : public lh_test::StateTestBase {
  protected:
    Tutorial& tutorial() { return dm().tutorial(); }
    // An Empty floor is written without a shop type, whatever type the caller passes. The stock is
    // set by comparing enum values, so the order of ShopState matters here: from Ordering onwards
    // the shop holds Stocking1, before it none. The assertion leaves only this helper, so after a
    // failed write the test itself still runs on.
    void floorIn(int floor, ShopType type, ShopState state) {
        Shop s;
        s.floor = floor;
        s.type = state == Empty ? ShopTypeNone : type;
        s.state = state;
        s.stockingType = state >= Ordering ? Stocking1 : StockingTypeNone;
        ASSERT_TRUE(dm().writeShop(s));
    }
    // Writes the stored stage directly instead of going through moveOn, which refuses to go back.
    // That lets a loop start one case at TutorialEnd and the next at an early lesson. It depends
    // on Tutorial reading its stage from this same key.
    void atStage(TutorialType stage) {
        DataManager::getDefaultUD()->setIntegerForKey("tutorialType", stage);
        DataManager::getDefaultUD()->flush();
    }
};

TEST_F(TutorialTest, MovesOnOnlyForwardAndOnlyFromTheLessonNamed) {
    std::vector<TutorialType> published;
    // Collects the stages that are announced. The single entry expected further down shows that
    // the two refused moves publish nothing.
    auto watch =
        dm().changes().on<change::Tutorial>([&](const change::Tutorial& c) { published.push_back(c.stage); });
    EXPECT_TRUE(tutorial().moveOn(TutorialFresh, TutorialStarted).isDone());
    EXPECT_EQ(tutorial().moveOn(TutorialFresh, TutorialStarted).refusal, Refusal::NotNow)
        << "not there any more";
    EXPECT_EQ(tutorial().moveOn(TutorialStarted, TutorialFresh).refusal, Refusal::NotNow) << "never back";
    EXPECT_EQ(tutorial().stage(), TutorialStarted);
    EXPECT_EQ(published, std::vector<TutorialType>{TutorialStarted});
    // After the restart the stage has to come from what was saved, so this checks the write and
    // not just the value in memory.
    restartApp();
    EXPECT_EQ(dm().tutorial().stage(), TutorialStarted);
}

TEST_F(TutorialTest, ALockedStoreKeepsTheLessonAndSaysSo) {
    StoreLocked locked;
    // Without a working lock the move would simply succeed, so the test stops here if the lock did
    // not take.
    ASSERT_TRUE(locked.ok);
    EXPECT_TRUE(tutorial().moveOn(TutorialFresh, TutorialStarted).isNotSaved());
    EXPECT_EQ(tutorial().stage(), TutorialFresh);
}

// The numbers are fixed points of the mapping: TutorialFeverEnded is lesson 11, and TutorialEnd
// gives 12, one past it. At the end the tutorial counts as finished, pays for nothing and points
// at nothing.
TEST_F(TutorialTest, EachStageIsALessonOfTheScriptAndTheEndIsNone) {
    EXPECT_EQ(Tutorial::lessonOf(TutorialFresh), 0);
    EXPECT_EQ(Tutorial::lessonOf(TutorialSecondSale), 9);
    EXPECT_EQ(Tutorial::lessonOf(TutorialFeverEnded), 11);
    EXPECT_EQ(Tutorial::lessonOf(TutorialEnd), 12);
    atStage(TutorialEnd);
    EXPECT_TRUE(tutorial().isFinished());
    EXPECT_FALSE(tutorial().paysForThePlayer());
    EXPECT_EQ(tutorial().pointsAt(), Tutorial::Target::Nothing);
}

TEST_F(TutorialTest, AResumedLessonCatchesUpWithWhatTheTowerDidMeanwhile) {
    // The fields first and second are the states of the two tutorial shops, stage is the lesson
    // stored before the catch-up and after the lesson expected once it has run.
    struct Case {
        const char* what;
        TutorialType stage;
        ShopState first, second;
        TutorialType after;
    };
    const Case cases[] = {
        {"the first delivery arrived while away", TutorialFirstOrder, OrderArrived, Empty,
         TutorialFirstArrival},
        {"the first delivery is still on its way", TutorialFirstOrder, Ordering, Empty, TutorialFirstOrder},
        {"the first stock is on sale", TutorialFirstArrival, Selling, Empty, TutorialFirstSale},
        // Sold out, the shop looks as it did before its first order: the lesson stays.
        {"the first shop is open without stock", TutorialFirstArrival, Open, Empty, TutorialFirstArrival},
        {"the second delivery arrived", TutorialSecondShopOpened, Selling, OrderArrived,
         TutorialSecondArrival},
        {"the second shop still waits for its order", TutorialSecondShopOpened, Selling, Open,
         TutorialSecondShopOpened},
        {"the second stock is on sale", TutorialSecondArrival, Selling, Selling, TutorialSecondSale},
        {"a construction finished: its lesson takes it as it is", TutorialStarted, Built, Empty,
         TutorialStarted},
    };
    // The tower carries over from one round to the next, so each round writes the stage and both
    // floors again, Empty included. Otherwise a second shop left by an earlier case could move a
    // later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        atStage(c.stage);
        floorIn(Tutorial::kFirstShopFloor, Izakaya, c.first);
        floorIn(Tutorial::kSecondShopFloor, CabaretClub, c.second);
        // Staying put is also a success: with the first delivery still in Ordering, the call is
        // done and the stage remains TutorialFirstOrder.
        EXPECT_TRUE(tutorial().catchUpWithTheTower().isDone());
        EXPECT_EQ(tutorial().stage(), c.after);
    }
}

// The first order's lesson hands out the player's first tickets; a delivery that arrived while away
// passes that lesson by, and the tickets come all the same, once.
TEST_F(TutorialTest, TheFirstOrdersGiftIsPaidWhenItsLessonIsPassedByAndOnlyOnce) {
    atStage(TutorialFirstOrder);
    floorIn(Tutorial::kFirstShopFloor, Izakaya, OrderArrived);
    // The balance is read before the catch-up, so the later sum contains exactly one gift.
    const int tickets = dm().getNowTicket();
    const int gift = dm().getDefaultTicketCount();
    // With a gift of 0 the balance checks below would pass even if nothing had been paid.
    ASSERT_GT(gift, 0);
    ASSERT_TRUE(tutorial().catchUpWithTheTower().isDone());
    EXPECT_EQ(tutorial().stage(), TutorialFirstArrival);
    EXPECT_EQ(dm().getNowTicket(), tickets + gift);
    // The restart shows that the gift was saved and is not paid again on loading. The direct
    // request after it is refused because the gift has already been handed out.
    restartApp();
    EXPECT_EQ(dm().getNowTicket(), tickets + gift);
    EXPECT_TRUE(dm().rewards().giveLessonTickets().isRefused());
}

// The stage stays at TutorialSecondShopBuilt throughout and only the shop's state changes, so
// pointsAt has to look at the floor as well as the lesson.
TEST_F(TutorialTest, TheSecondConstructionsFingerGoesToItsFloorOnceItIsBuilt) {
    atStage(TutorialSecondShopBuilt);
    floorIn(Tutorial::kSecondShopFloor, CabaretClub, Building);
    EXPECT_EQ(tutorial().pointsAt(), Tutorial::Target::ConstructionSkip);
    floorIn(Tutorial::kSecondShopFloor, CabaretClub, Built);
    EXPECT_EQ(tutorial().pointsAt(), Tutorial::Target::ThirdFloor);
}

// The floor decides together with the stage. At TutorialFirstArrival a sale on the second shop's
// floor is refused and the stage stays, so the first shop's sale can still end the lesson. The
// last call repeats a sale whose lesson is already over, and is refused too.
TEST_F(TutorialTest, AStockPutOnSaleEndsOnlyTheLessonThatAskedForIt) {
    atStage(TutorialFirstArrival);
    EXPECT_EQ(tutorial().stockWentOnSale(Tutorial::kSecondShopFloor).refusal, Refusal::NotNow);
    EXPECT_TRUE(tutorial().stockWentOnSale(Tutorial::kFirstShopFloor).isDone());
    EXPECT_EQ(tutorial().stage(), TutorialFirstSale);
    atStage(TutorialSecondArrival);
    EXPECT_TRUE(tutorial().stockWentOnSale(Tutorial::kSecondShopFloor).isDone());
    EXPECT_EQ(tutorial().stage(), TutorialSecondSale);
    EXPECT_EQ(tutorial().stockWentOnSale(Tutorial::kSecondShopFloor).refusal, Refusal::NotNow);
}

TEST_F(TutorialTest, EachStepOfTheGameEndsOnlyTheLessonThatAskedForIt) {
    using Step = VerbResult (Tutorial::*)();
    // Each step is a member function pointer, so one loop can drive them all. Some steps serve two
    // lessons: shopBought leads from TutorialFresh to TutorialStarted, but from TutorialFirstSale
    // to TutorialSecondShopBuilt.
    struct Case {
        const char* what;
        Step step;
        TutorialType from, to;
    };
    const Case cases[] = {
        {"the first shop bought", &Tutorial::shopBought, TutorialFresh, TutorialStarted},
        {"the second shop bought", &Tutorial::shopBought, TutorialFirstSale, TutorialSecondShopBuilt},
        {"the first shop opened", &Tutorial::shopOpened, TutorialStarted, TutorialFirstShopOpened},
        {"the second shop opened", &Tutorial::shopOpened, TutorialSecondShopBuilt, TutorialSecondShopOpened},
        {"the first stock ordered", &Tutorial::stockOrdered, TutorialFirstShopOpened, TutorialFirstOrder},
        {"the first delivery", &Tutorial::deliveryArrived, TutorialFirstOrder, TutorialFirstArrival},
        {"the second delivery", &Tutorial::deliveryArrived, TutorialSecondShopOpened, TutorialSecondArrival},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        atStage(c.from);
        EXPECT_TRUE((tutorial().*c.step)().isDone());
        EXPECT_EQ(tutorial().stage(), c.to);
        // Any other lesson: nothing moves.
        for (TutorialType other : {TutorialSecondSale, TutorialFeverEnded, TutorialEnd}) {
            // None of these three stages is the starting lesson of a step in the table, so a
            // refusal is right for every pairing.
            atStage(other);
            EXPECT_EQ((tutorial().*c.step)().refusal, Refusal::NotNow);
            EXPECT_EQ(tutorial().stage(), other);
        }
    }
}

TEST_F(TutorialTest, EachLessonLetsOnlyItsOwnCellThrough) {
    // Each stage is paired with the cells it leaves open. The lists are in ascending order because
    // the loop below tries the cells from 0 to 3 and compares whole vectors.
    const std::pair<TutorialType, std::vector<int>> cases[] = {
        {TutorialFresh, {1}},      {TutorialFirstOrder, {0, 1, 2, 3}}, {TutorialSecondArrival, {2}},
        {TutorialSecondSale, {0}}, {TutorialFeverEnded, {0, 1, 2, 3}}, {TutorialEnd, {0, 1, 2, 3}},
    };
    for (const auto& [stage, open] : cases) {
        SCOPED_TRACE(stage);
        atStage(stage);
        std::vector<int> seen;
        for (int cell = 0; cell <= 3; ++cell)
            if (tutorial().mayTapCell(cell)) seen.push_back(cell);
        EXPECT_EQ(seen, open);
    }
}

}  // namespace
