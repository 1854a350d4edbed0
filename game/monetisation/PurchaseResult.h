#pragma once

#include <optional>

// Outcome of a store purchase, with the integer values the billing library delivers.
enum class PurchaseResult : int {
    SUCCESS = 0,
    INVALID_STATUS = 1,
    ITEM_NOT_FOUND = 2,
    USER_CANCEL = 3,
    PURCHASE_FAILURE = 4,
    CONSUME_FAILURE = 5,
    RESTORE_FAILURE = 6,
    UNKNOWN = 7,
};

// "SUCCESS", "INVALID_STATUS", ...; "" for a value outside 0..7.
const char* purchaseResultName(PurchaseResult result);
// The result for a value the billing library sent; empty for a value outside 0..7.
std::optional<PurchaseResult> purchaseResultFromInt(int value);
