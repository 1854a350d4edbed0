/*
 * Checks the shared helpers in Utils through tables of inputs and expected results: number, amount
 * and countdown texts, ticket prices, the device clock check, random picks and requests to the
 * tower. The formatting and plain ticket tests run without a fixture, while the rest use the state
 * fixture for its game data, clock or log. The last test stacks two HeardPrompts objects to see
 * which of them receives a request.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/FileUtils.h"
#include "game/common/Utils.h"
#include "game/text/Texts.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Fractions are dropped, not rounded, and negatives show as 0. The largest case is 2^64 - 1, which
// a long double with a 64-bit mantissa holds exactly while a double would round it up to 2^64.
TEST(UtilsFormat, NumbersAreGroupedByThousands) {
    const std::pair<long double, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1000005, "1,000,005"},
        {1234567.9L, "1,234,567"},
        {-5, "0"},
        {18446744073709551615.0L, "18,446,744,073,709,551,615"},
    };
    for (auto [x, text] : cases) EXPECT_EQ(Utils::formatNumber(x), text) << static_cast<double>(x);
}

// Unlike formatNumber, amounts are rounded to the nearest whole number, with the tie 2.5 going to
// the even 2. English groups the digits and Japanese does not.
TEST(UtilsFormat, AmountsFollowTheLanguage) {
    engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR});
    const std::tuple<double, const char*, const char*> cases[] = {
        {1500, "1500", "1,500"},
        {199.6, "200", "200"},
        {2.5, "2", "2"},  // an item's price: both languages round it alike
        {7130000000, "7130000000", "7,130,000,000"},
        {1234567.4, "1234567", "1,234,567"},
        {0, "0", "0"},
    };
    for (auto [x, japanese, english] : cases) {
        ASSERT_TRUE(Texts::use(Language::Japanese));
        EXPECT_EQ(Utils::formatAmount(x), japanese) << x;
        ASSERT_TRUE(Texts::use(Language::English));
        EXPECT_EQ(Utils::formatAmount(x), english) << x;
    }
    // The chosen language outlives this test, so it is put back for whatever runs next in the
    // process.
    Texts::use(Language::Japanese);
}

// Hours do not wrap at a day: 360000 / 3600 gives 100. The cap is 10^15 seconds, which is
// 277777777777 hours, 46 minutes and 40 seconds.
TEST(UtilsFormat, CountdownsAreHoursMinutesSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},
        {59.99, "00:00:59"},
        {3725.8, "01:02:05"},
        {360000, "100:00:00"},
        {-3, "00:00:00"},
        // Past what any accepted wait can be: capped rather than cast out of range.
        {1e300, "277777777777:46:40"},
        {std::numeric_limits<double>::infinity(), "277777777777:46:40"},
    };
    for (auto [s, text] : cases) EXPECT_EQ(Utils::time00String(s), text) << s;
}

// The quotient is rounded up, with a floor of one ticket even when no time is left: 601 / 600
// starts a second block and costs 2. Results too large for an int stop at INT_MAX.
TEST(UtilsTickets, EveryStartedBlockCostsATicket) {
    const std::tuple<double, double, int> cases[] = {
        {0.5, 600, 1}, {600, 600, 1}, {601, 600, 2}, {0, 600, 1}, {-10, 600, 1}, {1e30, 1, INT_MAX},
    };
    for (auto [remaining, perTicket, tickets] : cases) {
        EXPECT_EQ(Utils::getTicketCountForTime(remaining, perTicket), tickets) << remaining;
    }
}

class UtilsWithGame : public lh_test::StateTestBase {};

// The block length is not passed in here but comes from the game's data. The expected counts fit
// blocks of 600 seconds, where 1201 seconds start a third.
TEST_F(UtilsWithGame, TicketPricesUseTheConfiguration) {
    EXPECT_EQ(Utils::getShopTicketCountForTime(Izakaya, 601), 2);
    EXPECT_EQ(Utils::getShopTicketCountForTime(Izakaya, 0.5), 1);
    EXPECT_EQ(Utils::getAddFloorTicketCountForTime(1201), 3);
}

TEST_F(UtilsWithGame, ClockCheckAllowsSeventeenHundredThirtyEightSeconds) {
    const double now = static_cast<double>(clock().now());
    // The limit holds in both directions and the server's time counts as whole seconds with the
    // fraction cut off. So now + 1738.9 becomes 1738 ahead and passes, while now - 1738.5 becomes
    // 1739 behind and fails.
    const std::pair<double, bool> cases[] = {
        {now - 1738, false}, {now + 1738, false},   {now - 1739, true},
        {now + 1739, true},  {now + 1738.9, false}, {now - 1738.5, true},
    };
    for (auto [server, skewed] : cases) EXPECT_EQ(Utils::isDeviceClockOff(server), skewed) << server - now;
    // Times no integer holds are no times to trust.
    for (double absurd :
         {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(Utils::isDeviceClockOff(absurd)) << absurd;
}

TEST_F(UtilsWithGame, RandomHelpersStayInRangeAndFollowTheirWeights) {
    for (int i = 0; i < 200; ++i) {
        const float f = Utils::getRandomFloat(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LT(f, 2.0f);
        const int n = Utils::getRandomInt(3, 5);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
        // The result is a zero-based index into the weights, and entries of weight zero cannot be
        // picked; an empty list gives 0.
        EXPECT_EQ(Utils::getRandomCheatNum({0, 2.5f, 0}), 1);
    }
    EXPECT_EQ(Utils::getRandomInt(7, 7), 7);
    EXPECT_FALSE(Utils::isRandomPossibility(0));
    EXPECT_TRUE(Utils::isRandomPossibility(100));
    EXPECT_EQ(Utils::getRandomCheatNum({}), 0);
    int ones = 0;
    for (int i = 0; i < 1000; ++i) ones += Utils::getRandomCheatNum({1, 3}) == 1;
    // Index 1 holds 3 of 4 parts, so about 750 of 1000 draws. The standard deviation is near 14,
    // which makes a chance miss of more than 60 very rare.
    EXPECT_NEAR(ones, 750, 60);
}

TEST_F(UtilsWithGame, TheTowerHelpersReachWhoeverAnswersLast) {
    // Must run before any HeardPrompts exists, since the log line is expected only when nobody
    // answers.
    Utils::showMainSceneAlert("nobody hears this");
    EXPECT_TRUE(logContains("nobody answers the alert"));
    lh_test::HeardPrompts first;
    {
        lh_test::HeardPrompts second;
        Utils::showMainSceneAlert("所持金が足りません");
        Utils::showMainSceneTicketAlert();
        Utils::openMainSceneTicketStore();
        EXPECT_EQ(second.alerts, std::vector<std::string>{"所持金が足りません"});
        EXPECT_EQ(second.ticketShortages, 1);
        EXPECT_EQ(second.ticketStores, 1);
    }
    // The one that started first answers once the later one has gone, not before.
    EXPECT_TRUE(first.alerts.empty());
    // The exact one-element list also shows that requests heard by the second object are not
    // replayed to the first.
    Utils::showMainSceneAlert("again");
    EXPECT_EQ(first.alerts, std::vector<std::string>{"again"});
    Utils::underTutorialRestart();
    Utils::undertutorialReady();
    EXPECT_EQ(first.lessonRestarts, 1);
    EXPECT_EQ(first.lessonReadies, 1);
}

}  // namespace
