// DataManager: the one-second sales clock, offline catch-up, fever, news and the delayed reload.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Value.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/StateEngine.h"

namespace {

int64_t salesEndTime(int64_t start, double consumedTime) {
    const double end = std::trunc(static_cast<double>(start) + consumedTime);
    if (end >= 9.0e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(end);
}

int clampToInt(int64_t n) {
    return static_cast<int>(
        std::clamp<int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void DataManager::updateTotalSales(float /*dt*/) {
    // Every call is one second of selling, however late the timer fired.
    const int64_t now = engine::clock().now();
    const int floors = std::min(getNowBuildingMaxRank(), kMaxFloorCount);
    floors_->readAll(floors, tickFloors_);

    // The tick's settings-store writes and floor writes are committed together at its end.
    ++tickDepth_;
    totalSales_ = 0;
    TickTotals totals;
    for (const Shop& shop : tickFloors_) {
        switch (shop.state) {
            case Selling:
                stockingCheck(shop, now, totals);
                break;
            case Ordering:
                orderingCheck(shop);
                break;
            case LevelingUp:
                levelUpCheck(shop);
                break;
            case Building:
                buildingCheck(shop);
                break;
            default:
                break;
        }
    }
    if (totalSales_ > 0) setMoneyInHandPlusMoney(totalSales_);
    setTotalItemNumberPlus(totals.items);
    setTotalSalesMoneyPlus(totals.salesMoney);
    // A catch-up pays up to now, so now is the last credited moment even when no floor sold this second.
    if (totalSales_ > 0 || totals.caughtUp) setUpdateSalesTime(static_cast<long>(now));
    --tickDepth_;
    store().flush();
    // Most ticks change a floor or two; the first one after a return may clear every floor's mark.
    // Either way the game thread does not wait for the disk.
    floors_->submit();

    if (isFeaverMode_) feverTimeNowCount_ += 1;
    if (isFeaverMode_ && feverTimeNowCount_ >= getNowLobbyBalance().feverTime) {
        setIsFeaverMode(false);
        state_engine::dispatch("EndFeverTime");
    }
    state_engine::dispatch("MainTimer");
}

void DataManager::stockingCheck(Shop shop) {
    TickTotals totals;
    stockingCheck(shop, engine::clock().now(), totals);
    setTotalItemNumberPlus(totals.items);
    setTotalSalesMoneyPlus(totals.salesMoney);
    if (totals.caughtUp) setUpdateSalesTime(static_cast<long>(engine::clock().now()));
}

void DataManager::stockingCheck(const Shop& shop, int64_t now, TickTotals& totals) {
    const Stocking* line = stocking(shop.type, shop.stockingType);
    const double rate = line ? line->revenueValue * getShopMagnification(shop.level, shop.type) : 0;
    const int64_t end = salesEndTime(shop.salesStartTime, line ? line->consumedTime : 0);
    const bool soldOut = now > end;

    if (shop.isNotNormalStocking) {
        // First tick after the app was away: pay the whole absence at once, but never for time before
        // this stock went on sale, and never past its end.
        engine::log(soldOut ? "終了時間こえてたあああああ" : "タスク切られたーーーーーー");
        const int64_t from = std::max<int64_t>(getUpdateSalesTime(), shop.salesStartTime);
        const int64_t elapsed = (soldOut ? end : now) - from;
        const double amount = rate * static_cast<double>(elapsed);
        engine::logf("diffSale = %.0f", amount);
        setMoneyInHandPlusMoney(amount);
        Shop cleared = shop;
        cleared.isNotNormalStocking = false;
        if (!soldOut) writeShop(cleared);
        setTotalItemNumberPlus(clampToInt(elapsed));
        setTotalSalesMoneyPlus(amount);
        totals.caughtUp = true;
        if (soldOut) {
            deleteStocking(cleared);
            callCellReload(shop.floor);
        }
        return;
    }
    if (soldOut) {
        // Found sold out while running: that second earns nothing.
        deleteStocking(shop);
        callCellReload(shop.floor);
        return;
    }
    totalSales_ += rate;
    totals.items += 1;
    totals.salesMoney += rate;
}

void DataManager::setIsFeaverMode(bool on) {
    if (!isFeaverMode_) feverTimeNowCount_ = 0;
    isFeaverMode_ = on;
}

void DataManager::addNewsString(std::string text) {
    if (getTutorialType() != TutorialEnd) return;
    state_engine::dispatch("addNewsListener", engine::Value(std::move(text)));
}

void DataManager::setDelayReload(float delay) {
    reloadPending_ = true;
    state_engine::scheduleOnce([this](float dt) { delayReload(dt); }, timerTarget_, delay, "delayReload");
}

void DataManager::delayReload(float /*dt*/) {
    if (!reloadPending_) return;
    reloadPending_ = false;
    state_engine::dispatch("TopReloadData");
}
