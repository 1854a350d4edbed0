/*
 * Lets one store request run at a time. Each request stores its callback and busy state, then
 * calls the subclass's send function; the matching callback function returns the state to Idle and
 * passes the answer on. Requests made while busy are refused, with a failure answer for items and
 * purchases and silently for restore.
 */
#include "game/monetisation/ConsumableItemPlatform.h"

#include <utility>

#include "game/monetisation/ConsumableItemManager.h"

// The store may answer from inside a send, so the state is set before it; a missing entry point puts the
// old state back, which leaves no trace of the request.

void ConsumableItemPlatform::init(const std::vector<std::string>& ids, PurchaseCallback callback) {
    auto oldCallback = std::exchange(purchaseCallback, std::move(callback));
    const BusyState oldState = std::exchange(busyState, Idle);
    if (!sendInit(ids)) {
        purchaseCallback = std::move(oldCallback);
        busyState = oldState;
    }
}

void ConsumableItemPlatform::requestConsumableItems(ItemsCallback items, InvalidIdsCallback invalidIds) {
    if (busyState != Idle) {
        if (items) {
            ConsumableItemMap none;
            // The callback takes a reference, so an empty map stands in when no manager is
            // attached.
            items(false, owner_ ? owner_->getItems() : none);
        }
        return;
    }
    auto oldItems = std::exchange(itemsCallback, std::move(items));
    auto oldInvalid = std::exchange(invalidIdsCallback, std::move(invalidIds));
    busyState = Requesting;
    if (!sendRequestConsumableItems()) {
        itemsCallback = std::move(oldItems);
        invalidIdsCallback = std::move(oldInvalid);
        busyState = Idle;
    }
}

void ConsumableItemPlatform::purchase(const std::string& itemId) {
    if (busyState != Idle) {
        if (purchaseCallback) purchaseCallback(PurchaseResult::INVALID_STATUS, itemId);
        return;
    }
    busyState = Purchasing;
    if (!sendPurchase(itemId)) busyState = Idle;
}

void ConsumableItemPlatform::restore() {
    if (busyState != Idle) return;
    busyState = Restoring;
    if (!sendRestore()) busyState = Idle;
}

bool ConsumableItemPlatform::isEnable() const {
    return queryEnable().value_or(false);
}

void ConsumableItemPlatform::callbackConsumableItems(bool ok, ConsumableItemMap& items) {
    // Idle comes before the callback, otherwise a request started from inside it would be refused.
    busyState = Idle;
    if (itemsCallback) {
        // A copy: the callback may start the next request, which replaces the stored one.
        auto callback = itemsCallback;
        callback(ok, items);
    }
}

void ConsumableItemPlatform::callbackInvalidIds(std::vector<std::string>& ids) {
    // The busy state stays as it is: callbackConsumableItems is what ends the request.
    if (invalidIdsCallback) {
        auto callback = invalidIdsCallback;
        callback(ids);
    }
}

void ConsumableItemPlatform::callbackPurcase(PurchaseResult result, const std::string& itemId) {
    // Has to be read before the state is reset. PurchaseResultHandler answers CONSUME_FAILURE with
    // another restore, so without this change a restore that keeps failing would repeat endlessly.
    if (busyState == Restoring && result == PurchaseResult::CONSUME_FAILURE)
        result = PurchaseResult::RESTORE_FAILURE;
    busyState = Idle;
    if (purchaseCallback) {
        auto callback = purchaseCallback;
        callback(result, itemId);
    }
}
