// DataManager: the one-second sales clock, offline catch-up, fever, news and the delayed reload.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Value.h"
#include "game/services/GameEvents.h"
#include "game/state/BuildingFiles.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/StateEngine.h"
#include "game/state/StoreKeys.h"
#include "game/state/StoredTime.h"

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
    const auto lastCredited = StoredTime::read(store(), store_keys::kUpdateSalesTime);
    totals.clockBehind = lastCredited && now <= *lastCredited;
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
        state_engine::dispatch(GameEvents::EndFeverTime);
    }
    state_engine::dispatch(GameEvents::MainTimer);
}

void DataManager::stockingCheck(Shop shop) {
    TickTotals totals;
    const auto lastCredited = StoredTime::read(store(), store_keys::kUpdateSalesTime);
    totals.clockBehind = lastCredited && engine::clock().now() <= *lastCredited;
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
        // A clock set back makes this negative: nothing is owed for seconds already paid.
        const int64_t elapsed = std::max<int64_t>((soldOut ? end : now) - from, 0);
        const double amount = rate * static_cast<double>(elapsed);
        if (!awaySales_) awaySales_ = AwaySales{};
        awaySales_->seconds = std::max<int64_t>(awaySales_->seconds, now - getUpdateSalesTime());
        awaySales_->coins += amount;
        awaySales_->items += elapsed;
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
    // The clock was set back: these seconds were sold already, and a stock sells what it holds once.
    if (totals.clockBehind) return;
    totalSales_ += rate;
    totals.items += 1;
    totals.salesMoney += rate;
}

std::optional<DataManager::AwaySales> DataManager::takeAwaySales() {
    return std::exchange(awaySales_, std::nullopt);
}

void DataManager::setIsFeaverMode(bool on) {
    if (!isFeaverMode_) feverTimeNowCount_ = 0;
    isFeaverMode_ = on;
}

void DataManager::addNewsString(std::string text) {
    if (getTutorialType() != TutorialEnd) return;
    changes_.publish(change::News{std::move(text)});
}

void DataManager::setDelayReload(float delay) {
    reloadPending_ = true;
    state_engine::scheduleOnce([this](float dt) { delayReload(dt); }, timerTarget_, delay, "delayReload");
}

void DataManager::delayReload(float /*dt*/) {
    if (!reloadPending_) return;
    reloadPending_ = false;
    changes_.publish(change::TowerReload{});
}
