/*
 * Builds one pack row of the store and carries out a press on its buy button. Both factories go
 * through their own init, which stores the kind of pack, its data and the row index, and then
 * setValueInit(), which reads those members to dress the shared layout; they must therefore be set
 * first. A press branches on isTicketItem. A ticket pack is handed to the store manager and its
 * outcome is not known here, while a coin pack is settled at once and a result other than done
 * goes to the handler.
 */
#include "game/store/PurchaseBuyCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Widget;

namespace {

// The pack pictures run from 1 to 7; later rows share the last one.
constexpr int kLastPicture = 7;
// Tint for the row of an unreported pack; the row passes it on to its children.
constexpr engine::Color3B kGreyed{119, 115, 143};
// From the name's left edge to the buy button.
constexpr float kNameWidth = 190;

// A ticket pack's name.
std::string ticketsText(int tickets) {
    return Texts::format(Texts::countedKey("store.pack.tickets", tickets),
                         {{"count", Utils::formatAmount(tickets)}});
}

// A coin pack's price, on a plate that shows a ticket beside it.
std::string ticketPriceText(int tickets) {
    return Texts::format("store.pack.price_tickets", {{"count", Utils::formatAmount(tickets)}});
}

// A name the layout lacks is ignored, so a missing decoration does not stop the row from being
// built.
void hide(engine::Node* parent, const char* name) {
    if (engine::Node* node = parent->getChildByName(name)) node->setVisible(false);
}

}  // namespace

engine::RefPtr<PurchaseBuyCell> PurchaseBuyCell::createWithConsumableItem(
    std::shared_ptr<ConsumableItem> item, int rowIndex) {
    // When init fails the half-built cell is released with this reference and the caller gets
    // null, so callers have to check.
    engine::RefPtr<PurchaseBuyCell> cell(new PurchaseBuyCell());
    if (!cell->initWithConsumableItem(std::move(item), rowIndex)) return nullptr;
    return cell;
}

engine::RefPtr<PurchaseBuyCell> PurchaseBuyCell::createWithPurcaseCoinItem(PurchaseCoin coinPack,
                                                                           int rowIndex) {
    engine::RefPtr<PurchaseBuyCell> cell(new PurchaseBuyCell());
    if (!cell->initWithPurcaseCoinItem(coinPack, rowIndex)) return nullptr;
    return cell;
}

bool PurchaseBuyCell::initWithConsumableItem(std::shared_ptr<ConsumableItem> pack, int index) {
    if (!Node::init()) return false;
    isTicketItem = true;
    item = std::move(pack);
    rowIndex = index;
    // Returning here keeps the title and price of a null item from being read. setValueInit()
    // checks for the same null again to grey the row.
    if (!item) return setValueInit(Texts::get(kUnavailableKey), "");
    // The number of tickets in the name is derived from the title the store reported, and the
    // price is shown as the store gave it.
    return setValueInit(ticketsText(PurchaseResultHandler::ticketCountOfTitle(item->title)), item->price);
}

bool PurchaseBuyCell::initWithPurcaseCoinItem(PurchaseCoin pack, int index) {
    if (!Node::init()) return false;
    isTicketItem = false;
    coinPack = pack;
    rowIndex = index;
    return setValueInit(Texts::format("store.pack.coins", {{"coins", Utils::formatNumber(coinPack.coin)}}),
                        ticketPriceText(coinPack.ticket));
}

// Fills the layout for either kind of pack. It returns false when the layout or its ic_store_item
// node is missing, while the text, button and picture nodes below are optional.
bool PurchaseBuyCell::setValueInit(const std::string& name, const std::string& price) {
    setContentSize({kWidth, kHeight});
    engine::RefPtr<engine::Node> layout = engine::LayoutLoader::createNode("Layer_PurchaseBuyCell.csb");
    if (!layout) return false;
    layout->setContentSize({kWidth, kHeight});
    engine::Node* row = layout->getChildByName("ic_store_item");
    if (!row) {
        engine::log("PurchaseBuyCell: Layer_PurchaseBuyCell.csb has no ic_store_item");
        return false;
    }
    addChild(layout);

    GameText::setText(row, "txt_itemName", name);
    // Big coin packs have long names: they shrink to end before the buy button.
    if (engine::Node* nameText = row->getChildByName("txt_itemName")) {
        const float width = nameText->getContentSize().width;
        // A name 380 wide ends up at half its scale, since 190 / 380 = 0.5. Multiplying by the
        // present scale keeps any scaling set in the layout.
        if (width > kNameWidth) nameText->setScale(nameText->getScale() * kNameWidth / width);
    }
    GameText::setText(row, "txt_itemMoney", price);
    buyButton = row->getChildByName<engine::ui::Button>("Button_buy");
    if (buyButton) {
        buyButton->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buyButtonCallback(sender, type); });
    }

    // Row 3 uses picture 3 and row 9 uses picture 7. Rows count from 1, so no lower limit is
    // needed as long as callers keep to that.
    const int picture = std::min(rowIndex, kLastPicture);
    // The recommended row is configured separately for each tab and is compared with the row
    // index, so it counts from 1 too.
    const int recommended = isTicketItem ? DataManager::getInstance()->getSallingPointTicket()
                                         : DataManager::getInstance()->getSallingPointCoin();
    if (rowIndex != recommended) hide(row, "ic_store_recommend");
    // The layout carries both price plates; the one for the other kind of pack is hidden.
    hide(row, isTicketItem ? "base_ticket" : "base_buy");
    // The plain price plate has no ticket at its left: its price sits in the middle.
    engine::Node* plate = row->getChildByName("base_buy");
    engine::Node* priceText = row->getChildByName("txt_itemMoney");
    if (isTicketItem && plate && priceText) priceText->setPositionX(plate->getPositionX());
    char frame[40];
    std::snprintf(frame, sizeof frame, isTicketItem ? "shop_ticket_%d.png" : "shop_coin_%d.png", picture);
    if (auto* sprite = row->getChildByName<engine::Sprite>("store_ticket")) sprite->setSpriteFrame(frame);

    // The kind has to be tested as well, because a coin row has a null item in normal use.
    if (isTicketItem && !item) {
        // A pack the store did not report cannot be bought: no button, no price, the row greyed.
        if (buyButton) {
            buyButton->setVisible(false);
            buyButton->setTouchEnabled(false);
        }
        hide(row, "base_buy");
        // Cascading must be on for the grey to reach the picture and texts inside the row.
        row->setCascadeColorEnabled(true);
        row->setColor(kGreyed);
    }
    return true;
}

void PurchaseBuyCell::buyButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    // On release, not on touch-down: a drag through the list that starts on a button must not buy.
    PressButton::press(sender, type,
                       [this](engine::ui::Button&) {
                           if (isTicketItem)
                               buyTicketPack();
                           else
                               buyCoinPack();
                       },
                       {.owner = this});
}

void PurchaseBuyCell::buyTicketPack() {
    if (!item) return;
    // The store's own screen takes over; coming back from it must not restart the game.
    DataManager::getInstance()->setOKForeGround(true);
    ConsumableItemManager::getInstance()->purchase(item->itemId);
    // This records that a purchase was started, not that it was paid.
    const std::string label = "Start = " + item->itemId;
    NativeManager::getInstance()->gaiEventTracker("Purchase", "BuyTicket", label.c_str(), 1);
}

void PurchaseBuyCell::buyCoinPack() {
    char amount[48];
    // Truncating first stops %.0f from rounding up: 1.5 gives 1, not 2. The text goes into the
    // tracking label alone; the purchase below takes the unchanged amount.
    std::snprintf(amount, sizeof amount, "%.0f", std::trunc(coinPack.coin));
    const VerbResult result =
        DataManager::getInstance()->rewards().buyCoinPack(coinPack.coin, coinPack.ticket);
    NativeManager::getInstance()->gaiEventTracker(
        "Purchase", "BuyCoin", (std::string(result.isDone() ? "Finish = " : "NotFinish = ") + amount).c_str(),
        1);
    // Refused and not saved both reach the handler, which tells them apart by the result's status.
    // Without a handler the failure passes silently.
    if (!result.isDone() && onCoinPackNotBought) onCoinPackNotBought(result);
}
