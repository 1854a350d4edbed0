#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/monetisation/ConsumableItemPlatform.h"

// What the player decided in the purchase confirmation.
enum class DesktopPurchaseOutcome { Success, Cancel, PaymentFailure, ConsumeFailure };

// Asks the player whether to buy; the store screens implement it later. Until then the default asks
// the settings store (see DesktopConsumableItemStore::kOutcomeKey).
class DesktopPurchaseConfirmation {
  public:
    virtual ~DesktopPurchaseConfirmation() = default;
    virtual void confirm(const ConsumableItem& item, std::function<void(DesktopPurchaseOutcome)> done) = 0;
};

// The desktop's store: a local catalogue, answered on the game thread a frame later like a real store,
// with the same one-request-at-a-time rules as the phone's. A purchase that fails to consume stays
// pending until restore consumes it.
class DesktopConsumableItemStore : public ConsumableItemPlatform {
  public:
    // "success" (default), "cancel", "paymentFailure" or "consumeFailure".
    static constexpr const char* kOutcomeKey = "desktop.purchaseOutcome";
    // true: a restore fails to consume its pending purchases as well.
    static constexpr const char* kRestoreFailsKey = "desktop.restoreFails";
    static constexpr const char* kCatalogueFile = "config/desktop_store.json";

    // The catalogue is read from the given file through FileUtils; confirmation null = the settings store.
    explicit DesktopConsumableItemStore(std::unique_ptr<DesktopPurchaseConfirmation> confirmation = nullptr,
                                        std::string catalogueFile = kCatalogueFile);

    const std::vector<std::string>& pendingPurchases() const { return pending_; }

  protected:
    bool sendInit(const std::vector<std::string>& ids) override;
    bool sendRequestConsumableItems() override;
    bool sendPurchase(const std::string& itemId) override;
    bool sendRestore() override;
    std::optional<bool> queryEnable() const override { return true; }

  private:
    const ConsumableItem* find(const std::string& itemId) const;
    void finishPurchase(const std::string& itemId, DesktopPurchaseOutcome outcome);

    std::unique_ptr<DesktopPurchaseConfirmation> confirmation_;
    std::vector<ConsumableItem> catalogue_;
    std::vector<std::string> ids_;
    std::vector<std::string> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
