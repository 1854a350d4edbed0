/*
 * Turns a player's action on a floor into one saved change. A verb reads the floor's stored
 * record, refuses if the floor, the state or the price does not fit, and then opens a SaveUnit
 * that gathers the payment, the counters, the lesson step and the new record until commit(). The
 * refusals come before the unit opens, and ShopLifecycle tells the outside only after the commit
 * reports done. The static record functions work out the next Shop from the old one without
 * touching storage, which lets ShopLifecycle share them. Waits are not counted down anywhere: time
 * left and ticket price are worked out from the record's start time and the clock at each call.
 */
#include "game/state/ShopBook.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/ShopLifecycle.h"
#include "game/state/StoreKeys.h"
#include "game/state/TicketPrices.h"

namespace {

// The tutorial's first shop builds in ten seconds, whatever the configuration says.
constexpr double kLessonBuildingSeconds = 10.0;
// Levels 0..2 (shown as Lv.1..3).
constexpr int kTopLevel = 2;

// The records keep their start times in 32 bits, so the clock's value is narrowed here before it
// is stored.
int32_t now32() {
    return static_cast<int32_t>(engine::clock().now());
}

// Floors 1 to 99 pass; 0 and 100 are refused before any record is read.
bool validFloor(int floor) {
    return floor >= 1 && floor <= kMaxFloorCount;
}

// Hands the result back unchanged, so it can wrap commit() directly; a refusal or a success logs
// nothing.
VerbResult logged(VerbResult result, const char* verb, int floor) {
    if (result.isNotSaved())
        engine::logf("%s on floor %d not saved (%s); nothing was changed", verb, floor, result.cause.c_str());
    return result;
}

}  // namespace

// --- Paying ---

bool ShopBook::isPaidByLesson(double coins, int tickets) const {
    if (!dm_.tutorial().paysForThePlayer()) return false;
    // True only for a price out of reach: with 3 tickets in hand, a lesson's price of 5 is the
    // lesson's, a price of 2 is the player's own.
    return !(dm_.isMoney(coins) && tickets <= dm_.getNowTicket());
}

bool ShopBook::canPay(double coins, int tickets) const {
    return isPaidByLesson(coins, tickets) || (dm_.isMoney(coins) && tickets <= dm_.getNowTicket());
}

// Checked before a unit opens: a refusal leaves nothing to put back, not even inside a sales tick, whose
// own writes are still pending in the store then.
VerbResult ShopBook::checkPrice(double coins, int tickets) const {
    if (canPay(coins, tickets)) return VerbResult::done();
    // Coins are tested first, so a player short of both is told about coins. The verbs here ask
    // for one currency at a time and pass 0 for the other.
    return VerbResult::refused(dm_.isMoney(coins) ? Refusal::NotEnoughTickets : Refusal::NotEnoughCoins);
}

void ShopBook::pay(double coins, int tickets) const {
    // Call it after checkPrice() has agreed and with a SaveUnit open, so that a failed commit puts
    // the payment back along with the rest.
    dm_.takePayment({coins, tickets}, 1);
}

// --- What a wait costs ---

double ShopBook::waitSeconds(const Shop& shop) const {
    // Type or stock line without a configuration entry gives 0 seconds, which makes the wait due
    // at once instead of endless.
    switch (shop.state) {
        case Building: {
            if (dm_.tutorial().isFirstConstruction()) return kLessonBuildingSeconds;
            const ShopInfo* info = dm_.shopInfo(shop.type);
            return info ? info->buildingTime : 0;
        }
        case LevelingUp:
            return dm_.getShopLevelUpTime(shop);
        case Ordering:
        case Selling: {
            const Stocking* s = dm_.stocking(shop.type, shop.stockingType);
            if (!s) return 0;
            return shop.state == Ordering ? s->orderTime : s->consumedTime;
        }
        default:
            return 0;
    }
}

// Each timed state has its own start field, and the state picks which one counts; the others may
// hold times of earlier phases.
double ShopBook::remainingSeconds(const Shop& shop) const {
    int32_t start = 0;
    switch (shop.state) {
        case Building:
            start = shop.buildStartTime;
            break;
        case LevelingUp:
            start = shop.levelUpStartTime;
            break;
        case Ordering:
            start = shop.orderStartTime;
            break;
        case Selling:
            start = shop.salesStartTime;
            break;
        default:
            return 0;
    }
    // The end is cut to a whole second before the clock is taken off. A wait of 90.5 seconds begun
    // at 1000 ends at 1090, so at 1060 there are 30 seconds left, and at 1095 the result is -5.
    const auto end = static_cast<int64_t>(static_cast<double>(start) + waitSeconds(shop));
    return static_cast<double>(end - engine::clock().now());
}

int ShopBook::skipPrice(const Shop& shop) const {
    const double remaining = remainingSeconds(shop);
    // A due wait costs nothing, and skipWait() and finishSale() read that 0 as a reason to refuse,
    // not as a free skip.
    if (remaining <= 0) return 0;
    return TicketPrices::shopWait(shop.type, remaining);
}

// --- Records ---

Shop ShopBook::built(const Shop& building) {
    // Starts from an empty record and carries over just the type and the floor, so the
    // construction's start time is dropped too.
    Shop front;
    front.type = building.type;
    front.state = Built;
    front.floor = building.floor;
    return front;
}

Shop ShopBook::ordered(const Shop& open, StockingType line, int32_t now) {
    // Starts from a copy to keep level, type and floor, then clears what an earlier sale or
    // level-up may have left behind.
    Shop ordering = open;
    ordering.stockingType = line;
    ordering.salesStartTime = 0;
    ordering.levelUpStartTime = 0;
    ordering.isNotNormalStocking = false;
    ordering.state = Ordering;
    ordering.orderStartTime = now;
    return ordering;
}

Shop ShopBook::arrived(const Shop& ordering) {
    // The stock line must survive the arrival: the sale's length and its earnings are looked up by
    // it.
    Shop arrived = ordering;
    arrived.state = OrderArrived;
    return arrived;
}

Shop ShopBook::selling(const Shop& arrived, int32_t now) {
    Shop selling = arrived;
    selling.salesStartTime = now;
    selling.state = Selling;
    return selling;
}

Shop ShopBook::soldOut(const Shop& selling) {
    // Built from an empty record, which clears the stock line, the start times and the stocking
    // flag together. The level has to be copied by hand, or a sale would cost the shop its levels.
    Shop open;
    open.level = selling.level;
    open.type = selling.type;
    open.state = Open;
    open.floor = selling.floor;
    return open;
}

Shop ShopBook::levelingUp(const Shop& open, int32_t now) {
    // The level stays the old one during the wait; leveledUp() raises it when the wait ends.
    Shop leveling = open;
    leveling.state = LevelingUp;
    leveling.levelUpStartTime = now;
    return leveling;
}

Shop ShopBook::leveledUp(const Shop& levelingUp) {
    Shop done = levelingUp;
    done.state = Open;
    done.levelUpStartTime = 0;
    // Adds one without looking at kTopLevel; the limit is held by levelUp(), which refuses to
    // start from level 2.
    done.level += 1;
    return done;
}

// --- The verbs ---

VerbResult ShopBook::buy(int floor, ShopType type) {
    if (!validFloor(floor) || type < 1 || type > kShopTypeCount) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    if (before.state != Empty) {
        engine::logf("purchase on floor %d refused: the floor is not empty", floor);
        return VerbResult::refused(Refusal::NotNow);
    }
    const double price = dm_.getShopPrice(type);
    if (VerbResult priced = checkPrice(price, 0); !priced.isDone()) return priced;
    // From here on each setter's write belongs to the unit. Leaving without a successful commit
    // puts back the payment, the shop count and the lesson step.
    SaveUnit unit(dm_);
    pay(price, 0);
    const Shop built = ShopLifecycle(dm_).constructionRecord(floor, type);
    dm_.store().setIntegerForKey(store_keys::kShopCount, dm_.getShopCount() + 1);
    // Shop types count from 1 and the list's slots from 0: Massage, type 3, is stored as index 2.
    dm_.setSaveBuyEndIndex(type - 1);
    dm_.tutorial().takeStep(unit, Tutorial::Step::ShopBought, floor);
    unit.writeFloor(before, built);
    unit.publish(change::Wallet{});
    unit.publish(change::Floor{floor});
    const VerbResult result = logged(unit.commit(), "purchase", floor);
    // Told after the commit, or the phone could announce a shop that was never saved.
    if (result.isDone()) ShopLifecycle(dm_).announceConstruction(built);
    return result;
}

// One record replaced by another, with the changes it publishes; told outside once saved.
VerbResult ShopBook::save(const char* verb, const Shop& before, const Shop& after, StateChange change,
                          std::optional<ShopMoment> moment, std::optional<Tutorial::Step> lessonStep) {
    // The shared path of order() and startSelling(), which take no payment. The caller must have
    // checked `before` already; without a `moment` the change is saved but nothing is announced.
    SaveUnit unit(dm_);
    // Taken inside the unit, so the lesson cannot move on while the floor's record stays behind.
    if (lessonStep) dm_.tutorial().takeStep(unit, *lessonStep, after.floor);
    unit.writeFloor(before, after);
    unit.publish(std::move(change));
    const VerbResult result = logged(unit.commit(), verb, after.floor);
    if (result.isDone() && moment) ShopLifecycle(dm_).announce(*moment, after);
    return result;
}

VerbResult ShopBook::open(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    if (before.state != Built) return VerbResult::refused(Refusal::NotNow);
    // Opening changes the state alone; level and type come over from the finished building.
    Shop opened = before;
    opened.state = Open;
    SaveUnit unit(dm_);
    dm_.tutorial().takeStep(unit, Tutorial::Step::ShopOpened, floor);
    unit.writeFloor(before, opened);
    unit.publish(change::ShopOpened{floor});
    // The shop that finishes an episode's height: its story plays over the tower.
    if (dm_.isPlayStoryCheck(floor)) unit.publish(change::MilestoneStory{floor});
    return logged(unit.commit(), "opening", floor);
}

// The level sets the highest line: level 0 allows Stocking1 (1 - 1 = 0), while Stocking3 needs
// level 2. A locked line, a line outside 1..3 and a shop that is not open all get the same NotNow.
VerbResult ShopBook::order(int floor, StockingType line) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    // A line above the shop's level is locked.
    if (before.state != Open || line < Stocking1 || line > Stocking3 || before.level < line - 1)
        return VerbResult::refused(Refusal::NotNow);
    return save("order", before, ordered(before, line, now32()), change::Floor{floor}, ShopMoment::Ordered,
                Tutorial::Step::StockOrdered);
}

VerbResult ShopBook::startSelling(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    if (before.state != OrderArrived) return VerbResult::refused(Refusal::NotNow);
    // The sale's clock starts at this call, not when the order arrived, so delivered stock can
    // wait unsold for as long as the player likes.
    return save("sale start", before, selling(before, now32()), change::Floor{floor},
                ShopMoment::SaleStarted, Tutorial::Step::StockWentOnSale);
}

VerbResult ShopBook::levelUp(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    if (before.state != Open) return VerbResult::refused(Refusal::NotNow);
    // Comes before the price lookup, so no price is asked for a level above the top one.
    if (before.level >= kTopLevel) return VerbResult::refused(Refusal::MaxLevel);
    // Priced by the level the shop has now, not the one it is going to.
    const double price = dm_.getShopLevelUpPrice(before.level, before.type);
    if (VerbResult priced = checkPrice(price, 0); !priced.isDone()) return priced;
    SaveUnit unit(dm_);
    pay(price, 0);
    const Shop leveling = levelingUp(before, now32());
    // The first level-up the player starts retires the hint that points at the button.
    if (!dm_.getIsShowLevelUpFingerNode()) dm_.setIsShowLevelUpFingerNode();
    unit.writeFloor(before, leveling);
    unit.publish(change::Wallet{});
    unit.publish(change::Floor{floor});
    const VerbResult result = logged(unit.commit(), "level-up", floor);
    if (result.isDone()) ShopLifecycle(dm_).announce(ShopMoment::LevelUpStarted, leveling);
    return result;
}

VerbResult ShopBook::demolish(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    // Tests the type and not the state, so a shop can be torn down in the middle of a
    // construction, an order or a sale.
    if (before.type == ShopTypeNone) return VerbResult::refused(Refusal::NotNow);
    Shop empty;
    empty.floor = floor;
    SaveUnit unit(dm_);
    // Held at 0, so a count that is already 0 does not turn negative.
    dm_.store().setIntegerForKey(store_keys::kShopCount, std::max(dm_.getShopCount() - 1, 0));
    unit.writeFloor(before, empty);
    unit.publish(change::Floor{floor});
    const VerbResult result = logged(unit.commit(), "demolition", floor);
    // Passes the old record, because the empty one no longer has a type to name in the analytics.
    if (result.isDone()) ShopLifecycle(dm_).announce(ShopMoment::Demolished, before);
    return result;
}

VerbResult ShopBook::skipWait(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    Shop done;
    ShopMoment moment;
    // Settles the finished record and the moment to announce together, before anything is charged.
    // A running sale falls to the default and is refused here; finishSale() ends it, since it also
    // has to pay out the earnings.
    switch (before.state) {
        case Building:
            done = built(before);
            moment = ShopMoment::Finalized;
            break;
        case LevelingUp:
            done = leveledUp(before);
            moment = ShopMoment::LevelUpDone;
            break;
        case Ordering:
            done = arrived(before);
            moment = ShopMoment::Arrived;
            break;
        default:
            return VerbResult::refused(Refusal::NotNow);
    }
    // A wait that is over is the sales clock's to finish this second: nothing to pay for.
    const int tickets = skipPrice(before);
    if (tickets <= 0) return VerbResult::refused(Refusal::NotNow);
    if (VerbResult priced = checkPrice(0, tickets); !priced.isDone()) return priced;
    SaveUnit unit(dm_);
    pay(0, tickets);
    // Of the three waits, only a delivery is a step of the lesson.
    if (before.state == Ordering) dm_.tutorial().takeStep(unit, Tutorial::Step::DeliveryArrived, floor);
    unit.writeFloor(before, done);
    unit.publish(change::Wallet{});
    unit.publish(change::Floor{floor});
    if (before.state == LevelingUp) unit.publish(change::ShopLeveledUp{floor});
    const VerbResult result = logged(unit.commit(), "ticket skip", floor);
    if (result.isDone()) ShopLifecycle(dm_).announce(moment, done);
    return result;
}

VerbResult ShopBook::finishSale(int floor) {
    if (!validFloor(floor)) return VerbResult::refused(Refusal::NotNow);
    const Shop before = dm_.getBuildShops(floor);
    if (before.state != Selling) return VerbResult::refused(Refusal::NotNow);
    // Taken from the record before soldOut() clears the stock line and the start time that it
    // depends on.
    const double remaining = remainingSeconds(before);
    const int tickets = skipPrice(before);
    if (tickets <= 0) return VerbResult::refused(Refusal::NotNow);
    // One item a second: what the rest of the sale would have earned.
    const Stocking* s = dm_.stocking(before.type, before.stockingType);
    // With 120 seconds left, a revenue value of 10 and a magnification of 1.5, the rest earns 120
    // * 10 * 1.5 = 1800 coins. A stock line without a configuration entry earns 0.
    const double earned =
        remaining * (s ? s->revenueValue : 0) * dm_.getShopMagnification(before.level, before.type);
    if (VerbResult priced = checkPrice(0, tickets); !priced.isDone()) return priced;
    SaveUnit unit(dm_);
    pay(0, tickets);
    // The tickets go out and the coins come in within the same unit, so the player never pays for
    // a sale whose earnings were not saved.
    dm_.setMoneyInHandPlusMoney(earned);
    dm_.setTotalSalesMoneyPlus(earned);
    // At one item a second, the seconds left are also the number of items sold.
    dm_.setTotalItemNumberPlus(static_cast<int>(remaining));
    unit.writeFloor(before, soldOut(before));
    unit.publish(change::Wallet{});
    unit.publish(change::Floor{floor});
    const VerbResult result = logged(unit.commit(), "sale finished with tickets", floor);
    if (result.isDone()) engine::logf("floor %d: the rest of the sale earned %.0f", floor, earned);
    return result;
}
