/*
 * Checks the player's saved values through DataManager: coins, tickets, counters, tutorial stage,
 * time stamps, timed rewards and the reset. Many tests put a raw value under a key of the settings
 * store and read it through a getter, since limits must hold for what is already stored and not
 * just for what is added. The time tests set the offset and local time, take a stamp, move the
 * clock and ask again, so the order of those calls decides the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <variant>

#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"

namespace {

class PlayerStoreTest : public lh_test::GameTestFixture {
  protected:
    // Fetched at each call and not kept, because a test may destroy the instance and go on with a
    // new one.
    DataManager& dm() { return *DataManager::getInstance(); }
    // Also fetched each time, since the reset test replaces the store's instance halfway through.
    engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
};

// Defaults are not all zero. The saved buy index is -1, because 0 is itself an index, and a sales
// time that was never stamped reads as now. Both timed rewards are available before anything has
// been claimed.
TEST_F(PlayerStoreTest, FreshGameReadsTheDefaults) {
    EXPECT_EQ(dm().getMoneyInHand(), 0);
    EXPECT_TRUE(dm().isMoney(0));
    EXPECT_FALSE(dm().isMoney(0.5L));
    EXPECT_EQ(dm().getNowTicket(), 0);
    EXPECT_EQ(dm().getTotalSalesMoney(), 0);
    EXPECT_EQ(dm().getUsedTotalMoney(), 0);
    EXPECT_EQ(dm().getTotalItemNumber(), 0);
    EXPECT_EQ(dm().getCatchNumber(), 0);
    EXPECT_EQ(dm().getShopCount(), 0);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 0);
    EXPECT_EQ(dm().getSavedBuyEndIndex(), -1);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_EQ(dm().getBuildingStartTime(), 0);
    EXPECT_EQ(dm().getBusinessHours(), 0);
    EXPECT_EQ(dm().getUpdateSalesTime(), clock().now());
    EXPECT_TRUE(dm().getIsLoginBonus());
    EXPECT_TRUE(dm().getIsZoomShareOk());
    EXPECT_EQ(dm().getTutorialType(), TutorialFresh);
    EXPECT_FALSE(dm().getIsNoti());
    EXPECT_FALSE(dm().getIsBGM());
    EXPECT_FALSE(dm().getOKForeGround());
    EXPECT_EQ(dm().getJsonText(), "");
}

// Coins are kept as text, so the amounts are chosen to expose lost digits. 123456789.25 has more
// digits than a float can hold, and destroying the instance makes the getter read the text again.
TEST_F(PlayerStoreTest, MoneyIsStoredAsSixDecimalTextAtFullPrecision) {
    dm().setMoneyInHandPlusMoney(123456789.25L);
    EXPECT_EQ(store().getStringForKey("moneyInHand"), "123456789.250000");
    dm().destroyInstance();
    EXPECT_EQ(dm().getMoneyInHand(), 123456789.25);

    // Empties the purse and also sets the used total checked at the end, because this is the only
    // deduction in the test.
    dm().setMoneyInHandReduceMoney(dm().getMoneyInHand());
    dm().setMoneyInHandPlusMoney(20'000'000.0L);
    // Above 16,777,216 a float can no longer hold every whole number, so in a float this single
    // coin would vanish from 20,000,001.
    dm().setMoneyInHandPlusMoney(1.0L);
    EXPECT_EQ(dm().getMoneyInHand(), 20'000'001.0);
    dm().setMoneyInHandPlusMoney(0);
    dm().setMoneyInHandPlusMoney(-5);
    EXPECT_EQ(dm().getMoneyInHand(), 20'000'001.0);
    EXPECT_EQ(dm().getUsedTotalMoney(), 123456789.25);
}

// During the tutorial, true means that the step may go on, not that anything was paid: balance and
// used total stay as they were. A caller cannot take the result as proof of payment.
TEST_F(PlayerStoreTest, UnpayableDeductionsChangeNothingAndSucceedOnlyDuringTheTutorial) {
    dm().setTicketPlusTicket(3);
    dm().setMoneyInHandPlusMoney(100);
    // Listed in rising order because the stored stage never goes back; in another order the later
    // rows would run at the wrong stage.
    for (TutorialType stage : {TutorialFresh, TutorialSecondSale, TutorialEnd}) {
        SCOPED_TRACE(stage);
        dm().setTutorialType(stage);
        const bool inTutorial = stage != TutorialEnd;
        EXPECT_EQ(dm().setTicketReduceTicket(5), inTutorial);
        EXPECT_EQ(dm().setMoneyInHandReduceMoney(101), inTutorial);
        EXPECT_EQ(dm().getNowTicket(), 3);
        EXPECT_EQ(dm().getMoneyInHand(), 100);
        EXPECT_EQ(dm().getUsedTotalMoney(), 0);
    }
    // Spending exactly what is there is allowed, even after the tutorial: 3 of 3 tickets leaves 0.
    EXPECT_TRUE(dm().setTicketReduceTicket(3));
    EXPECT_EQ(dm().getNowTicket(), 0);
    EXPECT_TRUE(dm().setMoneyInHandReduceMoney(40));
    EXPECT_EQ(dm().getMoneyInHand(), 60);
    EXPECT_EQ(dm().getUsedTotalMoney(), 40);
}

TEST_F(PlayerStoreTest, CountersIgnoreNonPositiveAdditionsAndGuardTheirBounds) {
    dm().setTicketPlusTicket(0);
    dm().setTotalItemNumberPlus(0);
    dm().setTotalSalesMoneyPlus(-1);
    // The count is already 0 here and must not drop to -1.
    dm().reduceOneShopCount();
    EXPECT_EQ(dm().getNowTicket(), 0);
    EXPECT_EQ(dm().getTotalItemNumber(), 0);
    EXPECT_EQ(dm().getTotalSalesMoney(), 0);
    EXPECT_EQ(dm().getShopCount(), 0);

    // The index only moves forward, so 2 after 4 is ignored.
    dm().setSaveBuyEndIndex(4);
    dm().setSaveBuyEndIndex(2);
    EXPECT_EQ(dm().getSavedBuyEndIndex(), 4);
}

TEST_F(PlayerStoreTest, CountersStopAtTheirLimitsInsteadOfWrapping) {
    const int most = std::numeric_limits<int>::max();
    // Two below the largest int, so adding 5 would overflow, which is undefined for a signed int.
    // The sum has to be limited before it is formed.
    store().setIntegerForKey("totalItemNumber", most - 2);
    dm().setTotalItemNumberPlus(5);
    EXPECT_EQ(dm().getTotalItemNumber(), most);
    store().setIntegerForKey("ticket", most - 1);
    dm().setTicketPlusTicket(10);
    EXPECT_EQ(dm().getNowTicket(), most);
    store().setIntegerForKey("CatchNumber", most);
    dm().setCatchNumberPlusOne();
    EXPECT_EQ(dm().getCatchNumber(), most);

    // Coins: a revenue of 1e308 twice would be inf for good; it stops at the limit and can be spent.
    dm().setMoneyInHandPlusMoney(1e308L);
    dm().setMoneyInHandPlusMoney(1e308L);
    dm().setTotalSalesMoneyPlus(1e308);
    dm().setTotalSalesMoneyPlus(1e308);
    EXPECT_EQ(dm().getMoneyInHand(), kCoinLimit);
    EXPECT_EQ(dm().getTotalSalesMoney(), kCoinLimit);
    // Shows why the limit must be finite: taking 1000 from infinity leaves infinity, whereas here
    // the balance really drops.
    EXPECT_TRUE(dm().setMoneyInHandReduceMoney(1000));
    EXPECT_EQ(dm().getMoneyInHand(), kCoinLimit - 1000);
    // What an earlier version may have stored reads as the nearest sane amount.
    for (auto [stored, read] : {std::pair<const char*, double>{"inf", kCoinLimit}, {"nan", 0}, {"-5", 0}}) {
        // Written as strings because that is how coins are stored. Infinity becomes the limit; nan
        // and a negative amount become 0, so comparisons with a price keep working.
        store().setStringForKey("moneyInHand", stored);
        EXPECT_EQ(dm().getMoneyInHand(), read) << stored;
    }
}

TEST_F(PlayerStoreTest, StoredCountsOutOfRangeReadAsTheNearestValueInRange) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to the getter, so that each row pairs a key with the method that reads it.
        int (DataManager::*read)();
        int expected;
    };
    // Each getter has its own range: floors and shops from 0 to kMaxFloorCount, the buy index from
    // -1 to 9, the login count up to 4. The last three rows test just the lower bound of 0.
    const Case cases[] = {
        {"buildingMaxRank", 2000000000, &DataManager::getNowBuildingMaxRank, kMaxFloorCount},
        {"buildingMaxRank", 1000, &DataManager::getNowBuildingMaxRank, kMaxFloorCount},
        {"buildingMaxRank", -7, &DataManager::getNowBuildingMaxRank, 0},
        {"ShopCount", 5000, &DataManager::getShopCount, kMaxFloorCount},
        {"shopCellBuyEndIndex", 50, &DataManager::getSavedBuyEndIndex, 9},
        {"shopCellBuyEndIndex", -9, &DataManager::getSavedBuyEndIndex, -1},
        {"LoginBonusCount", 77, &DataManager::getLoginBonusCount, 4},
        {"ticket", -3, &DataManager::getNowTicket, 0},
        {"totalItemNumber", -1, &DataManager::getTotalItemNumber, 0},
        {"endStoryIndex", -2, &DataManager::getEndStoryIndex, 0},
    };
    for (const Case& c : cases) {
        store().setIntegerForKey(c.key, c.stored);
        // The outer parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_EQ((dm().*c.read)(), c.expected) << c.key << " = " << c.stored;
    }
    // The tower is built from the count: two billion floors are the most the game can have.
    store().setIntegerForKey("buildingMaxRank", 2000000000);
    EXPECT_EQ(dm().getShopList().size(), static_cast<size_t>(kMaxFloorCount));
}

// Setting a stage below the stored one does nothing, so TutorialFirstOrder after TutorialFirstSale
// is ignored. Moving forward may skip stages.
TEST_F(PlayerStoreTest, TutorialStageNeverGoesBack) {
    dm().setTutorialType(TutorialFirstSale);
    dm().setTutorialType(TutorialFirstOrder);
    EXPECT_EQ(dm().getTutorialType(), TutorialFirstSale);
    dm().setTutorialType(TutorialFeverEnded);
    dm().setTutorialType(TutorialEnd);
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
}

// The second call comes an hour later and must not move the stamp. Despite its name,
// getBusinessHours counts seconds: one hour reads as 3600, not 1.
TEST_F(PlayerStoreTest, BuildingStartTimeKeepsTheFirstLaunch) {
    const int64_t first = clock().now();
    dm().setBuildingStartTime();
    clock().advance(3600);
    dm().setBuildingStartTime();
    EXPECT_EQ(dm().getBuildingStartTime(), first);
    EXPECT_EQ(dm().getBusinessHours(), 3600);
}

TEST_F(PlayerStoreTest, TimestampsKeepTheirMomentAcrossAChangeOfTimeZone) {
    const int64_t t = clock().now();
    dm().setAddFloorStartTime(t);
    setUtcOffset(8 * 3600);
    EXPECT_EQ(dm().getAddFloorStartTime(), t);
    // Zero clears the stamp and must come back as 0, not as a local date turned into a moment.
    dm().setAddFloorStartTime(0);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);

    // A stamp saved before the moment itself was kept has only its local fields: the current offset
    // rebuilds it, the only reading there is.
    setUtcOffset(kJapan);
    dm().setAddFloorStartTime(t);
    // Removes the exact moment and leaves the local fields, which makes the stamp look like an old
    // one.
    DataManager::getDefaultUD()->deleteValueForKey("AddFloorStartTimeUnix");
    setUtcOffset(8 * 3600);
    // The fields were written in Japan, at UTC+9, and are read at UTC+8. Noon there is taken for
    // noon here, which comes one hour later.
    EXPECT_EQ(dm().getAddFloorStartTime(), t + 3600);
}

// Two local times, the moment the bonus was taken and the moment it is asked for, with whether a
// new one is owed.
struct LoginCase {
    const char* name;
    int savedDay, savedHour, savedMinute;  // May 2024, local time
    int nowDay, nowHour, nowMinute;
    bool bonus;
};

// The game day is the calendar day of the local time less three hours. A bonus taken at 01:30 on
// the 10th belongs to the 9th, so at 02:59 nothing is owed and at 03:00 the 10th begins and pays.
// A stamp from the future pays nothing.
TEST_F(PlayerStoreTest, LoginBonusDayStartsAtThreeInTheMorning) {
    const LoginCase cases[] = {
        {"saved 01:30, now 02:59 same day", 10, 1, 30, 10, 2, 59, false},
        {"saved 01:30, now 03:00 same day", 10, 1, 30, 10, 3, 0, true},
        {"saved 04:00, now 23:00 same day", 10, 4, 0, 10, 23, 0, false},
        {"saved 10:00 yesterday, now 02:00", 9, 10, 0, 10, 2, 0, false},
        {"saved 10:00 yesterday, now 03:00", 9, 10, 0, 10, 3, 0, true},
        {"saved 01:00 yesterday, now 01:30", 9, 1, 0, 10, 1, 30, true},
        {"saved 23:59 yesterday, now 00:30", 9, 23, 59, 10, 0, 30, false},
        {"saved in the future", 11, 12, 0, 10, 12, 0, false},
        // 02:00 on the 10th is the game day of the 9th; 01:00 on the 11th that of the 10th: owed.
        {"saved 02:00, now 01:00 the next day", 10, 2, 0, 11, 1, 0, true},
        {"saved 02:00, now 02:59 the same day", 10, 2, 0, 10, 2, 59, false},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        setLocalTime(2024, 5, c.savedDay, c.savedHour, c.savedMinute, 0);
        // Stamps the clock's current time, so the local time has to be set before it. It also
        // replaces the stamp of the case before.
        dm().setLoginBonusTimeNowTime();
        setLocalTime(2024, 5, c.nowDay, c.nowHour, c.nowMinute, 0);
        EXPECT_EQ(dm().getIsLoginBonus(), c.bonus);
    }
}

struct TravelCase {
    const char* name;
    int savedOffsetHours, savedDay, savedHour;  // May 2024, local time where the bonus was taken
    int nowOffsetHours, nowDay, nowHour;        // local time where the player is now
    bool bonus;
};

// The cases fit one rule: the game day here must be later than that of the stamp, read both in the
// offset where it was taken and in the present one. Taken at 02:00 in UTC+0 it counts as the 9th
// there but as the 10th in UTC+9, so the 10th pays nothing. Taken at 04:00 in UTC+9 it is the 10th
// there and the 9th in UTC-10, and again it pays on the 11th.
TEST_F(PlayerStoreTest, LoginBonusComesOncePerGameDayWhereThePlayerIs) {
    const TravelCase cases[] = {
        // 02:00 in London is 11:00 in Tokyo: the bonus was taken on Tokyo's game day already.
        {"taken 02:00 UTC+0, now 11:00 UTC+9 the same moment", 0, 10, 2, 9, 10, 11, false},
        {"taken 02:00 UTC+0, next day 03:00 UTC+9", 0, 10, 2, 9, 11, 3, true},
        // 04:00 in Tokyo is 09:00 the day before in Hawaii. A flight west repeats the game day of the
        // 10th there; the next bonus is the 11th's.
        {"taken 04:00 UTC+9, now 09:00 UTC-10 the same moment", 9, 10, 4, -10, 9, 9, false},
        {"taken 04:00 UTC+9, then 03:00 UTC-10 on the 10th again", 9, 10, 4, -10, 10, 3, false},
        {"taken 04:00 UTC+9, then 03:00 UTC-10 on the 11th", 9, 10, 4, -10, 11, 3, true},
        // Summer time ends: 03:30 in UTC+1 is 02:30 in UTC+0, and 03:00 there comes half an hour later.
        {"taken 03:30 UTC+1, 03:00 UTC+0 the same day", 1, 10, 3, 0, 10, 3, false},
        {"taken 03:30 UTC+1, 03:00 UTC+0 the next day", 1, 10, 3, 0, 11, 3, true},
        {"no travel, same game day", 9, 10, 4, 9, 11, 2, false},
    };
    for (const TravelCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUtcOffset(c.savedOffsetHours * 3600);
        setLocalTime(2024, 5, c.savedDay, c.savedHour, 0, 0);
        dm().setLoginBonusTimeNowTime();
        // The offset changes before the local time is set, because the same wall clock time is a
        // different moment in each offset.
        setUtcOffset(c.nowOffsetHours * 3600);
        setLocalTime(2024, 5, c.nowDay, c.nowHour, 0, 0);
        EXPECT_EQ(dm().getIsLoginBonus(), c.bonus);
    }
}

TEST_F(PlayerStoreTest, AZoomShareIsPaidOncePerClockHourWhenTheOffsetDrops) {
    // 14:50 in UTC+1; summer time ends and 14:05 in UTC+0 is a quarter of an hour later: still the
    // hour of 14 that paid. The next hour pays.
    setUtcOffset(3600);
    setLocalTime(2024, 10, 27, 14, 50, 0);
    dm().saveZoomShareTime(clock().now());
    setUtcOffset(0);
    setLocalTime(2024, 10, 27, 14, 5, 0);
    EXPECT_FALSE(dm().getIsZoomShareOk());
    setLocalTime(2024, 10, 27, 15, 0, 0);
    EXPECT_TRUE(dm().getIsZoomShareOk());
    // An offset that rises changes nothing: the same moment is still the same share.
    setLocalTime(2024, 10, 27, 15, 10, 0);
    dm().saveZoomShareTime(clock().now());
    setUtcOffset(3600);
    // Ten minutes after the share, though the wall clock went from hour 15 to hour 16. Comparing
    // only the saved hour would pay twice; read in the new offset, the share was at 16:10, in the
    // same hour as now.
    setLocalTime(2024, 10, 27, 16, 20, 0);
    EXPECT_FALSE(dm().getIsZoomShareOk());
}

// After 4 the count returns to 1, not 0, so the sixth call reads 2.
TEST_F(PlayerStoreTest, LoginBonusCounterCyclesOneToFour) {
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        dm().setLoginBonusCountPlusOne();
        seen.push_back(dm().getLoginBonusCount());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2}));
}

// What counts is the hour on the clock, not sixty minutes passed: a share at 14:20 blocks 14:59:59
// but not 15:00, forty minutes later. The date counts too, so 14:20 on the next day pays.
TEST_F(PlayerStoreTest, ZoomShareIsRewardedOncePerClockHour) {
    setLocalTime(2024, 5, 10, 14, 20, 0);
    dm().saveZoomShareTime(clock().now());
    setLocalTime(2024, 5, 10, 14, 59, 59);
    EXPECT_FALSE(dm().getIsZoomShareOk());
    setLocalTime(2024, 5, 10, 15, 0, 0);
    EXPECT_TRUE(dm().getIsZoomShareOk());
    setLocalTime(2024, 5, 11, 14, 20, 0);
    EXPECT_TRUE(dm().getIsZoomShareOk());
    // The clock set back to an earlier hour: a share stamped in the future is not an hour ago.
    setLocalTime(2024, 5, 11, 14, 20, 0);
    dm().saveZoomShareTime(clock().now());
    setLocalTime(2024, 5, 11, 13, 50, 0);
    EXPECT_FALSE(dm().getIsZoomShareOk());
    setLocalTime(2024, 5, 11, 15, 0, 0);
    EXPECT_TRUE(dm().getIsZoomShareOk());
}

// Every key the reset writes, with the value it writes, and the keys it must leave alone.
using StoreValue = std::variant<int, bool, double, std::string>;
// The type held in resetValue also selects the typed getter and setter of the store, so it has to
// be right even for a key that survives.
struct ResetKey {
    std::string key;
    StoreValue resetValue;  // ignored when survives
    bool survives;
};

// Each default differs from the reset value: 12345, the opposite flag or "unset". A key that the
// reset erased instead of writing would therefore fail the comparison.
StoreValue readAs(engine::SettingsStore& s, const char* key, const StoreValue& like) {
    return std::visit(
        [&](const auto& v) -> StoreValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) return s.getIntegerForKey(key, 12345);
            if constexpr (std::is_same_v<T, bool>) return s.getBoolForKey(key, !v);
            if constexpr (std::is_same_v<T, double>) return s.getDoubleForKey(key, 12345.0);
            if constexpr (std::is_same_v<T, std::string>) return s.getStringForKey(key, "unset");
        },
        like);
}

// Writes something other than the reset value, for instance 7 for 0, 6 for -1 or the opposite
// flag, so that a key the reset forgot is noticed.
void writeValue(engine::SettingsStore& s, const char* key, const StoreValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int>) s.setIntegerForKey(key, x + 7);
            if constexpr (std::is_same_v<T, bool>) s.setBoolForKey(key, !x);
            if constexpr (std::is_same_v<T, double>) s.setDoubleForKey(key, x + 7.5);
            if constexpr (std::is_same_v<T, std::string>) s.setStringForKey(key, "77.000000");
        },
        v);
}

TEST_F(PlayerStoreTest, ResetWritesTheResetValuesRemovesTheFloorsAndKeepsLifetimeStatistics) {
    std::vector<ResetKey> table = {
        {"moneyInHand", std::string("0"), false},
        {"ticket", 0, false},
        {"changeBg1", false, false},
        {"ShopCount", 0, false},
        {"buildingMaxRank", 0, false},
        {"shopCellBuyEndIndex", -1, false},
        {"totalItemNumber", 0, false},
        {"CatchNumber", 0, false},
        {"totalCatchMoney", 0.0, false},
        {"rankingRank", 0, false},
        {"LoginBonusCount", 0, false},
        {"openning", false, false},
        {"tutorialType", 0, false},
        {"endStoryIndex", 0, false},
        {"OKForeGround", false, false},
        {"totalSalesMoney", std::string(), true},
        {"usedTotalMoney", 0.0, true},
        {"SettingIsNoti", false, true},
        {"SettingIsBGM", false, true},
        {"SettingIsSE", false, true},
        {"SettingIsReview", false, true},
        {"isReviewShowTicketAlert", false, true},
        {"isShowCraneFingerNode", false, true},
        {"isShowLevelUpFingerNode", false, true},
        {"initJson", std::string(), true},
    };
    // These three stamps go back to -1 in each field, while the login and share stamps below go
    // back to 0. The spelling differs as well, MIN here and Min for the login stamp, and has to
    // match the stored keys.
    for (const char* prefix : {"AddFloorStartTime", "UpdateSalesTime", "BuildingStartTime"}) {
        for (const char* field : {"Y", "M", "D", "H", "MIN", "S"}) {
            table.push_back({std::string(prefix) + field, -1, false});
        }
    }
    for (const char* field : {"Y", "M", "D", "H", "Min", "S"}) {
        table.push_back({std::string("LoginBonusTime") + field, 0, false});
    }
    // The share stamp has no minutes or seconds among its reset fields, as the reward goes by the
    // hour.
    for (const char* field : {"Y", "M", "D", "H"}) {
        table.push_back({std::string("ZoomShareTime") + field, 0, false});
    }

    for (const ResetKey& k : table) writeValue(store(), k.key.c_str(), k.resetValue);
    // The loop above left 7 here; the count has to return to 0 for the new floors to be 1 to 3.
    store().setIntegerForKey("buildingMaxRank", 0);
    for (int i = 0; i < 3; ++i) dm().addFloor(true);
    store().flush();
    ASSERT_EQ(dm().getNowBuildingMaxRank(), 3);
    // Taken after the floors are added, so that anything this changed is part of what must
    // survive.
    std::map<std::string, StoreValue> before;
    for (const ResetKey& k : table) before[k.key] = readAs(store(), k.key.c_str(), k.resetValue);

    // A floor whose file went missing keeps no file above it behind.
    dm().waitForFloorWrites();
    // remove returns true only for a file that existed, so this also proves that floor 2 had been
    // written. With the gap in place, a cleanup that stopped at the first missing file would leave
    // floor 3 behind.
    ASSERT_TRUE(std::filesystem::remove(dm().getBuildingFilePath(2)));
    dm().deleteAllUserDefault();
    engine::SettingsStore::resetInstance();  // what was flushed is what counts

    for (const ResetKey& k : table) {
        SCOPED_TRACE(k.key);
        // Comparing variants checks the held type as well as the value.
        EXPECT_EQ(readAs(store(), k.key.c_str(), k.resetValue), k.survives ? before[k.key] : k.resetValue);
    }
    for (int floor = 1; floor <= 3; ++floor) {
        EXPECT_FALSE(std::filesystem::exists(dm().getBuildingFilePath(floor)));
    }
    // The cleared fields must read as no stamp and not as a date: no floor under construction,
    // sales counted from now, and a login bonus owed.
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_EQ(dm().getUpdateSalesTime(), clock().now());
    EXPECT_TRUE(dm().getIsLoginBonus());
}

}  // namespace
