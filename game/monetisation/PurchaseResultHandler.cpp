/*
 * Registers the store products at launch and acts on each purchase outcome. install gives
 * onPurchaseResult to the item manager as the purchase callback. A success looks the product up in
 * the manager's catalogue, reads the ticket count from its title, credits the tickets and then
 * reports the sale. A failed consumption starts a restore, and the other results show an alert
 * when messageFor has a text for them.
 */
#include "game/monetisation/PurchaseResultHandler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "game/common/Utils.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

void PurchaseResultHandler::install() {
    std::vector<std::string> ids;
    for (int i = 0; i < AppConfig::kPurchaseItemCount; ++i) ids.emplace_back(AppConfig::getPurchaseItem(i));
    ConsumableItemManager::getInstance()->init(ids, &PurchaseResultHandler::onPurchaseResult);
}

std::string PurchaseResultHandler::messageFor(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::USER_CANCEL:
            return Texts::get("monetisation.purchase.cancelled");
        case PurchaseResult::PURCHASE_FAILURE:
            return Texts::get("monetisation.purchase.failed");
        case PurchaseResult::RESTORE_FAILURE:
            return Texts::get("monetisation.purchase.restore_failed");
        case PurchaseResult::UNKNOWN:
            return Texts::get("monetisation.purchase.needs_approval");
        default:
            return "";
    }
}

int PurchaseResultHandler::ticketCountOfTitle(const std::string& title) {
    // atoi's reading, but without its undefined overflow; a pack never takes tickets away. A store
    // that writes the number the English way ("1,400 Tickets") sells 1,400 tickets, not 1.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(title.c_str(), &end, 10);
    // Covers a title without a leading number, zero and negatives, including one too small for
    // long. From here on ERANGE can only mean too large.
    if (n <= 0) return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // For "1,400 Tickets" strtol stops at the comma with n = 1; three digits follow and then a
    // space, so n = 1 * 1000 + 400 = 1400. "1,40" and "1,4000" stay 1. The tests run left to right
    // and stop at the string's end, so nothing past the terminator is read.
    while (errno != ERANGE && end[0] == ',' && digit(end[1]) && digit(end[2]) && digit(end[3]) &&
           !digit(end[4])) {
        // Leaves room for the largest group, 999, so the next line cannot overflow.
        if (n > (LONG_MAX - 999) / 1000) {
            errno = ERANGE;
            break;
        }
        n = n * 1000 + (end[1] - '0') * 100 + (end[2] - '0') * 10 + (end[3] - '0');
        end += 4;
    }
    if (errno == ERANGE || n > INT_MAX) return INT_MAX;
    return static_cast<int>(n);
}

double PurchaseResultHandler::priceOfText(const std::string& price) {
    return std::strtod(price.c_str(), nullptr);
}

void PurchaseResultHandler::onPurchaseResult(PurchaseResult result, const std::string& itemId) {
    engine::logf("-----FinishItemID = %s", itemId.c_str());
    const char* name = purchaseResultName(result);
    if (*name == '\0') return;  // not a result the store defines
    auto& items = ConsumableItemManager::getInstance()->getItems();
    auto found = items.find(itemId);
    const ConsumableItem* item = found != items.end() ? found->second.get() : nullptr;
    engine::log(name);

    switch (result) {
        case PurchaseResult::SUCCESS:
            if (!item) return;
            // The tickets and the store's mark of the order are saved together or not at all; one that
            // could not be saved stays unconsumed and is delivered again at the next start.
            if (DataManager::getInstance()
                    ->rewards()
                    .creditTicketPack(ticketCountOfTitle(item->title))
                    .isNotSaved()) {
                Utils::showMainSceneAlert(kNotSavedText);
                return;
            }
            NativeManager::getInstance()->metapsTrackPurchase(item->itemId.c_str(), priceOfText(item->price),
                                                              "JPY");
            return;
        case PurchaseResult::CONSUME_FAILURE:
            ConsumableItemManager::getInstance()->restore();
            return;
        default:
            break;
    }
    // INVALID_STATUS and ITEM_NOT_FOUND have no text, so they only reach the log.
    if (std::string message = messageFor(result); !message.empty())
        Utils::showMainSceneAlert(std::move(message));
}
