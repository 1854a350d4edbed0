#pragma once

#include <memory>

#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"
#include "game/monetisation/ConsumableItem.h"
#include "game/state/ChangeFeed.h"
#include "game/state/VerbResult.h"

namespace engine::ui {
class Button;
class Slider;
}  // namespace engine::ui

// The store, opened over the tower on one of its two tabs: ticket packs sold for money through the
// store (the purchase only starts here; the store's answer credits the tickets), and coin packs paid
// with tickets at once. Both tabs start with the movie row. The screen keeps its own copy of the
// store's catalogue, asked for each time the ticket tab shows until an answer fills it.
class PurchaseListScene : public BaseScene,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
  public:
    enum PurchaseMode { TicketMode = 0, CoinMode = 1 };

    static constexpr float kCellWidth = 506;
    static constexpr float kCellHeight = 130;

    static engine::RefPtr<PurchaseListScene> create(bool ticketPage);
    using BaseScene::init;
    virtual bool init(bool ticketPage);

    void purchaseReady();
    void changePurchaseMode();
    void showTicketAlert();
    // Says that a pack went through and what it credited.
    void showCredited(int tickets, double coins);
    // The store's one-button word: a credited pack, a purchase that could not be saved.
    void showNotice(const std::string& text);
    void closeLayer();

    void ticketSwichCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void coinSwichCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void closeButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Table view data source and delegate.
    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, long idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::TableView* table) override;

    // The indicator's percent for a list of content height C, view height V and vertical offset y
    // (0 at the top of a top-down list, negative further down); -1 when the list does not scroll.
    static int scrollIndicatorPercent(float contentHeight, float viewHeight, float offsetY);

    // Read-only views for the tower screen and tests.
    int getPurchaseMode() const { return purchaseMode; }
    const ConsumableItemMap& getCatalogue() const { return catalogue; }
    engine::TableView* getTableView() const { return tableView; }
    engine::ui::Slider* getScrollIndicator() const { return scrollIndicator; }
    engine::ui::Button* getTicketTabButton() const { return ticketTabButton; }
    engine::ui::Button* getCoinTabButton() const { return coinTabButton; }
    bool isClosing() const { return leaving; }

  private:
    void onCatalogue(bool success, const ConsumableItemMap& items);
    void switchTo(PurchaseMode mode);
    void reloadList();
    long ticketRowCount() const;
    void onCoinPackNotBought(const VerbResult& result);

    engine::TableView* tableView = nullptr;
    engine::ui::Slider* scrollIndicator = nullptr;
    engine::ui::Button* ticketTabButton = nullptr;
    engine::ui::Button* coinTabButton = nullptr;
    int purchaseMode = TicketMode;
    ConsumableItemMap catalogue;
    bool leaving = false;
    // The store answers later; an answer for a screen that has gone finds this expired.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ChangeFeed::Subscription credits;
};
