// The wallet's gains as units of work: each reward is paid together with what says it was paid, at
// every write a killed process can stop at, and nothing at all when the store cannot commit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/SettingsStore.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// One verb of the table: how to make it owed, how to run it, and what says it was paid.
struct RewardCase {
    const char* what;
    std::function<void()> owe;
    std::function<VerbResult()> verb;
    std::function<bool()> marked;  // the stamp, counter or flag that goes with the pay
};

// The billing service's own mark of the order it handed over, written but not committed when the
// credit comes (as the desktop ledger leaves its consumed mark).
constexpr const char* kOrderMark = "test.orderConsumed";

class RewardsTest : public lh_test::StateTestBase {
  protected:
    Rewards& rewards() { return dm().rewards(); }
    engine::SettingsStore& store() { return *DataManager::getDefaultUD(); }

    std::vector<RewardCase> rewardCases() {
        return {
            {"login bonus", [] {}, [this] { return rewards().collectLoginBonus(); },
             [this] { return !dm().getIsLoginBonus() && dm().getLoginBonusCount() == 1; }},
            {"ticket pack with its order mark", [] {},
             [this] {
                 store().setBoolForKey(kOrderMark, true);
                 return rewards().creditTicketPack(120);
             },
             [this] { return store().getBoolForKey(kOrderMark, false); }},
            {"coin pack", [] {}, [this] { return rewards().buyCoinPack(5000, 4); },
             [this] { return dm().getMoneyInHand() == 6500 && dm().getNowTicket() == 6; }},
            {"zoom share", [] {}, [this] { return rewards().rewardZoomShare(); },
             [this] { return !dm().getIsZoomShareOk(); }},
            {"review thanks", [this] { dm().setIsReviewShowTicketAlert(true); },
             [this] { return rewards().rewardReview(); },
             [this] { return !dm().getIsReviewShowTicketAlert(); }},
            {"graduation gift",
             [this] {
                 store().setIntegerForKey("tutorialType", TutorialFeverEnded);
                 store().flush();
             },
             [this] { return rewards().giveGraduationGift(); },
             [this] { return dm().getTutorialType() == TutorialEnd; }},
            {"caught visitor", [] {}, [this] { return rewards().catchVisitor(); },
             [this] { return dm().getCatchNumber() == 1; }},
            {"first order's lesson tickets",
             [this] {
                 store().setIntegerForKey("tutorialType", TutorialFirstOrder);
                 store().flush();
             },
             [this] { return rewards().giveLessonTickets(); },
             [this] { return store().getBoolForKey("tutorialTicketsGiven", false); }},
            {"movie", [] {}, [this] { return rewards().rewardMovie(); }, nullptr},
            {"milestone share", [] {}, [this] { return rewards().rewardMilestoneShare(); }, nullptr},
        };
    }

    // A fresh game after the tutorial with 10 tickets and 1500 coins.
    void startOver() {
        dm().deleteAllUserDefault();
        ASSERT_TRUE(dm().perseJsonData(""));
        dm().setTutorialType(TutorialEnd);
        dm().setTicketPlusTicket(10);
    }
};

TEST_F(RewardsTest, EachRewardIsPaidIfAndOnlyIfItsMarkIsSavedAtEveryWrite) {
    for (const RewardCase& c : rewardCases()) {
        SCOPED_TRACE(c.what);
        int paidRounds = 0;
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE("stopped at write " + std::to_string(stopAt));
            startOver();
            c.owe();
            const int tickets = dm().getNowTicket();
            const double coins = dm().getMoneyInHand();
            const int exit = runStoppedAtWrite(stopAt, [&] { c.verb(); });
            const bool paid = dm().getNowTicket() != tickets || dm().getMoneyInHand() != coins;
            if (c.marked) {
                EXPECT_EQ(paid, c.marked());
            }
            paidRounds += paid;
            if (exit == kFinished) {
                EXPECT_TRUE(paid);
                break;
            }
            ASSERT_EQ(exit, kKilled);
        }
        EXPECT_GE(paidRounds, 1);
    }
}

TEST_F(RewardsTest, ALockedStoreSavesNoRewardAndSaysSo) {
    for (const RewardCase& c : rewardCases()) {
        SCOPED_TRACE(c.what);
        startOver();
        c.owe();
        const int tickets = dm().getNowTicket();
        const double coins = dm().getMoneyInHand();
        const int catches = dm().getCatchNumber();
        int walletChanges = 0;
        auto watch = dm().changes().on<change::Wallet>([&](const change::Wallet&) { ++walletChanges; });
        VerbResult result;
        {
            StoreLocked locked;
            ASSERT_TRUE(locked.ok);
            result = c.verb();
        }
        EXPECT_TRUE(result.isNotSaved());
        EXPECT_EQ(walletChanges, 0);
        // Memory is the disk: nothing of the verb is left, now or after a restart.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(dm().getNowTicket(), tickets);
            EXPECT_EQ(dm().getMoneyInHand(), coins);
            EXPECT_EQ(dm().getCatchNumber(), catches);
            if (c.marked) {
                EXPECT_FALSE(c.marked());
            }
            restartApp();
            ASSERT_TRUE(dm().perseJsonData(""));
        }
    }
}

TEST_F(RewardsTest, RefusalsChangeNothing) {
    dm().setTutorialType(TutorialEnd);
    dm().setTicketPlusTicket(3);
    ASSERT_TRUE(rewards().collectLoginBonus().isDone());
    const int tickets = dm().getNowTicket();
    const double coins = dm().getMoneyInHand();
    struct Case {
        const char* what;
        std::function<VerbResult()> verb;
        Refusal why;
    };
    const Case cases[] = {
        {"second login bonus the same day", [&] { return rewards().collectLoginBonus(); },
         Refusal::AlreadyTaken},
        {"coin pack for more tickets than held", [&] { return rewards().buyCoinPack(5000, tickets + 1); },
         Refusal::NotEnoughTickets},
        {"review thanks not owed", [&] { return rewards().rewardReview(); }, Refusal::AlreadyTaken},
        {"graduation gift after the tutorial", [&] { return rewards().giveGraduationGift(); },
         Refusal::AlreadyTaken},
        {"a pack of no tickets", [&] { return rewards().creditTicketPack(0); }, Refusal::NotNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VerbResult r = c.verb();
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.refusal, c.why);
        EXPECT_EQ(dm().getNowTicket(), tickets);
        EXPECT_EQ(dm().getMoneyInHand(), coins);
    }
}

TEST_F(RewardsTest, ALessonDoesNotWaiveTheTicketsOfACoinPack) {
    dm().setTutorialType(TutorialFirstOrder);
    ASSERT_EQ(dm().getNowTicket(), 0);
    EXPECT_EQ(rewards().buyCoinPack(5000, 4).refusal, Refusal::NotEnoughTickets);
    EXPECT_EQ(dm().getMoneyInHand(), 1500);
}

TEST_F(RewardsTest, TheFirstOrdersLessonGivesItsTicketsOnceAndOnlyInThatLesson) {
    dm().setTutorialType(TutorialFirstShopOpened);
    EXPECT_EQ(rewards().giveLessonTickets().refusal, Refusal::NotNow);
    dm().setTutorialType(TutorialFirstOrder);
    EXPECT_TRUE(rewards().giveLessonTickets().isDone());
    // Its hint shown again (a restart, a return from the background) gives nothing more.
    restartApp();
    ASSERT_TRUE(dm().perseJsonData(""));
    EXPECT_EQ(rewards().giveLessonTickets().refusal, Refusal::AlreadyTaken);
    EXPECT_EQ(dm().getNowTicket(), dm().getDefaultTicketCount());
}

TEST_F(RewardsTest, ACaughtVisitorIsPaidAndCountedAtOnce) {
    dm().setTutorialType(TutorialEnd);
    Rewards::Catch paid;
    ASSERT_TRUE(rewards().catchVisitor(&paid).isDone());
    EXPECT_EQ(dm().getCatchNumber(), 1);
    EXPECT_EQ(dm().getNowTicket(), paid.tickets);
    EXPECT_EQ(dm().getMoneyInHand(), 1500 + paid.coins);
    // In fever time a visitor brings twice the coins.
    dm().setTutorialType(TutorialEnd);
    dm().setIsFeaverMode(true);
    Rewards::Catch fever;
    for (int i = 0; i < 20 && (i == 0 || fever.ticket); ++i)
        ASSERT_TRUE(rewards().catchVisitor(&fever).isDone());
    ASSERT_FALSE(fever.ticket);
    EXPECT_EQ(fever.coins, 2 * dm().getNowLobbyBalance().makeMoney);
}

}  // namespace

namespace {

// Going to review marks the review and owes its thanks in one save: a kill never leaves the one without
// the other (a marked review whose thanks were never owed would never be paid).
TEST_F(RewardsTest, GoingToReviewMarksItAndOwesTheThanksTogether) {
    int stopAt = 0;
    for (;; ++stopAt) {
        SCOPED_TRACE("stopped at write " + std::to_string(stopAt));
        startOver();
        const int exit = runStoppedAtWrite(stopAt, [&] { rewards().reviewOpened(); });
        EXPECT_EQ(dm().getIsReview(), dm().getIsReviewShowTicketAlert());
        if (exit == kFinished) {
            EXPECT_TRUE(dm().getIsReview());
            break;
        }
        ASSERT_EQ(exit, kKilled);
    }
    EXPECT_GE(stopAt, 1) << "the verb's commit is one of its writes";
    EXPECT_TRUE(rewards().reviewOpened().isRefused());
}

}  // namespace
