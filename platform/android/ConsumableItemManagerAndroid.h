#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/monetisation/ConsumableItemPlatform.h"

// In-app billing through the Java class BillingHelper; its answers come back through the native
// callbacks in BillingCallbacks.cpp.
class ConsumableItemManagerAndroid : public ConsumableItemPlatform {
  public:
    static constexpr const char* kBillingClass = "jp/co/sorano/lanternhill/billing/BillingHelper";

    // The one instance, for the native callbacks; null when there is none.
    static ConsumableItemManagerAndroid* self;

    ConsumableItemManagerAndroid();
    ~ConsumableItemManagerAndroid() override;

  protected:
    bool sendInit(const std::vector<std::string>& ids) override;
    bool sendRequestConsumableItems() override;
    bool sendPurchase(const std::string& itemId) override;
    bool sendRestore() override;
    std::optional<bool> queryEnable() const override;
};
