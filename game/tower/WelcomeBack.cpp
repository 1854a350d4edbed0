/*
 * Words the greeting for a returning player: message() filters out absences not worth telling, and
 * absence() phrases the time in at most two units.
 */
#include "game/tower/WelcomeBack.h"

#include "game/common/Utils.h"

namespace WelcomeBack {
namespace {

std::string absence(long long seconds) {
    const long long days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    // Minutes are dropped once there are days: 90060 seconds (1 day, 1 hour, 1 minute) gives
    // "1日1時間".
    if (days > 0) return std::to_string(days) + "日" + (hours > 0 ? std::to_string(hours) + "時間" : "");
    if (hours > 0)
        return std::to_string(hours) + "時間" + (minutes > 0 ? std::to_string(minutes) + "分" : "");
    return std::to_string(minutes) + "分";
}

}  // namespace

std::optional<std::string> message(const DataManager::AwaySales& away) {
    if (away.seconds < kMinimumAbsenceSeconds || away.items <= 0 || !(away.coins >= 1)) return std::nullopt;
    return "おかえりなさい！\n" + absence(away.seconds) + "のあいだに" + Utils::formatNumber(away.items) +
           "個売れて\n" + Utils::formatNumber(away.coins) + "コイン稼ぎました";
}

}  // namespace WelcomeBack
