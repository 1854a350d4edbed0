#include "platform/desktop/billing/DesktopConsumableItemStore.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/text/Texts.h"
#include "platform/desktop/billing/DesktopPurchaseDialog.h"

namespace {

// Store answers come a frame later, on the game thread; a store destroyed meanwhile answers nothing.
void later(const std::shared_ptr<bool>& alive, std::function<void()> task) {
    // Tasks capture the store's bare this pointer, so they may run only while alive_ exists. The
    // store holds the one lasting strong reference; a strong copy here would defeat the check.
    std::weak_ptr<bool> weak = alive;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [weak, task = std::move(task)] {
            if (weak.lock()) task();
        });
}

class SettingsConfirmation : public DesktopPurchaseConfirmation {
  public:
    void confirm(const ConsumableItem& item, std::function<void(DesktopPurchaseOutcome)> done) override {
        // Read anew for each purchase, so a script can change the outcome between two of them.
        const std::string choice = engine::SettingsStore::getInstance().getStringForKey(
            DesktopConsumableItemStore::kOutcomeKey, "success");
        if (choice == "ask") {
            sheet_.confirm(item, std::move(done));
            return;
        }
        engine::logf("desktop store: \"%s\" for %s (%s)", choice.c_str(), item.title.c_str(),
                     item.price.c_str());
        // Success unless one of the three strings below matches, so an unknown or misspelt value
        // also buys the item.
        DesktopPurchaseOutcome outcome = DesktopPurchaseOutcome::Success;
        if (choice == "cancel") outcome = DesktopPurchaseOutcome::Cancel;
        if (choice == "paymentFailure") outcome = DesktopPurchaseOutcome::PaymentFailure;
        if (choice == "consumeFailure") outcome = DesktopPurchaseOutcome::ConsumeFailure;
        // Called before confirm() returns, unlike an answer that waits for the player.
        done(outcome);
    }

  private:
    DesktopPurchaseDialog sheet_;
};

std::vector<DesktopConsumableItemStore::Product> readCatalogue(const std::string& file) {
    std::vector<DesktopConsumableItemStore::Product> out;
    auto text = engine::FileUtils::getInstance().getStringFromFile(file);
    rapidjson::Document doc;
    if (text) doc.Parse(text->c_str(), text->size());
    if (!text || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("products") ||
        !doc["products"].IsArray()) {
        engine::logf("desktop store: %s is missing or has no \"products\" array; the store is empty",
                     file.c_str());
        return out;
    }
    for (const auto& p : doc["products"].GetArray()) {
        auto field = [](const rapidjson::Value& v, const char* name) -> std::string {
            return v.IsObject() && v.HasMember(name) && v[name].IsString() ? v[name].GetString() : "";
        };
        const std::string id = field(p, "itemId");
        if (id.empty()) continue;
        DesktopConsumableItemStore::Product product;
        product.item = {id, field(p, "title"), field(p, "description"), field(p, "price")};
        // Other languages' words under the language's code, as a phone's store answers in the
        // player's language; a field left out keeps the product's own.
        for (auto m = p.MemberBegin(); m != p.MemberEnd(); ++m) {
            const std::optional<Language> language = languageFromCode(m->name.GetString());
            if (!language || !m->value.IsObject()) continue;
            ConsumableItem words = product.item;
            for (auto [name, into] :
                 {std::pair{"title", &words.title}, std::pair{"description", &words.description},
                  std::pair{"price", &words.price}}) {
                if (std::string value = field(m->value, name); !value.empty()) *into = std::move(value);
            }
            product.languages.emplace(*language, std::move(words));
        }
        out.push_back(std::move(product));
    }
    return out;
}

}  // namespace

DesktopConsumableItemStore::DesktopConsumableItemStore(
    std::unique_ptr<DesktopPurchaseConfirmation> confirmation, std::string catalogueFile)
    : confirmation_(confirmation ? std::move(confirmation) : std::make_unique<SettingsConfirmation>()),
      catalogue_(readCatalogue(catalogueFile)) {}

std::optional<ConsumableItem> DesktopConsumableItemStore::find(const std::string& itemId) const {
    auto it = std::find_if(catalogue_.begin(), catalogue_.end(),
                           [&](const Product& p) { return p.item.itemId == itemId; });
    if (it == catalogue_.end()) return std::nullopt;
    auto words = it->languages.find(Texts::language());
    return words != it->languages.end() ? words->second : it->item;
}

bool DesktopConsumableItemStore::sendInit(const std::vector<std::string>& ids) {
    // Kept for sendRequestConsumableItems(), which takes no ids of its own.
    ids_ = ids;
    if (!ledger_.unconsumed().empty()) {
        // Purchases confirmed in an earlier run that never got their credit.
        later(alive_, [this] {
            engine::log("desktop store: restoring purchases confirmed before the restart");
            restore();
        });
    }
    return true;
}

std::vector<std::string> DesktopConsumableItemStore::pendingPurchases() const {
    std::vector<std::string> ids;
    // One entry per order, so an item paid for twice is listed twice.
    for (const DesktopOrder& order : ledger_.unconsumed()) ids.push_back(order.itemId);
    return ids;
}

bool DesktopConsumableItemStore::sendRequestConsumableItems() {
    later(alive_, [this] {
        std::vector<std::string> invalid;
        ConsumableItemManager* cim = owner();
        for (const std::string& id : ids_) {
            const std::optional<ConsumableItem> item = find(id);
            if (!item) {
                invalid.push_back(id);
            } else if (cim) {
                // In the language in use, also for a product an earlier answer gave in another.
                cim->relabelItem(item->itemId, item->title, item->description, item->price);
            }
        }
        if (!invalid.empty()) callbackInvalidIds(invalid);
        ConsumableItemMap none;
        callbackConsumableItems(true, cim ? cim->getItems() : none);
    });
    return true;
}

bool DesktopConsumableItemStore::sendPurchase(const std::string& itemId) {
    later(alive_, [this, itemId] {
        const std::optional<ConsumableItem> item = find(itemId);
        if (!item) {
            callbackPurcase(PurchaseResult::ITEM_NOT_FOUND, itemId);
            return;
        }
        std::weak_ptr<bool> weak = alive_;
        confirmation_->confirm(*item, [this, weak, itemId](DesktopPurchaseOutcome outcome) {
            if (weak.lock()) finishPurchase(itemId, outcome);
        });
    });
    return true;
}

void DesktopConsumableItemStore::finishPurchase(const std::string& itemId, DesktopPurchaseOutcome outcome) {
    switch (outcome) {
        case DesktopPurchaseOutcome::Success: {
            // Recorded before anything else: from here on the purchase survives a restart.
            const DesktopOrder order = ledger_.recordPaid(itemId);
            // The pack is consumed a frame later, as a real store confirms the consumption.
            later(alive_, [this, order] { consume(order); });
            break;
        }
        case DesktopPurchaseOutcome::Cancel:
            callbackPurcase(PurchaseResult::USER_CANCEL, itemId);
            break;
        case DesktopPurchaseOutcome::PaymentFailure:
            callbackPurcase(PurchaseResult::PURCHASE_FAILURE, itemId);
            break;
        case DesktopPurchaseOutcome::ConsumeFailure:
            // Paid but not credited: the order is recorded and not consumed, so it stays pending
            // for a restore. Cancel and payment failure leave nothing in the ledger.
            ledger_.recordPaid(itemId);
            callbackPurcase(PurchaseResult::CONSUME_FAILURE, itemId);
            break;
    }
}

void DesktopConsumableItemStore::consume(const DesktopOrder& order) {
    // The handler credits only products it knows; a purchase restored at start-up comes before any
    // catalogue request, so the store reports the product with it.
    if (ConsumableItemManager* cim = owner()) {
        if (const std::optional<ConsumableItem> item = find(order.itemId))
            cim->addItem(item->itemId, item->title, item->description, item->price);
    }
    ledger_.markConsumed(order.orderId);
    callbackPurcase(PurchaseResult::SUCCESS, order.itemId);
    ledger_.commit();
}

bool DesktopConsumableItemStore::sendRestore() {
    later(alive_, [this] {
        // A copy, because consume() changes the ledger while the loop below is still running and
        // reads each order after marking it.
        const std::vector<DesktopOrder> pending = ledger_.unconsumed();
        if (pending.empty()) {
            // Nothing to consume: the store still has to leave its busy state.
            callbackPurcase(PurchaseResult::INVALID_STATUS, "");
            return;
        }
        // The orders are left unmarked here, so they remain pending for a later restore.
        if (engine::SettingsStore::getInstance().getBoolForKey(kRestoreFailsKey, false)) {
            // One report only: each failure would otherwise start the next restore.
            callbackPurcase(PurchaseResult::CONSUME_FAILURE, pending.front().itemId);
            return;
        }
        // Each order gets its own success callback, so two pending packs give two credits.
        for (const DesktopOrder& order : pending) consume(order);
    });
    return true;
}
