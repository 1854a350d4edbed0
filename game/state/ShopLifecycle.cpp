/*
 * Moves a floor's shop from one phase to the next for the sales clock and tells the outside about
 * it. A timed check compares the clock with the end of the phase and, once it is due, calls a
 * transition; the transition takes its next record from ShopBook's static functions or builds it
 * here, writes it through DataManager and then announces it. announce() and announceConstruction()
 * write no record, which lets ShopBook call them after its own commits. Both rely on
 * notifyPhaseEnd() to work out from the record when the phone should speak up.
 */
#include "game/state/ShopLifecycle.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/base/Clock.h"
#include "game/state/DataManager.h"
#include "game/state/ShopBook.h"
#include "game/text/Texts.h"

namespace {

constexpr int kSalesStartSoundEffect = 5;

// Phase end times are compared in whole seconds; the duration may be fractional in the document.
int64_t endTime(int64_t start, double duration) {
    // The fraction is dropped after the sum: a start of 100 and a duration of 10.7 end at 110.
    const double end = std::trunc(static_cast<double>(start) + duration);
    // Converting a double outside the 64-bit range is undefined in C++, so huge ends are pinned to
    // the largest or smallest value first.
    if (end >= 9.0e18) return std::numeric_limits<int64_t>::max();
    if (end <= -9.0e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(end);
}

int32_t now32() {
    return static_cast<int32_t>(engine::clock().now());
}

template <class... Args>
std::string format(const char* pattern, Args... args) {
    // Text beyond 511 characters is cut by snprintf, not overrun. Strings must be passed as C
    // strings, since the arguments go through varargs.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

// --- Transitions ---

Shop ShopLifecycle::constructionRecord(int floor, ShopType type) {
    // Level, stock line and the other times stay at their defaults. Nothing is written here:
    // build() and ShopBook::buy() each save the record their own way.
    Shop built;
    built.type = type;
    built.state = Building;
    built.buildStartTime = now32();
    built.floor = floor;
    return built;
}

void ShopLifecycle::announceConstruction(const Shop& built) {
    // Minus infinity as the lower bound lets any finite end through the `end <= after` test.
    notifyPhaseEnd(built, -std::numeric_limits<double>::infinity());
}

void ShopLifecycle::notifyPhaseEnd(const Shop& shop, double after) {
    const char* key = nullptr;
    double end = 0;
    const ShopInfo* info = dm_.shopInfo(shop.type);
    const Stocking* line = dm_.stocking(shop.type, shop.stockingType);
    // The state chooses both the text and the start time to count from. A missing configuration
    // entry counts as 0 seconds, so the end falls on the start.
    switch (shop.state) {
        case Building:
            key = "state.notify.shop_ready";
            end = static_cast<double>(shop.buildStartTime) + (info ? info->buildingTime : 0);
            break;
        case Ordering:
            key = "state.notify.order_arrived";
            end = static_cast<double>(shop.orderStartTime) + (line ? line->orderTime : 0);
            break;
        case Selling:
            key = "state.notify.sold_out";
            end = static_cast<double>(shop.salesStartTime) + (line ? line->consumedTime : 0);
            break;
        case LevelingUp:
            key = "state.notify.level_up";
            end = static_cast<double>(shop.levelUpStartTime) + dm_.getShopLevelUpTime(shop);
            break;
        default:
            return;
    }
    // An end equal to `after` is dropped too: with `after` at 500, a phase ending at 500 stays
    // silent and one ending at 501 is notified.
    if (end <= after) return;
    const std::string text =
        Texts::format(key, {{"floor", std::to_string(shop.floor + 1)}, {"shop", dm_.shownShopName(shop.type)}});
    dm_.notify(text, end, shop.floor);
}

void ShopLifecycle::announce(ShopMoment moment, const Shop& shop) {
    // The analytics keep the master data's names; the player reads the shop's name in the language in use.
    const std::string name = dm_.shopName(shop.type);
    // Floors are shown one higher than they are stored, so floor 1 is told as 2.
    const int shown = shop.floor + 1;
    switch (moment) {
        case ShopMoment::Finalized:
            dm_.track("shop", "finalizeShop", name);
            dm_.addNews("state.news.shop_ready", shown, shop.type);
            break;
        case ShopMoment::Ordered:
            notifyPhaseEnd(shop, -std::numeric_limits<double>::infinity());
            dm_.track("Stock", "OrderStart", dm_.stockName(shop));
            break;
        case ShopMoment::Arrived:
            dm_.track("Stock", "OrderWait", dm_.stockName(shop));
            dm_.addNews("state.news.order_arrived", shown, shop.type);
            break;
        case ShopMoment::SaleStarted:
            // The player is a callback that may be unset, and calling an empty one would throw.
            if (dm_.soundEffectPlayer_) dm_.soundEffectPlayer_(kSalesStartSoundEffect);
            notifyPhaseEnd(shop, -std::numeric_limits<double>::infinity());
            dm_.track("Stock", "OrderFinish", dm_.stockName(shop));
            break;
        case ShopMoment::SoldOut:
            dm_.addNews("state.news.sold_out", shown, shop.type);
            break;
        case ShopMoment::LevelUpStarted:
            // The record still holds the old level here. Going from level 0, this tracks 1, the
            // same number LevelUpDone tracks from the raised record, so start and end match up.
            dm_.track("shop", "LevelUp", format("Start = %s Level=%d", name.c_str(), shop.level + 1));
            notifyPhaseEnd(shop, -std::numeric_limits<double>::infinity());
            break;
        case ShopMoment::LevelUpDone:
            // The analytics name the level that was finished, the record holds the next one.
            dm_.track("shop", "LevelUp", format("End %s Level = %d", name.c_str(), shop.level));
            dm_.addNews("state.news.level_up", shown, shop.type);
            break;
        case ShopMoment::Demolished:
            dm_.track("shop", "breakShop", name);
            break;
    }
}

void ShopLifecycle::build(const Shop& shop, ShopType type) {
    const Shop built = constructionRecord(shop.floor, type);
    // The count goes up only if the record was written, which keeps it in step with the floors.
    if (dm_.writeShop(built)) dm_.addOneShopCount();
    dm_.setSaveBuyEndIndex(type - 1);
    announceConstruction(built);
}

void ShopLifecycle::finalize(const Shop& shop) {
    const Shop built = ShopBook::built(shop);
    dm_.writeShop(built);
    announce(ShopMoment::Finalized, built);
}

void ShopLifecycle::order(const Shop& shop, StockingType line) {
    // A floor that is not open is passed over silently: no record, no notification.
    if (shop.state != Open) return;
    const Shop ordering = ShopBook::ordered(shop, line, now32());
    dm_.writeShop(ordering);
    announce(ShopMoment::Ordered, ordering);
}

void ShopLifecycle::arrive(const Shop& shop) {
    // Guards against a second arrival, which would repeat the news and the analytics.
    if (shop.state != Ordering) return;
    const Shop arrived = ShopBook::arrived(shop);
    dm_.writeShop(arrived);
    announce(ShopMoment::Arrived, arrived);
}

void ShopLifecycle::startSale(const Shop& shop) {
    if (shop.state != OrderArrived) return;
    const Shop selling = ShopBook::selling(shop, now32());
    dm_.writeShop(selling);
    announce(ShopMoment::SaleStarted, selling);
    dm_.callCellReload(shop.floor);
}

void ShopLifecycle::clearSale(const Shop& shop) {
    // The new record keeps the type, which the sold-out news needs to name the shop.
    const Shop open = ShopBook::soldOut(shop);
    dm_.writeShop(open);
    announce(ShopMoment::SoldOut, open);
}

void ShopLifecycle::startLevelUp(const Shop& shop) {
    const Shop leveling = ShopBook::levelingUp(shop, now32());
    dm_.writeShop(leveling);
    announce(ShopMoment::LevelUpStarted, leveling);
}

void ShopLifecycle::finishLevelUp(const Shop& shop) {
    // Raises the level on each call, so call it once for each level-up; the state is not checked
    // here.
    const Shop done = ShopBook::leveledUp(shop);
    dm_.writeShop(done);
    announce(ShopMoment::LevelUpDone, done);
}

void ShopLifecycle::tearDown(const Shop& shop) {
    Shop empty;
    empty.floor = shop.floor;
    if (dm_.writeShop(empty)) dm_.reduceOneShopCount();
    // Announces the shop that stood there, since `empty` has no type left to name.
    announce(ShopMoment::Demolished, shop);
}

// --- Timed checks run by the sales clock ---

void ShopLifecycle::checkBuilding(const Shop& shop) {
    // Uses ShopBook's wait, so a lesson's ten-second construction is honoured. Begun at 1000, it
    // is still building at 1009 and finished at 1010.
    if (engine::clock().now() < endTime(shop.buildStartTime, dm_.shops().waitSeconds(shop))) return;
    finalize(shop);
    dm_.callCellReload(shop.floor);
}

void ShopLifecycle::checkOrdering(const Shop& shop) {
    const Stocking* s = dm_.stocking(shop.type, shop.stockingType);
    // The second the order is due already counts as arrived; without a configuration entry it
    // arrives at the first check.
    if (engine::clock().now() < endTime(shop.orderStartTime, s ? s->orderTime : 0)) return;
    arrive(shop);
}

void ShopLifecycle::checkLevelUp(const Shop& shop) {
    // Here the end second itself still counts as waiting: a level-up due at 1010 is finished by a
    // check at 1011 or later.
    if (engine::clock().now() <= endTime(shop.levelUpStartTime, dm_.getShopLevelUpTime(shop))) return;
    finishLevelUp(shop);
    dm_.callCellReload(shop.floor);
    dm_.callcellShopLevelUp(shop.floor);
}
