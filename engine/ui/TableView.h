#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableView;

// What the table asks of its owner: how many rows, how big each one is, and the row itself.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
    // The cell for a row: a new one, or one from dequeueCell.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, long idx) = 0;
    // Per-row size; defaults to cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, long idx);
    virtual Size cellSizeForTable(TableView* table);
};

// What the table tells its owner: taps on rows and every change of the offset.
class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void scrollViewDidScroll(TableView* /*table*/) {}
};

// A vertical list of rows of their own heights. Rows fill from the top (TOP_DOWN, index 0 at the top)
// or from the bottom (BOTTOM_UP, index 0 at the bottom). Only the rows in view exist as cells; rows that
// leave the view go to a pool that dequeueCell hands out again. A table with fewer rows than fit in the
// view lays them out from its filling edge and still scrolls (with bounce) and taps correctly.
class TableView : public ui::ScrollView {
  public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
    using ui::ScrollView::init;
    bool init(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(const Size& size) { setContentSize(size); }

    // Asks the data source again for everything. The content offset stays where it was (clamped to the
    // new content) unless the caller sets another one afterwards.
    void reloadData();
    // A cell that left the view, for the data source to fill again; null when the pool is empty.
    RefPtr<TableViewCell> dequeueCell();
    TableViewCell* cellAtIndex(long idx) const;
    void updateCellAtIndex(long idx);
    // Row under a point in the container's space; -1 when none.
    long indexFromContainerPoint(const Vec2& point) const;
    // The row's box in the container's space.
    Rect rectForIndex(long idx) const;
    long numberOfCells() const { return long(offsets_.size()); }
    const std::vector<TableViewCell*> visibleCells() const;

  protected:
    void onScrolled() override;
    void onTap(const Vec2& worldPoint) override;

  private:
    void computeOffsets();
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    std::vector<float>
        offsets_;  // row i spans [offsets_[i], offsets_[i] + heights_[i]) from the filling edge
    std::vector<float> heights_;
    std::vector<float> widths_;
    float rowsHeight_ = 0;
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> free_;
    bool reloading_ = false;
    bool laidOut_ = false;
};

}  // namespace engine
