#pragma once

#include <optional>
#include <string>

#include "game/state/DataManager.h"

// The "while you were away" note: after an absence of ten minutes or more, the tower greets the player
// with what its floors sold meanwhile, from the sums the first sales tick after the return paid.
namespace WelcomeBack {

inline constexpr long long kMinimumAbsenceSeconds = 600;

// The alert text for an absence worth telling about, or nothing (too short, nothing sold).
std::optional<std::string> message(const DataManager::AwaySales& away);

}  // namespace WelcomeBack
