// DataManager: the floors' building files and the shop state machine.
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Clock.h"
#include "game/services/NativeManager.h"
#include "game/state/BuildingFiles.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/ShopBook.h"

namespace {

constexpr int kSalesStartSoundEffect = 5;

// Phase end times are compared in whole seconds; the duration may be fractional in the document.
int64_t endTime(int64_t start, double duration) {
    const double end = std::trunc(static_cast<double>(start) + duration);
    if (end >= 9.0e18) return std::numeric_limits<int64_t>::max();
    if (end <= -9.0e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(end);
}

int32_t now32() {
    return static_cast<int32_t>(engine::clock().now());
}

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

// --- Building files ---

std::string DataManager::getBuildingFilePath(int floor) {
    return BuildingFiles::path(floor);
}

bool DataManager::writeShop(Shop shop) {
    if (tickDepth_ > 0) {
        floors_->writeLater(shop);
        return true;
    }
    return floors_->write(shop);
}

void DataManager::writeShops(const std::vector<Shop>& shops) {
    for (const Shop& shop : shops) floors_->writeLater(shop);
    if (tickDepth_ == 0) floors_->submit();
}

void DataManager::waitForFloorWrites() {
    floors_->waitForWrites();
}

Shop DataManager::getBuildShops(int floor) {
    return floors_->read(floor);
}

std::vector<Shop> DataManager::getShopList() {
    std::vector<Shop> list;
    floors_->readAll(getNowBuildingMaxRank(), list);
    return list;
}

Shop DataManager::getEmptyShop() {
    Shop shop;
    shop.floor = 1;
    return shop;
}

// --- Side effects shared by the transitions ---

void DataManager::notify(const std::string& text, double fireTime, int floor) {
    if (!getIsNoti()) return;
    NativeManager::getInstance()->setLocalPush(text.c_str(), fireTime, floor);
}

void DataManager::track(const char* category, const char* action, const std::string& label) {
    NativeManager::getInstance()->gaiEventTracker(category, action, label.c_str(), 1);
}

void DataManager::callCellReload(int floor) {
    changes_.publish(change::Floor{floor});
}

void DataManager::callcellShopLevelUp(int floor) {
    changes_.publish(change::ShopLeveledUp{floor});
}

// --- The player's actions (ShopBook) ---

ShopBook DataManager::shops() {
    return ShopBook(*this);
}

VerbResult DataManager::purchaseShop(Shop shop, ShopType type) {
    return shops().buy(shop.floor, type);
}

VerbResult DataManager::openShop(Shop shop) {
    return shops().open(shop.floor);
}

VerbResult DataManager::orderStock(Shop shop, StockingType line) {
    return shops().order(shop.floor, line);
}

VerbResult DataManager::startSelling(Shop shop) {
    return shops().startSelling(shop.floor);
}

VerbResult DataManager::purchaseLevelUp(Shop shop) {
    return shops().levelUp(shop.floor);
}

VerbResult DataManager::demolishShop(Shop shop) {
    return shops().demolish(shop.floor);
}

VerbResult DataManager::skipWaitWithTickets(Shop shop) {
    return shops().skipWait(shop.floor);
}

VerbResult DataManager::sellOutWithTickets(Shop shop) {
    return shops().finishSale(shop.floor);
}

// --- Transitions ---

Shop DataManager::constructionRecord(int floor, ShopType type) {
    Shop built;
    built.type = type;
    built.state = Building;
    built.buildStartTime = now32();
    built.floor = floor;
    return built;
}

void DataManager::announceConstruction(const Shop& built) {
    const ShopInfo* info = shopInfo(built.type);
    notify(format("%d階の%sの開店準備が完了したよっ♡", built.floor + 1, shopName(built.type).c_str()),
           static_cast<double>(built.buildStartTime) + (info ? info->buildingTime : 0), built.floor);
}

void DataManager::announceShop(ShopMoment moment, const Shop& shop) {
    const std::string name = shopName(shop.type);
    const int shown = shop.floor + 1;
    switch (moment) {
        case ShopMoment::Finalized:
            track("shop", "finalizeShop", name);
            addNewsString(format("%dF %sの開店準備が完了したよっ♡", shown, name.c_str()));
            break;
        case ShopMoment::Ordered: {
            const Stocking* s = stocking(shop.type, shop.stockingType);
            notify(format("%d階の%sの仕入れが完了したよっ♡", shown, name.c_str()),
                   static_cast<double>(shop.orderStartTime) + (s ? s->orderTime : 0), shop.floor);
            track("Stock", "OrderStart", stockName(shop));
            break;
        }
        case ShopMoment::Arrived:
            track("Stock", "OrderWait", stockName(shop));
            addNewsString(format("%dF %sの発注完了したよっ♡", shown, name.c_str()));
            break;
        case ShopMoment::SaleStarted: {
            if (soundEffectPlayer_) soundEffectPlayer_(kSalesStartSoundEffect);
            const Stocking* s = stocking(shop.type, shop.stockingType);
            notify(format("%d階の%sの在庫がなくなっちゃったよっ♡", shown, name.c_str()),
                   static_cast<double>(shop.salesStartTime) + (s ? s->consumedTime : 0), shop.floor);
            track("Stock", "OrderFinish", stockName(shop));
            break;
        }
        case ShopMoment::SoldOut:
            addNewsString(format("%dF %sの在庫がなくなっちゃった。。", shown, name.c_str()));
            break;
        case ShopMoment::LevelUpStarted:
            track("shop", "LevelUp", format("Start = %s Level=%d", name.c_str(), shop.level + 1));
            notify(format("%d階の%sのレベルアップが完了したよっ♡", shown, name.c_str()),
                   static_cast<double>(shop.levelUpStartTime) + getShopLevelUpTime(shop), shop.floor);
            break;
        case ShopMoment::LevelUpDone:
            // The analytics name the level that was finished, the record holds the next one.
            track("shop", "LevelUp", format("End %s Level = %d", name.c_str(), shop.level));
            addNewsString(format("%dF %sのレベルアップが完了したよっ♡", shown, name.c_str()));
            break;
        case ShopMoment::Demolished:
            track("shop", "breakShop", name);
            break;
    }
}

void DataManager::buildShop(Shop shop, ShopType type) {
    const Shop built = constructionRecord(shop.floor, type);
    if (writeShop(built)) addOneShopCount();
    setSaveBuyEndIndex(type - 1);
    announceConstruction(built);
}

void DataManager::finalizeShop(Shop shop) {
    const Shop built = ShopBook::built(shop);
    writeShop(built);
    announceShop(ShopMoment::Finalized, built);
}

void DataManager::setShopOrderStock(Shop shop, StockingType line) {
    if (shop.state != Open) return;
    const Shop ordering = ShopBook::ordered(shop, line, now32());
    writeShop(ordering);
    announceShop(ShopMoment::Ordered, ordering);
}

void DataManager::setShopWaitStock(Shop shop) {
    if (shop.state != Ordering) return;
    const Shop arrived = ShopBook::arrived(shop);
    writeShop(arrived);
    announceShop(ShopMoment::Arrived, arrived);
}

void DataManager::setShopStock(Shop shop) {
    if (shop.state != OrderArrived) return;
    const Shop selling = ShopBook::selling(shop, now32());
    writeShop(selling);
    announceShop(ShopMoment::SaleStarted, selling);
    callCellReload(shop.floor);
}

void DataManager::deleteStocking(Shop shop) {
    const Shop open = ShopBook::soldOut(shop);
    writeShop(open);
    announceShop(ShopMoment::SoldOut, open);
}

void DataManager::setShopLevelUpStart(Shop shop) {
    const Shop leveling = ShopBook::levelingUp(shop, now32());
    writeShop(leveling);
    announceShop(ShopMoment::LevelUpStarted, leveling);
}

void DataManager::setShopLevelUpPlusOne(Shop shop) {
    const Shop done = ShopBook::leveledUp(shop);
    writeShop(done);
    announceShop(ShopMoment::LevelUpDone, done);
}

void DataManager::breakShop(Shop shop) {
    Shop empty;
    empty.floor = shop.floor;
    if (writeShop(empty)) reduceOneShopCount();
    announceShop(ShopMoment::Demolished, shop);
}

// --- Timed checks run by the sales clock ---

void DataManager::buildingCheck(Shop shop) {
    if (engine::clock().now() < endTime(shop.buildStartTime, shops().waitSeconds(shop))) return;
    finalizeShop(shop);
    callCellReload(shop.floor);
}

void DataManager::orderingCheck(Shop shop) {
    const Stocking* s = stocking(shop.type, shop.stockingType);
    if (engine::clock().now() < endTime(shop.orderStartTime, s ? s->orderTime : 0)) return;
    setShopWaitStock(shop);
}

void DataManager::levelUpCheck(Shop shop) {
    if (engine::clock().now() <= endTime(shop.levelUpStartTime, getShopLevelUpTime(shop))) return;
    setShopLevelUpPlusOne(shop);
    callCellReload(shop.floor);
    callcellShopLevelUp(shop.floor);
}
