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

void PurchaseResultHandler::install() {
    std::vector<std::string> ids;
    for (int i = 0; i < AppConfig::kPurchaseItemCount; ++i) ids.emplace_back(AppConfig::getPurchaseItem(i));
    ConsumableItemManager::getInstance()->init(ids, &PurchaseResultHandler::onPurchaseResult);
}

const char* PurchaseResultHandler::messageFor(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::USER_CANCEL:
            return "課金がキャンセルされました";
        case PurchaseResult::PURCHASE_FAILURE:
            return "支払いに失敗しました "
                   "GooglePlayアプリのキャッシュの消去や登録されている支払情報を確認して下さい";
        case PurchaseResult::RESTORE_FAILURE:
            return "リストアに失敗しました";
        case PurchaseResult::UNKNOWN:
            return "ファミリーリンク機能で購入許可を求めています。";
        default:
            return "";
    }
}

int PurchaseResultHandler::ticketCountOfTitle(const std::string& title) {
    // atoi's reading, but without its undefined overflow; a pack never takes tickets away.
    errno = 0;
    const long n = std::strtol(title.c_str(), nullptr, 10);
    if (n <= 0) return 0;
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
    if (const char* message = messageFor(result); *message != '\0') Utils::showMainSceneAlert(message);
}
