#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/monetisation/ConsumableItem.h"
#include "game/monetisation/ConsumableItemPlatform.h"

// The store the game talks to: keeps the catalogue the store reported and forwards every request to the
// platform's billing service, which the host chooses with setPlatformFactory before init.
class ConsumableItemManager {
  public:
    using PlatformFactory = std::function<std::unique_ptr<ConsumableItemPlatform>()>;

    static ConsumableItemManager* getInstance();
    // Tests and restarts: the next getInstance() starts from nothing.
    static void destroyInstance();
    static void setPlatformFactory(PlatformFactory factory);

    ~ConsumableItemManager();

    // Once only; a second call does nothing.
    void init(const std::vector<std::string>& ids, ConsumableItemPlatform::PurchaseCallback callback);
    void requestConsumableItems(ConsumableItemPlatform::ItemsCallback itemsCallback,
                                ConsumableItemPlatform::InvalidIdsCallback invalidIdsCallback);
    void purchase(const std::string& itemId);
    void restore();
    bool isEnable() const { return true; }

    ConsumableItemMap& getItems() { return items; }
    // Keeps the first entry per id for the whole run: a later answer never changes a known product.
    void addItem(const std::string& itemId, const std::string& title, const std::string& description,
                 const std::string& price);
    // A known product's words in another language (the same pack, so the same count in its title): its
    // entry is rewritten in place, so the rows holding it show the new words. Unknown ids are added.
    void relabelItem(const std::string& itemId, const std::string& title, const std::string& description,
                     const std::string& price);

    const std::vector<std::string>& getProductIds() const { return productIds; }
    ConsumableItemPlatform* getPlatform() const { return platformImpl.get(); }

  private:
    ConsumableItemManager() = default;

    std::vector<std::string> productIds;
    ConsumableItemMap items;
    ConsumableItemPlatform::PurchaseCallback purchaseCallback;
    std::unique_ptr<ConsumableItemPlatform> platformImpl;
};
