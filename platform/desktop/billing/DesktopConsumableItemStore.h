#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/monetisation/ConsumableItemPlatform.h"
#include "game/text/Language.h"
#include "platform/desktop/billing/DesktopPurchaseLedger.h"

// What the player decided in the purchase confirmation.
enum class DesktopPurchaseOutcome { Success, Cancel, PaymentFailure, ConsumeFailure };

// Asks the player whether to buy: the purchase sheet in a window (DesktopPurchaseDialog), the settings
// store when headless (see DesktopConsumableItemStore::kOutcomeKey).
class DesktopPurchaseConfirmation {
  public:
    virtual ~DesktopPurchaseConfirmation() = default;
    virtual void confirm(const ConsumableItem& item, std::function<void(DesktopPurchaseOutcome)> done) = 0;
};

// The desktop's store: a local catalogue, answered on the game thread a frame later like a real store,
// with the same one-request-at-a-time rules as the phone's. Every confirmed purchase goes into the
// ledger first and is consumed (credited) a frame later; one that fails to consume, or that a restart
// cut off before its credit, stays pending until a restore consumes it. The store restores its
// pending purchases by itself when it starts.
class DesktopConsumableItemStore : public ConsumableItemPlatform {
  public:
    // "success" (default), "cancel", "paymentFailure", "consumeFailure", or "ask": the purchase sheet
    // even without a window.
    static constexpr const char* kOutcomeKey = "desktop.purchaseOutcome";
    // true: a restore fails to consume its pending purchases as well.
    static constexpr const char* kRestoreFailsKey = "desktop.restoreFails";
    static constexpr const char* kCatalogueFile = "config/desktop_store.json";

    // The catalogue is read from the given file through FileUtils; confirmation null = the settings store.
    explicit DesktopConsumableItemStore(std::unique_ptr<DesktopPurchaseConfirmation> confirmation = nullptr,
                                        std::string catalogueFile = kCatalogueFile);

    // Item ids of the confirmed purchases not yet credited, oldest first.
    std::vector<std::string> pendingPurchases() const;

    // A product of the catalogue: its own words and those of other languages.
    struct Product {
        ConsumableItem item;
        std::map<Language, ConsumableItem> languages;
    };

  protected:
    bool sendInit(const std::vector<std::string>& ids) override;
    bool sendRequestConsumableItems() override;
    bool sendPurchase(const std::string& itemId) override;
    bool sendRestore() override;
    std::optional<bool> queryEnable() const override { return true; }

  private:
    // The product in the language in use.
    std::optional<ConsumableItem> find(const std::string& itemId) const;
    void finishPurchase(const std::string& itemId, DesktopPurchaseOutcome outcome);
    // Credits the order through the purchase callback, its consumed mark riding on the credit's commit.
    void consume(const DesktopOrder& order);

    std::unique_ptr<DesktopPurchaseConfirmation> confirmation_;
    std::vector<Product> catalogue_;
    std::vector<std::string> ids_;
    DesktopPurchaseLedger ledger_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
