// DataManager: the instance and the player's state in the settings store.
#include "game/state/DataManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "game/state/FloorStore.h"
#include "game/state/SalesClock.h"
#include "game/state/StateEngine.h"
#include "game/state/StoreKeys.h"
#include "game/state/StoredTime.h"

using namespace store_keys;

namespace {

// The single owner of the instance: getInstance() fills this slot and destroyInstance() empties
// it. As a function-local static it is built on first use, so no other static's initialisation can
// run before it.
std::unique_ptr<DataManager>& instanceSlot() {
    static std::unique_ptr<DataManager> instance;
    return instance;
}

// Coins are kept as decimal text with six decimals ("1500.000000") and read back at double precision.
std::string moneyText(double value) {
    // The largest finite double has 309 digits before the point; with a sign, the point and six
    // decimals that is 317 characters, so no value is cut short.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// Stored text is outside data too: "inf", "nan" or a negative amount read as the nearest sane one.
double parseMoney(const std::string& text) {
    // strtod gives 0 for text that holds no number, so unreadable text counts as no coins.
    const double value = std::strtod(text.c_str(), nullptr);
    // Written as a negated comparison because every comparison with NaN is false: NaN lands here
    // along with zero and negatives, while "inf" passes and is capped below.
    if (!(value > 0)) return 0;
    return std::min(value, kCoinLimit);
}

// Counters stop at their limit instead of wrapping (or, for coins, turning into inf for good).
double addCoins(double total, double amount) {
    const double sum = total + amount;
    // An infinite sum fails the comparison as well and becomes kCoinLimit.
    return sum < kCoinLimit ? sum : kCoinLimit;
}

// Needs n >= 0, which the callers ensure by returning early for n < 1. The test subtracts from the
// maximum because total + n could itself overflow: with total two below the maximum and n = 5, the
// result is the maximum.
int addCount(int total, int n) {
    return total > std::numeric_limits<int>::max() - n ? std::numeric_limits<int>::max() : total + n;
}

// A stored count outside its range (a damaged or edited store) reads as the nearest value in range.
int clampedInteger(engine::SettingsStore& store, const char* key, int defaultValue, int lo, int hi) {
    return std::clamp(store.getIntegerForKey(key, defaultValue), lo, hi);
}

// The login-bonus day starts at 03:00 local time.
constexpr int64_t kGameDayStartSeconds = 3 * 3600;

// Rounds down where C++ division rounds towards zero, for a positive b. floorDiv(-1, 86400): the
// quotient is 0 and the remainder -1, so the result is -1 and times before the epoch fall into the
// previous day.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

// Counted where the player is now.
int64_t gameDay(int64_t unixSeconds) {
    // Shifting by three hours before dividing moves the day's edge. Local second 93600 (02:00 on
    // day 1) gives 82800 and day 0; 97200 (03:00) gives 86400 and day 1.
    return floorDiv(StoredTime::localEpochSeconds(unixSeconds) - kGameDayStartSeconds, 86400);
}

// A running count of hours since the epoch in local time, not the hour of the day, so 10:00 today
// and 10:00 tomorrow differ.
int64_t localHour(int64_t unixSeconds) {
    return floorDiv(StoredTime::localEpochSeconds(unixSeconds), 3600);
}

// The UTC offset kept beside a stamp; empty for a stamp saved before it was kept.
std::optional<int64_t> savedOffset(engine::SettingsStore& store, const char* key) {
    if (!store.hasKey(key)) return std::nullopt;
    const int offset = store.getIntegerForKey(key, 0);
    // UTC−12 … UTC+14 are the offsets in use; anything else is a damaged store.
    if (offset < -12 * 3600 || offset > 14 * 3600) return std::nullopt;
    return offset;
}

// A stamp belongs to the later of the day (hour) it had where it was taken and the one it has where the
// player is now: an offset that drops (summer time ends, a flight west) repeats an hour of the clock
// or a whole day, and must not open the day or hour of the stamp a second time.
int64_t stampGameDay(int64_t stamp, std::optional<int64_t> offsetThen) {
    const int64_t here = gameDay(stamp);
    if (!offsetThen) return here;
    return std::max(here, floorDiv(stamp + *offsetThen - kGameDayStartSeconds, 86400));
}

int64_t stampHour(int64_t stamp, std::optional<int64_t> offsetThen) {
    const int64_t here = localHour(stamp);
    if (!offsetThen) return here;
    return std::max(here, floorDiv(stamp + *offsetThen, 3600));
}

}  // namespace

// Creates the instance on first use. The pointer is good until destroyInstance(), so code that
// outlives that call must ask again.
DataManager* DataManager::getInstance() {
    auto& slot = instanceSlot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new DataManager());
    return slot.get();
}

void DataManager::destroyInstance() {
    instanceSlot().reset();
}

engine::SettingsStore* DataManager::getDefaultUD() {
    return &engine::SettingsStore::getInstance();
}

DataManager::DataManager()
    : timerTarget_(engine::newTargetId()),
      floors_(FloorStore::open()),
      salesClock_(std::make_unique<SalesClock>(*this)) {}

DataManager::~DataManager() {
    // Timers registered under this id must not outlive the object they work on.
    state_engine::unscheduleAll(timerTarget_);
}

engine::SettingsStore& DataManager::store() {
    return engine::SettingsStore::getInstance();
}

void DataManager::noteSaving(bool works) {
    if (works == savingWorks_) return;
    savingWorks_ = works;
    changes_.publish(change::Saving{works});
}

// Setters change the store first and call this last, so the flush includes their value. Values
// that belong together are set before a single call, as in setCatchNumberPlusOne().
void DataManager::commit() {
    if (tickDepth_ == 0) store().flush();
}

// --- Money and tickets ---

double DataManager::getMoneyInHand() {
    return parseMoney(store().getStringForKey(kMoneyInHand, "0"));
}

// The balance is never negative, so an amount of 0 can always be paid; a NaN amount never can.
bool DataManager::isMoney(long double amount) {
    return getMoneyInHand() >= amount;
}

void DataManager::setMoneyInHandPlusMoney(long double amount) {
    // The negated form turns away NaN as well as zero and negative amounts, so none of them
    // reaches the stored balance.
    if (!(amount > 0)) return;
    store().setStringForKey(kMoneyInHand, moneyText(addCoins(getMoneyInHand(), static_cast<double>(amount))));
    commit();
}

bool DataManager::setMoneyInHandReduceMoney(long double amount) {
    // A lesson pays for what it asks the player to buy.
    if (!isMoney(amount)) return tutorial_.paysForThePlayer();
    store().setStringForKey(kMoneyInHand, moneyText(getMoneyInHand() - static_cast<double>(amount)));
    commit();
    setUsedTotalMoneyPlus(static_cast<double>(amount));
    return true;
}

int DataManager::getNowTicket() {
    return std::max(store().getIntegerForKey(kTicket, 0), 0);
}

void DataManager::setTicketPlusTicket(int n) {
    if (n < 1) return;
    store().setIntegerForKey(kTicket, addCount(getNowTicket(), n));
    commit();
}

bool DataManager::setTicketReduceTicket(int n) {
    const int current = getNowTicket();
    if (n > current) return tutorial_.paysForThePlayer();
    store().setIntegerForKey(kTicket, current - n);
    commit();
    return true;
}

// --- Statistics ---

double DataManager::getTotalSalesMoney() {
    return parseMoney(store().getStringForKey(kTotalSalesMoney, "0"));
}

void DataManager::setTotalSalesMoneyPlus(double x) {
    if (!(x > 0)) return;
    store().setStringForKey(kTotalSalesMoney, moneyText(addCoins(getTotalSalesMoney(), x)));
    commit();
}

double DataManager::getUsedTotalMoney() {
    const double used = store().getDoubleForKey(kUsedTotalMoney, 0.0);
    // This total is stored as a double rather than as text, so it does not go through parseMoney()
    // and repeats its limits here: NaN and negatives read as 0, infinity as kCoinLimit.
    return used > 0 ? std::min(used, kCoinLimit) : 0;
}

void DataManager::setUsedTotalMoneyPlus(double x) {
    if (!(x > 0)) return;
    store().setDoubleForKey(kUsedTotalMoney, addCoins(getUsedTotalMoney(), x));
    commit();
}

int DataManager::getTotalItemNumber() {
    return std::max(store().getIntegerForKey(kTotalItemNumber, 0), 0);
}

void DataManager::setTotalItemNumberPlus(int n) {
    if (n < 1) return;
    store().setIntegerForKey(kTotalItemNumber, addCount(getTotalItemNumber(), n));
    commit();
}

int DataManager::getCatchNumber() {
    return std::max(store().getIntegerForKey(kCatchNumber, 0), 0);
}

double DataManager::getTotalCatchMoney() {
    const double total = store().getDoubleForKey(kTotalCatchMoney, 0.0);
    return total > 0 ? std::min(total, kCoinLimit) : 0;
}

// Updates statistics only; the coins in hand are not credited here. Count and sum share one
// commit, and a negative makeMoney in the configuration counts as 0 so that the sum cannot shrink.
void DataManager::setCatchNumberPlusOne() {
    store().setIntegerForKey(kCatchNumber, addCount(getCatchNumber(), 1));
    store().setDoubleForKey(kTotalCatchMoney,
                            addCoins(getTotalCatchMoney(), std::max(getNowLobbyBalance().makeMoney, 0.0)));
    commit();
}

long DataManager::getBuildingStartTime() {
    return static_cast<long>(StoredTime::read(store(), kBuildingStartTime).value_or(0));
}

void DataManager::setBuildingStartTime() {
    // The first call wins: once a nonzero stamp is stored, later calls leave it alone, and
    // getBusinessHours() keeps counting from the original start.
    if (getBuildingStartTime() != 0) return;
    StoredTime::write(store(), kBuildingStartTime, engine::clock().now());
    commit();
}

// The result is in seconds, despite the name; 0 while no start has been stamped.
double DataManager::getBusinessHours() {
    const long start = getBuildingStartTime();
    if (start == 0) return 0;
    return static_cast<double>(engine::clock().now() - start);
}

int DataManager::getRanking() {
    return store().getIntegerForKey(kRankingRank, 0);
}

void DataManager::setRanking(int rank) {
    store().setIntegerForKey(kRankingRank, rank);
    commit();
}

// --- Tower counters ---

int DataManager::getShopCount() {
    return clampedInteger(store(), kShopCount, 0, 0, kMaxFloorCount);
}

void DataManager::addOneShopCount() {
    // At the limit this stores kMaxFloorCount + 1, but the getter clamps it on the next read, so
    // the stored number cannot creep further.
    store().setIntegerForKey(kShopCount, getShopCount() + 1);
    commit();
}

void DataManager::reduceOneShopCount() {
    const int count = getShopCount();
    if (count <= 0) return;
    store().setIntegerForKey(kShopCount, count - 1);
    commit();
}

// Also tells deleteAllUserDefault() how many floors to remove.
int DataManager::getNowBuildingMaxRank() {
    return clampedInteger(store(), kBuildingMaxRank, 0, 0, kMaxFloorCount);
}

void DataManager::setBuildingMaxRankPlusOne() {
    store().setIntegerForKey(kBuildingMaxRank, getNowBuildingMaxRank() + 1);
    commit();
}

// An index from 0 to kShopTypeCount - 1, with -1 meaning none yet.
int DataManager::getSavedBuyEndIndex() {
    return clampedInteger(store(), kShopCellBuyEndIndex, -1, -1, kShopTypeCount - 1);
}

void DataManager::setSaveBuyEndIndex(int index) {
    // The index only grows: with 4 saved, 3 or 4 changes nothing and 5 is stored. Going back to -1
    // takes the full reset.
    if (index <= getSavedBuyEndIndex()) return;
    store().setIntegerForKey(kShopCellBuyEndIndex, index);
    commit();
}

// --- Timestamps ---

void DataManager::setAddFloorStartTime(long t) {
    StoredTime::write(store(), kAddFloorStartTime, t);
    commit();
}

long DataManager::getAddFloorStartTime() {
    return static_cast<long>(StoredTime::read(store(), kAddFloorStartTime).value_or(0));
}

void DataManager::setUpdateSalesTime(long t) {
    // The last credited moment never moves back: a clock set back and then corrected would otherwise
    // have the same seconds paid twice.
    if (auto saved = StoredTime::read(store(), kUpdateSalesTime); saved && *saved > t) return;
    StoredTime::write(store(), kUpdateSalesTime, t);
    commit();
}

long DataManager::getUpdateSalesTime() {
    auto t = StoredTime::read(store(), kUpdateSalesTime);
    // With no stamp the answer is the present moment, so a caller measuring the time since then
    // gets zero rather than the decades since the epoch.
    return static_cast<long>(t ? *t : engine::clock().now());
}

// --- Switches and flags ---

bool DataManager::getIsNoti() {
    return store().getBoolForKey(kSettingIsNoti, false);
}
void DataManager::setIsNoti(bool on) {
    store().setBoolForKey(kSettingIsNoti, on);
    commit();
}
bool DataManager::getIsBGM() {
    return store().getBoolForKey(kSettingIsBGM, false);
}
void DataManager::setIsBGM(bool on) {
    store().setBoolForKey(kSettingIsBGM, on);
    commit();
}
bool DataManager::getIsSE() {
    return store().getBoolForKey(kSettingIsSE, false);
}
void DataManager::setIsSE(bool on) {
    store().setBoolForKey(kSettingIsSE, on);
    commit();
}
bool DataManager::getIsReview() {
    return store().getBoolForKey(kSettingIsReview, false);
}
void DataManager::setIsReview() {
    store().setBoolForKey(kSettingIsReview, true);
    commit();
}
bool DataManager::getIsReviewShowTicketAlert() {
    return store().getBoolForKey(kIsReviewShowTicketAlert, false);
}
void DataManager::setIsReviewShowTicketAlert(bool on) {
    store().setBoolForKey(kIsReviewShowTicketAlert, on);
    commit();
}
bool DataManager::getIsShowCraneFingerNode() {
    return store().getBoolForKey(kIsShowCraneFingerNode, false);
}
void DataManager::setIsShowCraneFingerNode() {
    store().setBoolForKey(kIsShowCraneFingerNode, true);
    commit();
}
bool DataManager::getIsShowLevelUpFingerNode() {
    return store().getBoolForKey(kIsShowLevelUpFingerNode, false);
}
void DataManager::setIsShowLevelUpFingerNode() {
    store().setBoolForKey(kIsShowLevelUpFingerNode, true);
    commit();
}
bool DataManager::getisOpeningEnd() {
    return store().getBoolForKey(kOpening, false);
}
void DataManager::openingEnd() {
    store().setBoolForKey(kOpening, true);
    commit();
}
bool DataManager::getOKForeGround() {
    return store().getBoolForKey(kOKForeGround, false);
}
void DataManager::setOKForeGround(bool on) {
    store().setBoolForKey(kOKForeGround, on);
    commit();
}

// The stored number is cast unchecked, so it may match no named stage. Code that tests for
// TutorialEnd treats every other value as a tutorial still running.
TutorialType DataManager::getTutorialType() {
    return static_cast<TutorialType>(store().getIntegerForKey(kTutorialType, TutorialFresh));
}

void DataManager::setTutorialType(TutorialType type) {
    // Works because the enum values rise in the order of play, with 99 above all the others. The
    // reset therefore writes the key directly: this setter would ignore TutorialFresh.
    if (type < getTutorialType()) return;
    store().setIntegerForKey(kTutorialType, type);
    commit();
}

int DataManager::getEndStoryIndex() {
    return std::max(store().getIntegerForKey(kEndStoryIndex, 0), 0);
}

void DataManager::setEndStoryIndexPlusOne() {
    store().setIntegerForKey(kEndStoryIndex, getEndStoryIndex() + 1);
    commit();
}

// --- Login bonus and zoom share ---

bool DataManager::getIsLoginBonus() {
    const auto saved = StoredTime::read(store(), kLoginBonusTime);
    if (!saved) return true;
    const int64_t now = engine::clock().now();
    // A stamp in the future (the clock was set back) means "not yet".
    if (*saved >= now) return false;
    // One bonus per game day, and every game day counts: 02:00 on the 10th belongs to the 9th.
    return gameDay(now) > stampGameDay(*saved, savedOffset(store(), kLoginBonusUtcOffset));
}

void DataManager::setLoginBonusTimeNowTime() {
    StoredTime::write(store(), kLoginBonusTime, engine::clock().now());
    store().setIntegerForKey(kLoginBonusUtcOffset, static_cast<int>(StoredTime::currentUtcOffset()));
    commit();
}

int DataManager::getLoginBonusCount() {
    return clampedInteger(store(), kLoginBonusCount, 0, 0, 4);
}

void DataManager::setLoginBonusCountPlusOne() {
    int next = getLoginBonusCount() + 1;
    // The count runs 0, 1, 2, 3, 4, 1, 2 and so on: 0 occurs only before the first bonus or after
    // a reset.
    if (next > 4) next = 1;
    store().setIntegerForKey(kLoginBonusCount, next);
    commit();
}

int DataManager::getLoginBonusTicketCount() {
    const TicketGiveBalace row = getNowGiveTicketBalance();
    const int count = getLoginBonusCount();
    if (count < 0 || count >= static_cast<int>(row.loginBonus.size())) return 0;
    return row.loginBonus[count];
}

void DataManager::saveZoomShareTime(long t) {
    StoredTime::write(store(), kZoomShareTime, t);
    store().setIntegerForKey(kZoomShareUtcOffset, static_cast<int>(StoredTime::currentUtcOffset()));
    commit();
}

bool DataManager::getIsZoomShareOk() {
    const auto saved = StoredTime::read(store(), kZoomShareTime);
    if (!saved) return true;
    const int64_t now = engine::clock().now();
    // Once an hour; a share stamped in the future (the clock was set back) is not an hour ago.
    if (*saved > now) return false;
    return localHour(now) > stampHour(*saved, savedOffset(store(), kZoomShareUtcOffset));
}

// --- Reset ---

void DataManager::deleteAllUserDefault() {
    // Every floor's file, whatever the counter says and whichever are missing: a gap (a floor whose
    // file went) must not keep the files above it.
    for (int floor = 1; floor <= kMaxFloorCount; ++floor) floors_->remove(floor);
    floors_->forgetAll();
    salesClock_->forget();
    engine::SettingsStore& s = store();
    s.setStringForKey(kMoneyInHand, "0");
    s.setIntegerForKey(kTicket, 0);
    s.setBoolForKey(kChangeBg1, false);
    s.setIntegerForKey(kShopCount, 0);
    s.setIntegerForKey(kBuildingMaxRank, 0);
    StoredTime::clear(s, kAddFloorStartTime, -1);
    StoredTime::clear(s, kUpdateSalesTime, -1);
    StoredTime::clear(s, kBuildingStartTime, -1);
    s.setIntegerForKey(kShopCellBuyEndIndex, -1);
    s.setIntegerForKey(kTotalItemNumber, 0);
    s.setIntegerForKey(kCatchNumber, 0);
    s.setDoubleForKey(kTotalCatchMoney, 0.0);
    s.setIntegerForKey(kRankingRank, 0);
    StoredTime::clear(s, kLoginBonusTime, 0);
    s.deleteValueForKey(kLoginBonusUtcOffset);
    s.setIntegerForKey(kLoginBonusCount, 0);
    StoredTime::clear(s, kZoomShareTime, 0);
    s.deleteValueForKey(kZoomShareUtcOffset);
    s.setBoolForKey(kOpening, false);
    s.setIntegerForKey(kTutorialType, TutorialFresh);
    s.deleteValueForKey(kLessonTicketsGiven);
    s.setIntegerForKey(kEndStoryIndex, 0);
    s.setBoolForKey(kOKForeGround, false);
    s.setBoolForKey(kNewGameStarted, false);
    s.deleteValueForKey(kPendingPurchase);
    s.flush();
}

// --- Whole-file reads ---

std::vector<unsigned char> DataManager::getData(const std::string& path, bool text) {
    auto bytes = engine::FileUtils::getInstance().readBytes(path);
    // Returns before the terminator is added, so an empty result means failure or an empty file in
    // text mode too.
    if (!bytes || bytes->empty()) return {};
    std::vector<unsigned char> out(bytes->begin(), bytes->end());
    // The terminator counts in the size: a 5-byte file gives 6 elements.
    if (text) out.push_back('\0');
    return out;
}

// The length is not returned. With text set, the terminator marks the end; without it, the caller
// has to know the size from elsewhere.
std::unique_ptr<char[]> DataManager::getDataChar(const std::string& path, bool text) {
    auto bytes = getData(path, text);
    if (bytes.empty()) return nullptr;
    auto out = std::make_unique<char[]>(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    return out;
}
