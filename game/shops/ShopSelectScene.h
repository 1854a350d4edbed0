#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"
#include "game/state/Shop.h"

// The list of the ten shop types for an empty floor. Buying a row pays its price, builds that shop on
// the floor and closes the screen; a refused or unsaved purchase leaves the screen open with an alert.
class ShopSelectScene : public BaseScene,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
  public:
    static constexpr int kRowCount = 10;

    static engine::RefPtr<ShopSelectScene> createShopSelectScene(Shop shop);
    static engine::RefPtr<engine::Scene> createScene(Shop shop);

    using BaseScene::init;
    virtual bool init(Shop shop);
    void onEnter() override;

    void closeLayer();
    void closeCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Table data source and delegate.
    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, long idx) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    engine::TableView* getTableView() const { return tableView; }
    const Shop& getShop() const { return shop; }

  private:
    void onShopChosen(ShopType type);
    void showAlert(const std::string& text);

    float width = 0;
    float height = 0;
    Shop shop;
    engine::TableView* tableView = nullptr;
    // Set once the floor is paid for: the screen is on its way out and must not build twice.
    bool purchased = false;
};
