#include "game/state/TowerFloors.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/TicketPrices.h"

namespace {

struct RankRow {
    int minHeight;
    const char* title;
};

constexpr RankRow kRankTitles[] = {
    {100, "神にもっとも近いビル経営者"},
    {90, "宇宙一のオーナー"},
    {80, "教科書に載る予定の偉人"},
    {70, "夜霧坂の生きる伝説"},
    {60, "日本のフィクサー"},
    {50, "俺は人間国宝"},
    {40, "今、一番抱かれたいオーナー"},
    {30, "ビル経営中毒"},
    {20, "新宿区No.1オーナー"},
    {10, "噂のルーキー"},
};

}  // namespace

bool TowerFloors::isConstructing() {
    return dm_.getAddFloorStartTime() > 0;
}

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
    char text[128];
    std::snprintf(text, sizeof text, "%d階の増築が完了したよっ♡", n + 2);
    dm_.notify(text, static_cast<double>(now) + dm_.getAddFloorTime(), n + 1);
    return result;
}

VerbResult TowerFloors::skipConstruction() {
    if (!isConstructing()) return VerbResult::refused(Refusal::NotNow);
    const double remaining = constructionRemaining();
    if (remaining < 0) return VerbResult::refused(Refusal::NotNow);
    const DataManager::Payment price{0, TicketPrices::floorConstruction(remaining)};
    if (!dm_.canPay(price)) return VerbResult::refused(Refusal::NotEnoughTickets);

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
    const std::string title = rankName();
    Shop floor;
    floor.floor = n + 1;
    unit.writeFloor(dm_.getBuildShops(n + 1), floor);
    dm_.setBuildingMaxRankPlusOne();
    unit.publish(change::FloorAdded{n + 1});
    const VerbResult result = unit.commit();
    if (!result.isDone()) return result;

    char label[32];
    std::snprintf(label, sizeof label, "%dF", n + 1);
    dm_.track("shop", "AddFloor", label);
    if (title != dm_.rankNameCache_) dm_.track("rank", "up", title);
    dm_.rankNameCache_ = title;
    char news[128];
    std::snprintf(news, sizeof news, "%dFの増築が完了したよっ♡", n + 2);
    dm_.addNewsString(news);
    return result;
}

std::string TowerFloors::rankName() {
    const int height = dm_.getNowBuildingMaxRank() + 1;
    for (const RankRow& row : kRankTitles) {
        if (height >= row.minHeight) return row.title;
    }
    return "新人オーナー";
}

std::string TowerFloors::shareString(int shareType) {
    const int height = dm_.getNowBuildingMaxRank() + 1;
    char text[512];
    switch (shareType) {
        case ShareLocalTypeHeight:
            std::snprintf(text, sizeof text, "今%d階だよ。　あとちょっとで... \n#夜霧坂", height);
            return text;
        case ShareLocalTypeRank:
            std::snprintf(text, sizeof text, "%d階まで建築完了！\n現在のランクは%s \n#夜霧坂", height,
                          rankName().c_str());
            return text;
        default:
            return "";
    }
}

bool TowerFloors::isPlayStoryCheck(int floor) {
    const int played = dm_.getEndStoryIndex();
    const auto& ranks = dm_.config_.storyPlayRank;
    if (played < 1 || played > static_cast<int>(ranks.size())) return false;
    return ranks[played - 1] == floor + 1;
}
