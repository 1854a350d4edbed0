#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "game/monetisation/ConsumableItem.h"
#include "game/state/ConfigRecords.h"
#include "game/state/VerbResult.h"

namespace engine::ui {
class Button;
}

// One pack row of the store: a ticket pack sold for money through the store, or a coin pack paid with
// tickets on the spot. Row indexes count from 1 among the pack rows and choose the picture and the
// "recommended" badge.
class PurchaseBuyCell : public engine::Node {
  public:
    static constexpr float kWidth = 506;
    static constexpr float kHeight = 130;
    // The text shown in place of the name of a ticket pack the store did not report.
    static constexpr const char* kUnavailableKey = "store.pack.unavailable";

    // A null item is a pack the store did not report: the row shows greyed, without a buy button.
    static engine::RefPtr<PurchaseBuyCell> createWithConsumableItem(std::shared_ptr<ConsumableItem> item,
                                                                    int rowIndex);
    static engine::RefPtr<PurchaseBuyCell> createWithPurcaseCoinItem(PurchaseCoin coinPack, int rowIndex);
    bool initWithConsumableItem(std::shared_ptr<ConsumableItem> item, int rowIndex);
    bool initWithPurcaseCoinItem(PurchaseCoin coinPack, int rowIndex);

    bool setValueInit(const std::string& name, const std::string& price);
    void buyButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool getIsTicketItem() const { return isTicketItem; }
    int getRowIndex() const { return rowIndex; }
    const std::shared_ptr<ConsumableItem>& getItem() const { return item; }
    const PurchaseCoin& getCoinPack() const { return coinPack; }
    engine::ui::Button* getBuyButton() const { return buyButton; }
    // Told when a coin pack was not bought: too few tickets, or the purchase could not be saved (the
    // credit itself reaches the store through the game's change feed).
    void setOnCoinPackNotBought(std::function<void(const VerbResult&)> answer) {
        onCoinPackNotBought = std::move(answer);
    }

  private:
    void buyTicketPack();
    void buyCoinPack();

    bool isTicketItem = false;
    std::shared_ptr<ConsumableItem> item;
    PurchaseCoin coinPack;
    int rowIndex = 0;
    engine::ui::Button* buyButton = nullptr;
    std::function<void(const VerbResult&)> onCoinPackNotBought;
};
