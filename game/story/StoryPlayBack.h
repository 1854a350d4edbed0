#pragma once

#include "engine/core/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"

// The replay list the settings screen opens: the opening and episodes 1 to 11. Reached rows play
// again in replay mode (a pushed scene that pops itself); the others are grey and do nothing.
class StoryPlayBack : public engine::Node,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate {
  public:
    static constexpr int kRowCount = 12;

    static engine::RefPtr<StoryPlayBack> create();
    ~StoryPlayBack() override;
    bool init() override;

    void closeButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, long idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    engine::TableView* getTableView() const { return tableView; }

  private:
    engine::TableView* tableView = nullptr;
    // The rows are titled again in a new language.
    int languageListener = 0;
};
