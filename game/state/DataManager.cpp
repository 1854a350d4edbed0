// DataManager: the instance and the player's state in the settings store.
#include "game/state/DataManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "game/state/FloorRecords.h"
#include "game/state/StateEngine.h"
#include "game/state/StoreKeys.h"
#include "game/state/StoredTime.h"

using namespace store_keys;

namespace {

std::unique_ptr<DataManager>& instanceSlot() {
    static std::unique_ptr<DataManager> instance;
    return instance;
}

// Coins are kept as decimal text with six decimals ("1500.000000") and read back at double precision.
std::string moneyText(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

double parseMoney(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

void writeStampFields(engine::SettingsStore& store, const StoredTimeKeys& keys, int value) {
    for (const char* key : {keys.year, keys.month, keys.day, keys.hour, keys.minute, keys.second}) {
        if (key) store.setIntegerForKey(key, value);
    }
}

}  // namespace

DataManager* DataManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new DataManager());
    return slot.get();
}

void DataManager::destroyInstance() {
    instanceSlot().reset();
}

engine::SettingsStore* DataManager::getDefaltUD() {
    return &engine::SettingsStore::getInstance();
}

DataManager::DataManager() : timerTarget_(engine::newTargetId()), floors_(std::make_unique<FloorRecords>()) {}

DataManager::~DataManager() {
    state_engine::unscheduleAll(timerTarget_);
}

engine::SettingsStore& DataManager::store() {
    return engine::SettingsStore::getInstance();
}

void DataManager::commit() {
    if (tickDepth_ == 0) store().flush();
}

// --- Money and tickets ---

double DataManager::getMoneyInHand() {
    return parseMoney(store().getStringForKey(kMoneyInHand, "0"));
}

bool DataManager::isMoney(long double amount) {
    return getMoneyInHand() >= amount;
}

void DataManager::setMoneyInHandPlusMoney(long double amount) {
    if (!(amount > 0)) return;
    store().setStringForKey(kMoneyInHand, moneyText(getMoneyInHand() + static_cast<double>(amount)));
    commit();
}

bool DataManager::setMoneyInHandReduceMoney(long double amount) {
    if (!isMoney(amount)) return getTutorialType() != TutorialEnd;
    store().setStringForKey(kMoneyInHand, moneyText(getMoneyInHand() - static_cast<double>(amount)));
    commit();
    setUsedTotalMoneyPlus(static_cast<double>(amount));
    return true;
}

int DataManager::getNowTicket() {
    return store().getIntegerForKey(kTicket, 0);
}

void DataManager::setTicketPulusTicket(int n) {
    if (n < 1) return;
    store().setIntegerForKey(kTicket, getNowTicket() + n);
    commit();
}

bool DataManager::setTicketReduceTicket(int n) {
    const int current = getNowTicket();
    if (n > current) return getTutorialType() != TutorialEnd;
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
    store().setStringForKey(kTotalSalesMoney, moneyText(getTotalSalesMoney() + x));
    commit();
}

double DataManager::getUsedTotalMoney() {
    return store().getDoubleForKey(kUsedTotalMoney, 0.0);
}

void DataManager::setUsedTotalMoneyPlus(double x) {
    if (!(x > 0)) return;
    store().setDoubleForKey(kUsedTotalMoney, getUsedTotalMoney() + x);
    commit();
}

int DataManager::getTotalItemNumber() {
    return store().getIntegerForKey(kTotalItemNumber, 0);
}

void DataManager::setTotalItemNumberPlus(int n) {
    if (n < 1) return;
    store().setIntegerForKey(kTotalItemNumber, getTotalItemNumber() + n);
    commit();
}

int DataManager::getCatchNumber() {
    return store().getIntegerForKey(kCatchNumber, 0);
}

double DataManager::getTotalCatchMoney() {
    return store().getDoubleForKey(kTotalCatchMoney, 0.0);
}

void DataManager::setCatchNumberPlusOne() {
    store().setIntegerForKey(kCatchNumber, getCatchNumber() + 1);
    store().setDoubleForKey(kTotalCatchMoney, getTotalCatchMoney() + getNowLobbyBalance().makeMoney);
    commit();
}

long DataManager::getBuildingStartTime() {
    return static_cast<long>(StoredTime::read(store(), kBuildingStartTime).value_or(0));
}

void DataManager::setBuildingStartTime() {
    if (getBuildingStartTime() != 0) return;
    StoredTime::write(store(), kBuildingStartTime, engine::clock().now());
    commit();
}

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
    return store().getIntegerForKey(kShopCount, 0);
}

void DataManager::addOneShopCount() {
    store().setIntegerForKey(kShopCount, getShopCount() + 1);
    commit();
}

void DataManager::reduceOneShopCount() {
    const int count = getShopCount();
    if (count <= 0) return;
    store().setIntegerForKey(kShopCount, count - 1);
    commit();
}

int DataManager::getNowBuildingMaxRank() {
    return store().getIntegerForKey(kBuildingMaxRank, 0);
}

void DataManager::setBuildingMaxRankPlusOne() {
    store().setIntegerForKey(kBuildingMaxRank, getNowBuildingMaxRank() + 1);
    commit();
}

int DataManager::getSavedBuyEndIndex() {
    return store().getIntegerForKey(kShopCellBuyEndIndex, -1);
}

void DataManager::setSaveBuyEndIndex(int index) {
    if (index <= getSavedBuyEndIndex()) return;
    store().setIntegerForKey(kShopCellBuyEndIndex, index);
    commit();
}

// --- Timestamps ---

void DataManager::setAddFloorStartTime(long t) {
    StoredTime::write(store(), kAddFloorStartTime, t);
    commit();
}

long DataManager::getAddFoolrStartTime() {
    return static_cast<long>(StoredTime::read(store(), kAddFloorStartTime).value_or(0));
}

void DataManager::setUpdateSalesTime(long t) {
    StoredTime::write(store(), kUpdateSalesTime, t);
    commit();
}

long DataManager::getUpdateSalesTime() {
    auto t = StoredTime::read(store(), kUpdateSalesTime);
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
void DataManager::setIsShoLevelUpFingerNode() {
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

TutorialType DataManager::getTutorialType() {
    return static_cast<TutorialType>(store().getIntegerForKey(kTutorialType, TutorialFresh));
}

void DataManager::setTutorialType(TutorialType type) {
    if (type < getTutorialType()) return;
    store().setIntegerForKey(kTutorialType, type);
    commit();
}

int DataManager::getEndStoryIndex() {
    return store().getIntegerForKey(kEndStoryIndex, 0);
}

void DataManager::setEndStoryIndexPlusOne() {
    store().setIntegerForKey(kEndStoryIndex, getEndStoryIndex() + 1);
    commit();
}

// --- Login bonus and zoom share ---

bool DataManager::getIsLoginBonus() {
    const StoredTimeFields saved = StoredTime::readFields(store(), kLoginBonusTime);
    const auto savedTime = StoredTime::toUnix(saved);
    if (!savedTime) return true;
    const int64_t now = engine::clock().now();
    if (*savedTime >= now) return false;
    // The game day starts at 03:00 local time.
    const StoredTimeFields current = StoredTime::localFields(now);
    const bool sameDate =
        saved.year == current.year && saved.month == current.month && saved.day == current.day;
    if (sameDate) return saved.hour < 3 && current.hour >= 3;
    return now - *savedTime >= 86400 || (saved.hour >= 3 && current.hour >= 3);
}

void DataManager::setLoginBonusTimeNowTime() {
    StoredTime::write(store(), kLoginBonusTime, engine::clock().now());
    commit();
}

int DataManager::getLoginBonusCount() {
    return store().getIntegerForKey(kLoginBonusCount, 0);
}

void DataManager::setLoginBonusCountPlusOne() {
    int next = getLoginBonusCount() + 1;
    if (next > 4) next = 1;
    store().setIntegerForKey(kLoginBonusCount, next);
    commit();
}

int DataManager::getLoginBunusTicketCount() {
    const TicketGiveBalace row = getNowGiveTicketBalance();
    const int count = getLoginBonusCount();
    if (count < 0 || count >= static_cast<int>(row.loginBonus.size())) return 0;
    return row.loginBonus[count];
}

void DataManager::saveZoomShareTime(long t) {
    StoredTime::write(store(), kZoomShareTime, t);
    commit();
}

bool DataManager::getIsZoomShareOk() {
    const StoredTimeFields saved = StoredTime::readFields(store(), kZoomShareTime);
    const StoredTimeFields now = StoredTime::localFields(engine::clock().now());
    return !(saved.year == now.year && saved.month == now.month && saved.day == now.day &&
             saved.hour == now.hour);
}

// --- Reset ---

void DataManager::deleteAllUserDefault() {
    const int floors = getNowBuildingMaxRank();
    for (int floor = 1; floor <= floors; ++floor) {
        if (!floors_->remove(floor)) break;
    }
    floors_->forgetAll();
    engine::SettingsStore& s = store();
    s.setStringForKey(kMoneyInHand, "0");
    s.setIntegerForKey(kTicket, 0);
    s.setBoolForKey(kChangeBg1, false);
    s.setIntegerForKey(kShopCount, 0);
    s.setIntegerForKey(kBuildingMaxRank, 0);
    writeStampFields(s, kAddFloorStartTime, -1);
    writeStampFields(s, kUpdateSalesTime, -1);
    writeStampFields(s, kBuildingStartTime, -1);
    s.setIntegerForKey(kShopCellBuyEndIndex, -1);
    s.setIntegerForKey(kTotalItemNumber, 0);
    s.setIntegerForKey(kCatchNumber, 0);
    s.setDoubleForKey(kTotalCatchMoney, 0.0);
    s.setIntegerForKey(kRankingRank, 0);
    writeStampFields(s, kLoginBonusTime, 0);
    s.setIntegerForKey(kLoginBonusCount, 0);
    writeStampFields(s, kZoomShareTime, 0);
    s.setBoolForKey(kOpening, false);
    s.setIntegerForKey(kTutorialType, TutorialFresh);
    s.setIntegerForKey(kEndStoryIndex, 0);
    s.setBoolForKey(kOKForeGround, false);
    s.flush();
}

// --- Whole-file reads ---

std::vector<unsigned char> DataManager::getData(const std::string& path, bool text) {
    auto bytes = engine::FileUtils::getInstance().readBytes(path);
    if (!bytes || bytes->empty()) return {};
    std::vector<unsigned char> out(bytes->begin(), bytes->end());
    if (text) out.push_back('\0');
    return out;
}

std::unique_ptr<char[]> DataManager::getDataChar(const std::string& path, bool text) {
    auto bytes = getData(path, text);
    if (bytes.empty()) return nullptr;
    auto out = std::make_unique<char[]>(bytes.size());
    std::memcpy(out.get(), bytes.data(), bytes.size());
    return out;
}
