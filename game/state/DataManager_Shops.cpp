// DataManager: the floors' building files and the entry points of the shops' verbs and transitions.
#include "engine/base/Clock.h"
#include "game/services/NativeManager.h"
#include "game/state/BuildingFiles.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/ShopBook.h"
#include "game/state/ShopLifecycle.h"
#include "game/state/TowerFloors.h"

// --- Building files ---

std::string DataManager::getBuildingFilePath(int floor) {
    return BuildingFiles::path(floor);
}

// Inside a tick the record is only queued, and true then means handed over, not on disk. Outside a
// tick the result is that of the write itself.
bool DataManager::writeShop(Shop shop) {
    if (tickDepth_ > 0) {
        floors_->writeLater(shop);
        return true;
    }
    return floors_->write(shop);
}

// The records are queued first and submitted once, so many floors go out together. Inside a tick
// they stay queued, since submitting here would split the tick's writes into several batches.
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

// Index i holds floor i + 1: a top rank of 5 gives floors 1 to 5 at indexes 0 to 4. The entries
// are copies, so changes must be written back.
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

void DataManager::resendNotifications() {
    if (!getIsNoti()) return;
    // One reading of the time for all floors, so that the phase ends are measured from the same
    // instant.
    const double now = engine::clock().nowPrecise();
    ShopLifecycle lifecycle(*this);
    for (const Shop& shop : getShopList()) lifecycle.notifyPhaseEnd(shop, now);
    TowerFloors(*this).notifyConstructionEnd(now);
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

// The verbs use only the floor number of the caller's Shop, so a stale copy cannot pass on old
// fields.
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

// --- Transitions (ShopLifecycle) ---

void DataManager::buildShop(Shop shop, ShopType type) {
    // The transitions get the whole record, not just its floor, so an outdated copy would hand
    // them outdated fields. The caller's own Shop stays as it was, because it is passed by value;
    // read the floor again to see the result.
    ShopLifecycle(*this).build(shop, type);
}

void DataManager::finalizeShop(Shop shop) {
    ShopLifecycle(*this).finalize(shop);
}

void DataManager::setShopOrderStock(Shop shop, StockingType line) {
    ShopLifecycle(*this).order(shop, line);
}

void DataManager::setShopWaitStock(Shop shop) {
    ShopLifecycle(*this).arrive(shop);
}

void DataManager::setShopStock(Shop shop) {
    ShopLifecycle(*this).startSale(shop);
}

void DataManager::deleteStocking(Shop shop) {
    ShopLifecycle(*this).clearSale(shop);
}

void DataManager::setShopLevelUpStart(Shop shop) {
    ShopLifecycle(*this).startLevelUp(shop);
}

// Goes straight to the transition and reports nothing; demolishShop() goes through ShopBook and
// returns a VerbResult.
void DataManager::breakShop(Shop shop) {
    ShopLifecycle(*this).tearDown(shop);
}

void DataManager::buildingCheck(Shop shop) {
    ShopLifecycle(*this).checkBuilding(shop);
}

void DataManager::orderingCheck(Shop shop) {
    ShopLifecycle(*this).checkOrdering(shop);
}

void DataManager::levelUpCheck(Shop shop) {
    ShopLifecycle(*this).checkLevelUp(shop);
}
