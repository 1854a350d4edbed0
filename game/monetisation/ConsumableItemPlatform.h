#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/monetisation/ConsumableItem.h"
#include "game/monetisation/PurchaseResult.h"

class ConsumableItemManager;

// The billing service of one platform. This base keeps the one-request-at-a-time rules shared by every
// platform; a subclass only carries the requests to its store and feeds the answers back through the
// callback* functions, on the game thread.
class ConsumableItemPlatform {
  public:
    using PurchaseCallback = std::function<void(PurchaseResult, const std::string& itemId)>;
    using ItemsCallback = std::function<void(bool success, ConsumableItemMap& items)>;
    using InvalidIdsCallback = std::function<void(std::vector<std::string>& ids)>;

    enum BusyState { Idle = 0, Requesting = 1, Purchasing = 2, Restoring = 3 };

    virtual ~ConsumableItemPlatform() = default;

    void init(const std::vector<std::string>& ids, PurchaseCallback callback);
    void requestConsumableItems(ItemsCallback itemsCallback, InvalidIdsCallback invalidIdsCallback);
    void purchase(const std::string& itemId);
    void restore();
    bool isEnable() const;

    void callbackConsumableItems(bool ok, ConsumableItemMap& items);
    void callbackInvalidIds(std::vector<std::string>& ids);
    void callbackPurcase(PurchaseResult result, const std::string& itemId);

    BusyState getBusyState() const { return busyState; }
    // The manager whose catalogue the store's answers fill; set by ConsumableItemManager::init.
    void attach(ConsumableItemManager* owner) { owner_ = owner; }
    ConsumableItemManager* owner() const { return owner_; }

  protected:
    // Each returns false when the store's entry point is missing: then nothing was sent, and the request
    // leaves no trace (no state change, no callback kept).
    virtual bool sendInit(const std::vector<std::string>& ids) = 0;
    virtual bool sendRequestConsumableItems() = 0;
    virtual bool sendPurchase(const std::string& itemId) = 0;
    virtual bool sendRestore() = 0;
    // Empty when the entry point is missing.
    virtual std::optional<bool> queryEnable() const = 0;

  private:
    PurchaseCallback purchaseCallback;
    ItemsCallback itemsCallback;
    InvalidIdsCallback invalidIdsCallback;
    BusyState busyState = Idle;
    ConsumableItemManager* owner_ = nullptr;
};
