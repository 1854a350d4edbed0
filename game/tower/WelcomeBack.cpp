/*
 * Builds the greeting after an absence, or returns nothing when there is too little to tell.
 */
#include "game/tower/WelcomeBack.h"

#include "game/common/Utils.h"
#include "game/text/Texts.h"
#include "game/tower/TowerText.h"

namespace WelcomeBack {

std::optional<std::string> message(const DataManager::AwaySales& away) {
    // Exactly 600 seconds is enough. The negated comparison would also turn away a sum that is not
    // a number.
    if (away.seconds < kMinimumAbsenceSeconds || away.items <= 0 || !(away.coins >= 1)) return std::nullopt;
    return Texts::format("tower.welcome_back", {{"away", TowerText::duration(away.seconds)},
                                                {"items", Utils::formatNumber(away.items)},
                                                {"coins", Utils::formatNumber(away.coins)}});
}

}  // namespace WelcomeBack
