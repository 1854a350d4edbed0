/*
 * Runs the tower's growth: a paid construction is a stored start time plus a duration, and the
 * per-second check turns it into a floor record once the remaining time drops below zero. Payment,
 * start time, record and floor count change while a SaveUnit is open, and notifications, analytics
 * and news wait for its commit. The highest record number n ties the numbering together: the
 * height is n + 1, the next record is n + 1, and the player reads that new floor as n + 2.
 */
#include "game/state/TowerFloors.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/TicketPrices.h"
#include "game/text/Texts.h"

namespace {

// The title's analytics label is the Japanese title, as the analytics history has always named it;
// the player reads the title of the key.
struct RankRow {
    int minHeight;
    const char* label;
    const char* key;
};

// Rows must run from the highest minimum down to 0, because the lookup takes the first row the
// height reaches.
constexpr RankRow kRankTitles[] = {
    {100, "神にもっとも近いビル経営者", "state.rank.100"},
    {90, "宇宙一のオーナー", "state.rank.90"},
    {80, "教科書に載る予定の偉人", "state.rank.80"},
    {70, "夜霧坂の生きる伝説", "state.rank.70"},
    {60, "日本のフィクサー", "state.rank.60"},
    {50, "俺は人間国宝", "state.rank.50"},
    {40, "今、一番抱かれたいオーナー", "state.rank.40"},
    {30, "ビル経営中毒", "state.rank.30"},
    {20, "新宿区No.1オーナー", "state.rank.20"},
    {10, "噂のルーキー", "state.rank.10"},
    {0, "新人オーナー", "state.rank.new"},
};

// The minimum is inclusive: 30 and 37 both give the row of 30, while 29 gives the row of 20. A
// negative height matches no row and falls back to the last one.
const RankRow& rankOfHeight(int height) {
    for (const RankRow& row : kRankTitles) {
        if (height >= row.minHeight) return row;
    }
    return kRankTitles[std::size(kRankTitles) - 1];
}

}  // namespace

bool TowerFloors::isConstructing() {
    return dm_.getAddFloorStartTime() > 0;
}

// The end is cut to a whole second. Started at 1000 with a duration of 60.5, the construction ends
// at 1060: the result is 0 at that second and -1 at 1061, and only a negative value counts as
// over.
double TowerFloors::constructionRemaining() {
    const long start = dm_.getAddFloorStartTime();
    if (start <= 0) return 0;
    const auto end = static_cast<int64_t>(std::trunc(static_cast<double>(start) + dm_.getAddFloorTime()));
    return static_cast<double>(end - engine::clock().now());
}

int TowerFloors::skipTicketCost() {
    return TicketPrices::floorConstruction(isConstructing() ? constructionRemaining()
                                                            : dm_.getAddFloorTime());
}

VerbResult TowerFloors::startConstruction() {
    if (isConstructing()) return VerbResult::refused(Refusal::NotNow);
    const int n = dm_.getNowBuildingMaxRank();
    if (n >= kMaxFloorCount) return VerbResult::refused(Refusal::TowerComplete);
    const DataManager::Payment price{dm_.getAddFloorPrice(), 0};
    if (!dm_.canPay(price)) return VerbResult::refused(Refusal::NotEnoughCoins);

    const int64_t now = engine::clock().now();
    SaveUnit unit(dm_);
    dm_.takePayment(price, 1);
    dm_.setAddFloorStartTime(static_cast<long>(now));
    unit.publish(change::Wallet{});
    unit.publish(change::ConstructionStarted{});
    const VerbResult result = unit.commit();
    if (!result.isDone()) {
        engine::logf("floor construction not saved (%s); nothing was paid", result.cause.c_str());
        return result;
    }
    // No end is at or before minus infinity, so the time filter lets this one through. Asking
    // after the commit means an unsaved construction schedules nothing.
    notifyConstructionEnd(-std::numeric_limits<double>::infinity());
    return result;
}

void TowerFloors::notifyConstructionEnd(double after) {
    if (!isConstructing()) return;
    const double end = static_cast<double>(dm_.getAddFloorStartTime()) + dm_.getAddFloorTime();
    if (end <= after) return;
    const int n = dm_.getNowBuildingMaxRank();
    dm_.notify(Texts::format("state.notify.floor_built", {{"floor", std::to_string(n + 2)}}), end, n + 1);
}

VerbResult TowerFloors::skipConstruction() {
    if (!isConstructing()) return VerbResult::refused(Refusal::NotNow);
    const double remaining = constructionRemaining();
    if (remaining < 0) return VerbResult::refused(Refusal::NotNow);
    const DataManager::Payment price{0, TicketPrices::floorConstruction(remaining)};
    if (!dm_.canPay(price)) return VerbResult::refused(Refusal::NotEnoughTickets);

    // Moving the start back is what ends the wait. With start 1000, duration 60 and now 1020, 40
    // seconds remain; the new start is 959, the end 1019 and the remaining time -1, which
    // finishDueConstruction accepts.
    const long start = dm_.getAddFloorStartTime();
    SaveUnit unit(dm_);
    dm_.takePayment(price, 1);
    // One second more than the rest, so that the next tick finds the construction over even when it
    // comes within the same second.
    dm_.setAddFloorStartTime(static_cast<long>(static_cast<double>(start) - remaining - 1));
    unit.publish(change::Wallet{});
    const VerbResult result = unit.commit();
    if (result.isNotSaved())
        engine::logf("floor construction skip not saved (%s); nothing was paid", result.cause.c_str());
    return result;
}

void TowerFloors::finishDueConstruction() {
    // Every second: one read of the start when nothing is being built.
    if (!isConstructing() || constructionRemaining() >= 0) return;
    SaveUnit unit(dm_);
    // The start is cleared in the same unit as the new floor, since a start left in place would
    // bring another floor at the next tick.
    dm_.setAddFloorStartTime(0);
    if (dm_.getNowBuildingMaxRank() >= kMaxFloorCount) {
        // A construction started above the top by an older build: nothing to add, only the time goes.
        unit.commit();
        return;
    }
    const VerbResult result = addFloorIn(unit);
    if (!result.isDone())
        engine::logf("the finished floor was not saved (%s); the next second tries again",
                     result.cause.c_str());
}

bool TowerFloors::addFloor(bool isStartingFloor) {
    const int n = dm_.getNowBuildingMaxRank();
    if (n >= kMaxFloorCount) return false;
    if (isStartingFloor) {
        // A new game's floors: no analytics, and the news is not shown during the tutorial anyway.
        Shop floor;
        floor.floor = n + 1;
        if (dm_.writeShop(floor)) dm_.setBuildingMaxRankPlusOne();
        return true;
    }
    SaveUnit unit(dm_);
    return addFloorIn(unit).isDone();
}

VerbResult TowerFloors::addFloorIn(SaveUnit& unit) {
    const int n = dm_.getNowBuildingMaxRank();
    // The title is taken from the height before this floor: a rank-up is reported one floor late, as
    // the analytics history has always counted it.
    const std::string title = rankLabel();
    Shop floor;
    floor.floor = n + 1;
    unit.writeFloor(dm_.getBuildShops(n + 1), floor);
    dm_.setBuildingMaxRankPlusOne();
    unit.publish(change::FloorAdded{n + 1});
    const VerbResult result = unit.commit();
    if (!result.isDone()) return result;

    // From here the floor is saved, so analytics and news never announce one whose commit failed.
    char label[32];
    std::snprintf(label, sizeof label, "%dF", n + 1);
    dm_.track("shop", "AddFloor", label);
    // The cache holds the analytics label, not the translated name, so a change of language sends
    // no rank event. When n is 9 the height before this floor is 10, so the label of the 10 row is
    // first seen, and reported, here.
    if (title != dm_.rankNameCache_) dm_.track("rank", "up", title);
    dm_.rankNameCache_ = title;
    dm_.addNews("state.news.floor_built", n + 2);
    return result;
}

std::string TowerFloors::rankName() {
    return Texts::get(rankOfHeight(dm_.getNowBuildingMaxRank() + 1).key);
}

std::string TowerFloors::rankLabel() {
    return rankOfHeight(dm_.getNowBuildingMaxRank() + 1).label;
}

std::string TowerFloors::shareString(int shareType) {
    const std::string height = std::to_string(dm_.getNowBuildingMaxRank() + 1);
    switch (shareType) {
        case ShareLocalTypeHeight:
            return Texts::format("state.share.height", {{"floor", height}});
        case ShareLocalTypeRank:
            return Texts::format("state.share.rank", {{"floor", height}, {"rank", rankName()}});
        default:
            return "";
    }
}

bool TowerFloors::isPlayStoryCheck(int floor) {
    const int played = dm_.getEndStoryIndex();
    const auto& ranks = dm_.config_.storyPlayRank;
    if (played < 1 || played > static_cast<int>(ranks.size())) return false;
    // The stored index counts from 1 and the list from 0, hence the range check above. With index
    // 1 and a first entry of 10, floor 9 matches.
    return ranks[played - 1] == floor + 1;
}
