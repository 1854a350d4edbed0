/*
 * Holds the one catalogue of store products and passes requests to the billing platform that the
 * installed factory makes. setPlatformFactory has to come before init, which creates the platform,
 * attaches this object to it and hands over the product ids. While there is no platform, item
 * requests and purchases are answered here at once through their callbacks, and restore does
 * nothing.
 */
#include "game/monetisation/ConsumableItemManager.h"

#include "engine/base/Log.h"

namespace {
std::unique_ptr<ConsumableItemManager>& instance() {
    static std::unique_ptr<ConsumableItemManager> p;
    return p;
}
ConsumableItemManager::PlatformFactory& factory() {
    static ConsumableItemManager::PlatformFactory f;
    return f;
}
}  // namespace

ConsumableItemManager* ConsumableItemManager::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new ConsumableItemManager());
    return p.get();
}

void ConsumableItemManager::destroyInstance() {
    instance().reset();
}

void ConsumableItemManager::setPlatformFactory(PlatformFactory f) {
    factory() = std::move(f);
}

ConsumableItemManager::~ConsumableItemManager() {
    // The platform goes first so that no store answer can reach a half-destroyed catalogue.
    if (platformImpl) platformImpl->attach(nullptr);
    platformImpl.reset();
}

void ConsumableItemManager::init(const std::vector<std::string>& ids,
                                 ConsumableItemPlatform::PurchaseCallback callback) {
    // The test is on the platform, not on a flag: after an init that found no factory or got a
    // null platform, another init runs in full and replaces the ids and the callback.
    if (platformImpl) return;
    productIds = ids;
    // A copy stays here because purchase answers through it when there is no platform; the
    // original is moved to the platform below.
    purchaseCallback = callback;
    if (!factory()) {
        engine::log("ConsumableItemManager: no billing service on this platform");
        return;
    }
    platformImpl = factory()();
    if (!platformImpl) return;
    // Attached before init, so that an answer arriving during init already finds its catalogue.
    platformImpl->attach(this);
    platformImpl->init(productIds, std::move(callback));
}

void ConsumableItemManager::requestConsumableItems(
    ConsumableItemPlatform::ItemsCallback itemsCallback,
    ConsumableItemPlatform::InvalidIdsCallback invalidIdsCallback) {
    if (!platformImpl) {
        // Without a store the screen still gets its answer instead of waiting for ever.
        if (itemsCallback) itemsCallback(false, items);
        return;
    }
    platformImpl->requestConsumableItems(std::move(itemsCallback), std::move(invalidIdsCallback));
}

void ConsumableItemManager::purchase(const std::string& itemId) {
    if (!platformImpl) {
        if (purchaseCallback) purchaseCallback(PurchaseResult::INVALID_STATUS, itemId);
        return;
    }
    platformImpl->purchase(itemId);
}

void ConsumableItemManager::restore() {
    if (platformImpl) platformImpl->restore();
}

void ConsumableItemManager::addItem(const std::string& itemId, const std::string& title,
                                    const std::string& description, const std::string& price) {
    if (items.contains(itemId)) return;
    items.emplace(itemId,
                  std::make_shared<ConsumableItem>(ConsumableItem{itemId, title, description, price}));
}

void ConsumableItemManager::relabelItem(const std::string& itemId, const std::string& title,
                                        const std::string& description, const std::string& price) {
    auto known = items.find(itemId);
    if (known == items.end()) {
        addItem(itemId, title, description, price);
        return;
    }
    *known->second = ConsumableItem{itemId, title, description, price};
}
