/*
 * Converts purchase results to names and raw integers to results, checking both against the size
 * of one table.
 */
#include "game/monetisation/PurchaseResult.h"

#include <array>

namespace {
// Indexed by enum value, so the order must match PurchaseResult: entry 3 is USER_CANCEL.
constexpr std::array<const char*, 8> kNames{"SUCCESS",         "INVALID_STATUS",   "ITEM_NOT_FOUND",
                                            "USER_CANCEL",     "PURCHASE_FAILURE", "CONSUME_FAILURE",
                                            "RESTORE_FAILURE", "UNKNOWN"};
}

const char* purchaseResultName(PurchaseResult result) {
    const int i = static_cast<int>(result);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : "";
}

std::optional<PurchaseResult> purchaseResultFromInt(int value) {
    if (value < 0 || value >= static_cast<int>(kNames.size())) return std::nullopt;
    return static_cast<PurchaseResult>(value);
}
