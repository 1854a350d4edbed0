#include "game/state/SalesClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/StoreKeys.h"
#include "game/state/StoredTime.h"
#include "game/state/TowerFloors.h"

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

void SalesClock::forget() {
    credited_ = {};
    ticked_ = false;
}

void SalesClock::tick() {
    // A finished construction is a unit of its own, saved before the floors' second is counted.
    TowerFloors(dm_).finishDueConstruction();

    const int64_t now = engine::clock().now();
    const int floors = std::min(dm_.getNowBuildingMaxRank(), kMaxFloorCount);
    dm_.floors_->readAll(floors, floors_);

    // The tick's settings-store writes and floor writes are committed together at its end.
    ++dm_.tickDepth_;
    dm_.totalSales_ = 0;
    Totals totals;
    for (const Shop& shop : floors_) {
        switch (shop.state) {
            case Selling:
                sellingStep(shop, now, totals);
                break;
            case Ordering:
                dm_.orderingCheck(shop);
                break;
            case LevelingUp:
                dm_.levelUpCheck(shop);
                break;
            case Building:
                dm_.buildingCheck(shop);
                break;
            default:
                credited_[shop.floor].reset();
                break;
        }
    }
    dm_.totalSales_ = totals.coins;
    creditTotals(totals);
    // A catch-up pays up to now, so now is the last credited moment even when no floor sold this second.
    if (totals.coins > 0 || totals.caughtUp) dm_.setUpdateSalesTime(static_cast<long>(now));
    --dm_.tickDepth_;
    dm_.noteSaving(dm_.store().flush());
    // Most ticks change a floor or two; the first one after a return may clear every floor's mark.
    // Either way the game thread does not wait for the disk.
    dm_.floors_->submit();
    ticked_ = true;
}

void SalesClock::creditFloor(const Shop& shop) {
    if (shop.state != Selling) return;
    const int64_t now = engine::clock().now();
    ++dm_.tickDepth_;
    Totals totals;
    sellingStep(shop, now, totals);
    // Only this floor is paid up to now: the others' absence still counts from the last tick's stamp.
    creditTotals(totals);
    --dm_.tickDepth_;
    dm_.noteSaving(dm_.store().flush());
    dm_.floors_->submit();
}

void SalesClock::creditTotals(const Totals& totals) {
    if (totals.coins > 0) dm_.setMoneyInHandPlusMoney(totals.coins);
    dm_.setTotalItemNumberPlus(clampToInt(totals.items));
    dm_.setTotalSalesMoneyPlus(totals.salesMoney);
}

int64_t& SalesClock::creditedUntil(const Shop& shop, int64_t now, bool& known) {
    std::optional<Credited>& slot = credited_[shop.floor];
    known = slot && slot->salesStart == shop.salesStartTime;
    if (known) return slot->until;
    const int64_t start = shop.salesStartTime;
    // The first tick that sees a stock pays it one second, as every tick does; from then on each
    // tick pays the seconds since the one before.
    int64_t until = std::max<int64_t>(start - 1, now - 1);
    if (!ticked_) {
        // Seen first at this run's first tick: never a second before the last credited one.
        if (const auto last = StoredTime::read(dm_.store(), store_keys::kUpdateSalesTime))
            until = std::max<int64_t>(until, *last);
    }
    slot = Credited{shop.salesStartTime, until};
    return slot->until;
}

void SalesClock::sellingStep(const Shop& shop, int64_t now, Totals& totals) {
    const Stocking* line = dm_.stocking(shop.type, shop.stockingType);
    const double rate = line ? line->revenueValue * dm_.getShopMagnification(shop.level, shop.type) : 0;
    const int64_t end = salesEndTime(shop.salesStartTime, line ? line->consumedTime : 0);
    const bool soldOut = now > end;
    const int64_t paidTo = std::min(now, end);
    bool known = false;
    int64_t& until = creditedUntil(shop, now, known);

    if (shop.isNotNormalStocking) {
        // First tick after the app was away: pay the whole absence at once, but never for time before
        // this stock went on sale, never past its end, and never a second paid already.
        engine::log(soldOut ? "終了時間こえてたあああああ" : "タスク切られたーーーーーー");
        const int64_t lastCredited = dm_.getUpdateSalesTime();
        // A floor paid later than the stamp (an ahead clock corrected since) counts from its own second.
        const int64_t from = std::max<int64_t>(known ? std::min<int64_t>(until, lastCredited) : lastCredited,
                                               shop.salesStartTime);
        // A clock set back makes this negative: nothing is owed for seconds already paid.
        const int64_t elapsed = std::max<int64_t>(paidTo - from, 0);
        const double amount = rate * static_cast<double>(elapsed);
        if (!dm_.awaySales_) dm_.awaySales_ = DataManager::AwaySales{};
        dm_.awaySales_->seconds = std::max<int64_t>(dm_.awaySales_->seconds, now - lastCredited);
        dm_.awaySales_->coins += amount;
        dm_.awaySales_->items += elapsed;
        engine::logf("diffSale = %.0f", amount);
        dm_.setMoneyInHandPlusMoney(amount);
        until = std::max(until, paidTo);
        Shop cleared = shop;
        cleared.isNotNormalStocking = false;
        if (!soldOut) dm_.writeShop(cleared);
        dm_.setTotalItemNumberPlus(clampToInt(elapsed));
        dm_.setTotalSalesMoneyPlus(amount);
        totals.caughtUp = true;
        if (soldOut) {
            credited_[shop.floor].reset();
            dm_.deleteStocking(cleared);
            dm_.callCellReload(shop.floor);
        }
        return;
    }
    // Every second since the last one paid, up to the stock's end: one on an ordinary tick, none while
    // the clock is back over seconds sold already, the skipped ones when it is put forward again.
    if (paidTo > until) {
        const int64_t seconds = paidTo - until;
        const double amount = rate * static_cast<double>(seconds);
        totals.coins += amount;
        totals.salesMoney += amount;
        totals.items += seconds;
        until = paidTo;
    }
    if (soldOut) {
        credited_[shop.floor].reset();
        dm_.deleteStocking(shop);
        dm_.callCellReload(shop.floor);
    }
}
