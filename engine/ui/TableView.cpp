/*
 * Lays out a scrolling list so that cells exist just for the rows in view. reloadData asks the
 * data source for the count and sizes, turns them into running offsets, sizes and places the
 * container, then calls layoutVisibleCells. That pass pools the cells that left the view and fills
 * the gaps through updateCellAtIndex; scrolling repeats it. used_ holds the cells on show and
 * free_ the pool. init loads no rows, so a new table needs a reloadData call.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace engine {

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, long) {
    return cellSizeForTable(table);
}
Size TableViewDataSource::cellSizeForTable(TableView*) {
    return {};
}

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return engine::create<TableView>(dataSource, viewSize);
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init()) return false;
    // Held as a plain pointer, so the source has to outlive the table or be replaced through
    // setDataSource.
    dataSource_ = dataSource;
    setDirection(Direction::VERTICAL);
    setContentSize(viewSize);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    // Makes the next reload start from the new filling edge instead of keeping the old offset.
    // With no rows loaded there is nothing to redo yet.
    laidOut_ = false;
    if (!offsets_.empty()) reloadData();
}

void TableView::computeOffsets() {
    offsets_.clear();
    heights_.clear();
    widths_.clear();
    rowsHeight_ = 0;
    // A negative count is treated as zero, and so is a missing source.
    long count = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    for (long i = 0; i < count; ++i) {
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        offsets_.push_back(rowsHeight_);
        // Negative heights become 0 so that offsets_ never decreases, which the binary search in
        // indexFromContainerPoint depends on. Heights 50, 30, 20 give offsets 0, 50, 80 and
        // rowsHeight_ 100.
        heights_.push_back(std::max(0.0f, size.height));
        widths_.push_back(std::max(0.0f, size.width));
        rowsHeight_ += heights_.back();
    }
}

Rect TableView::rectForIndex(long idx) const {
    if (idx < 0 || idx >= numberOfCells()) return {};
    float h = heights_[size_t(idx)];
    float containerHeight = getInnerContainerSize().height;
    // In a container 200 high, a row with offset 50 and height 30 gets y = 50 for BOTTOM_UP and
    // 200 - 50 - 30 = 120 for TOP_DOWN.
    float y = fillOrder_ == VerticalFillOrder::BOTTOM_UP ? offsets_[size_t(idx)]
                                                         : containerHeight - offsets_[size_t(idx)] - h;
    return {0, y, widths_[size_t(idx)], h};
}

long TableView::indexFromContainerPoint(const Vec2& point) const {
    float containerHeight = getInnerContainerSize().height;
    float fromEdge = fillOrder_ == VerticalFillOrder::BOTTOM_UP ? point.y : containerHeight - point.y;
    if (fromEdge < 0 || fromEdge >= rowsHeight_ || offsets_.empty()) return -1;
    // Finds the first row starting beyond the point and steps back one. With offsets 0, 50, 80 a
    // distance of 50 finds 80 and yields row 1, so a shared edge belongs to the later row.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), fromEdge);
    return long(it - offsets_.begin()) - 1;
}

void TableView::recycle(TableViewCell* cell) {
    // Leaving the parent may drop the last other reference, so this one carries the cell into the
    // pool. Callers take the cell out of used_ themselves.
    RefPtr<TableViewCell> keep(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    free_.push_back(keep);
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = free_.back();
    free_.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (const auto& cell : used_) {
        if (cell->getIdx() == idx) return cell.get();
    }
    return nullptr;
}

const std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (const auto& cell : used_) out.push_back(cell.get());
    // used_ is in the order the cells were filled, which scrolling mixes up, hence the sort by
    // index.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->getIdx() < b->getIdx(); });
    return out;
}

void TableView::reloadData() {
    // While this is set, onScrolled neither lays out rows nor calls the delegate, so offset
    // changes made below can't act on half-built tables.
    reloading_ = true;
    for (auto& cell : std::vector<RefPtr<TableViewCell>>(used_)) recycle(cell.get());
    used_.clear();
    // Read before the container is resized, so that the resize can't alter the offset to be
    // restored.
    Vec2 previous = getContentOffset();
    computeOffsets();
    setInnerContainerSize({getContentSize().width, rowsHeight_});
    if (!laidOut_) {
        previous = fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset() : Vec2{0, 0};
        laidOut_ = true;
    }
    moveContainerTo(clampOffset(previous));
    reloading_ = false;
    layoutVisibleCells();
}

void TableView::updateCellAtIndex(long idx) {
    if (idx < 0 || idx >= numberOfCells() || !dataSource_) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        // Removed from used_ first, so that a cell is never listed as shown and pooled at once.
        // Pooling it before asking the source lets dequeueCell hand the same cell straight back.
        used_.erase(std::remove_if(used_.begin(), used_.end(), [&](const auto& c) { return c.get() == old; }),
                    used_.end());
        recycle(old);
    }
    RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
    // The row stays empty, and the next layout pass asks for it again.
    if (!cell) return;
    cell->setIdx(idx);
    // With the anchor at the corner, the position is simply the origin of the row's rectangle.
    cell->setAnchorPoint({0, 0});
    cell->setPosition(rectForIndex(idx).origin);
    if (cell->getParent() != getInnerContainer()) {
        cell->removeFromParentAndCleanup(false);
        getInnerContainer()->addChild(cell);
    }
    used_.push_back(cell);
}

void TableView::layoutVisibleCells() {
    if (reloading_ || !dataSource_) return;
    Vec2 offset = getContentOffset();
    // The view in container space: an offset of -120 with a view 200 high shows 120 to 320.
    float viewBottom = -offset.y, viewTop = -offset.y + getContentSize().height;
    // Rows that left the view go back to the pool.
    for (auto& cell : std::vector<RefPtr<TableViewCell>>(used_)) {
        Rect r = rectForIndex(cell->getIdx());
        // The index check comes on top of the edges because rectForIndex returns an empty
        // rectangle for a row that no longer exists.
        if (cell->getIdx() >= numberOfCells() || r.getMaxY() <= viewBottom || r.getMinY() >= viewTop) {
            used_.erase(std::remove(used_.begin(), used_.end(), cell), used_.end());
            recycle(cell.get());
        }
    }
    // Runs after the pooling above, so cells that just left can serve the rows that just came in.
    for (long i = 0; i < numberOfCells(); ++i) {
        Rect r = rectForIndex(i);
        if (r.getMaxY() <= viewBottom || r.getMinY() >= viewTop || r.size.height <= 0) continue;
        if (!cellAtIndex(i)) updateCellAtIndex(i);
    }
}

void TableView::onScrolled() {
    // Comes first so that the delegate sees the cells that match the new offset.
    layoutVisibleCells();
    if (!reloading_ && delegate_) {
        RefPtr<TableView> keep(this);
        delegate_->scrollViewDidScroll(this);
    }
    ScrollView::onScrolled();
}

void TableView::onTap(const Vec2& worldPoint) {
    if (!delegate_) return;
    long idx = indexFromContainerPoint(getInnerContainer()->convertToNodeSpace(worldPoint));
    TableViewCell* cell = idx >= 0 ? cellAtIndex(idx) : nullptr;
    if (!cell) return;
    RefPtr<TableView> keep(this);
    // The callback may reload or drop the table, so both references hold until it returns.
    RefPtr<TableViewCell> keepCell(cell);
    delegate_->tableCellTouched(this, cell);
}

}  // namespace engine
