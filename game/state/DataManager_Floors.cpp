// DataManager: adding floors, rank titles, share texts and story gating.
#include <cstdio>

#include "game/app/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/StateEngine.h"

namespace {

// Adds floors to the building and derives the owner's title and the share texts from its height.
// That height is getNowBuildingMaxRank plus one, so titles and texts follow the counter that
// addFloor raises. rankNameCache_ holds the last title seen, which lets addFloor notice a change.
// isPlayStoryCheck separately decides whether a floor triggers a story.
struct RankRow {
    int minHeight;
    const char* title;
};

// Rows must stay in descending order, because getRankName takes the first one reached: height 35
// passes over 100 to 40 and stops at 30.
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

bool DataManager::addFloor(bool isStartingFloor) {
    const int n = getNowBuildingMaxRank();
    if (n >= kMaxFloorCount) return false;
    if (!isStartingFloor) {
        char label[32];
        std::snprintf(label, sizeof label, "%dF", n + 1);
        NativeManager::getInstance()->gaiEventTracker("shop", "AddFloor", label, 1);
        // The title is taken from the height before this floor: a rank-up is reported one floor late,
        // as the analytics history has always counted it.
        const std::string title = getRankName();
        if (title != rankNameCache_)
            NativeManager::getInstance()->gaiEventTracker("rank", "up", title.c_str(), 1);
        rankNameCache_ = title;
    }
    Shop floor;
    floor.floor = n + 1;
    if (writeShop(floor)) setBuildingMaxRankPlusOne();
    char news[128];
    // Texts shown to the player number a floor one above its record: with n at 4, record 5 is
    // announced as 6F.
    std::snprintf(news, sizeof news, "%dFの増築が完了したよっ♡", n + 2);
    addNewsString(news);
    return true;
}

std::string DataManager::getRankName() {
    const int height = getNowBuildingMaxRank() + 1;
    for (const RankRow& row : kRankTitles) {
        if (height >= row.minHeight) return row.title;
    }
    return "新人オーナー";
}

std::string DataManager::getShareString() {
    const int height = getNowBuildingMaxRank() + 1;
    char text[512];
    switch (shareLocalType_) {
        case ShareLocalTypeHeight:
            std::snprintf(text, sizeof text, "今%d階だよ。　あとちょっとで... \n#夜霧坂", height);
            return text;
        case ShareLocalTypeRank:
            std::snprintf(text, sizeof text, "%d階まで建築完了！\n現在のランクは%s \n#夜霧坂", height,
                          getRankName().c_str());
            return text;
    }
    return "";
}

bool DataManager::isPlayStoryCheck(int floor) {
    const int played = getEndStoryIndex();
    const auto& ranks = config_.storyPlayRank;
    if (played < 1 || played > static_cast<int>(ranks.size())) return false;
    // With ranks 5 and 10 and played at 2, floor 9 matches. Nothing here advances the story index,
    // so repeating the call dispatches again.
    if (ranks[played - 1] != floor + 1) return false;
    state_engine::dispatch("middleStoryListener");
    return true;
}
