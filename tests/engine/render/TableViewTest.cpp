/*
 * Drives a table view with simulated touches and checks scroll offsets, visible rows and reported
 * taps. Rows supplies the heights and records what the table reports; the fixture puts a table in
 * the running scene and sends touches through the Director's dispatcher. Heights are set before
 * makeTable, which loads them, and later changes need another reloadData. A point at view height y
 * lies at y minus the offset in the content, so scrolling up through the rows makes the offset
 * negative.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;

namespace {

// Rows of the given heights; records taps and scroll notifications.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    std::vector<float> heights;
    std::vector<long> taps;
    int scrolls = 0;
    long numberOfCellsInTableView(TableView*) override { return long(heights.size()); }
    Size tableCellSizeForIndex(TableView*, long idx) override { return {200, heights[size_t(idx)]}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, long) override {
        // Reuses a cell that has left the view when there is one. The index is ignored because the
        // rows are blank; the table itself numbers the cell, which is what tableCellTouched reads
        // back.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { taps.push_back(cell->getIdx()); }
    void scrollViewDidScroll(TableView*) override { ++scrolls; }
};

class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::getInstance()->runWithScene(scene); }
    void TearDown() override { Director::resetInstance(); }
    RefPtr<TableView> makeTable(TableView::VerticalFillOrder order) {
        auto table = TableView::create(&rows, {200, 300});
        table->setDelegate(&rows);
        table->setVerticalFillOrder(order);
        table->reloadData();
        scene->addChild(table);
        return table;
    }
    void tap(const Vec2& at) {
        auto& input = *Director::getInstance()->getEventDispatcher();
        input.dispatchTouchBegan(1, at);
        input.dispatchTouchEnded(1, at);
    }
    void drag(const Vec2& from, const Vec2& to) {
        auto& input = *Director::getInstance()->getEventDispatcher();
        input.dispatchTouchBegan(1, from);
        // Ten equal steps, the last exactly at the end point, so the table sees a moving finger
        // and not one jump.
        for (int i = 1; i <= 10; ++i) input.dispatchTouchMoved(1, from + (to - from) * (float(i) / 10));
        input.dispatchTouchEnded(1, to);
    }
    void settle() {
        for (int i = 0; i < 300; ++i) Director::getInstance()->step(1.0f / 60.0f);
    }

    lhtest::HeadlessCanvas canvas{8, 8};
    RefPtr<Scene> scene = Scene::create();
    Rows rows;
};

TEST_F(TableViewTest, BottomUpPutsRowZeroAtTheBottomAndTapsFindTheirRow) {
    rows.heights = {100, 150, 100, 200, 100};  // 650 tall in a 300 view
    auto table = makeTable(TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0)) << "the bottom (row 0) shows first";
    EXPECT_EQ(table->rectForIndex(0).origin.y, 0);
    EXPECT_EQ(table->rectForIndex(3).origin.y, 350);
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -350));
    // The rows begin at 0, 100, 250, 350 and 550, so a view of 0..300 meets rows 0, 1 and 2, the
    // last only in part.
    ASSERT_EQ(table->visibleCells().size(), 3u) << "only rows in view exist";

    tap({50, 50});
    tap({50, 120});
    tap({50, 299});
    EXPECT_EQ(rows.taps, (std::vector<long>{0, 1, 2}));

    table->setContentOffset({0, -350});
    rows.taps.clear();
    tap({50, 10});   // container y 360: row 3
    tap({50, 290});  // container y 640: row 4
    EXPECT_EQ(rows.taps, (std::vector<long>{3, 4}));
    EXPECT_EQ(table->visibleCells().front()->getIdx(), 3) << "row 2 ends where the view begins";
}

TEST_F(TableViewTest, TopDownStartsAtTheTop) {
    rows.heights = {100, 150, 100, 200, 100};
    auto table = makeTable(TableView::VerticalFillOrder::TOP_DOWN);
    // 300 - 650 = -350, the lowest offset, brings the top of the content to the top of the view.
    // Row 0 then lies at 550..650 in the content.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -350));
    tap({50, 250});  // 50 below the top: row 0
    tap({50, 150});  // 150 below: row 1
    EXPECT_EQ(rows.taps, (std::vector<long>{0, 1}));
}

TEST_F(TableViewTest, ReloadKeepsTheOffsetAndTheCallerCanSetAnother) {
    rows.heights = std::vector<float>(10, 100);
    auto table = makeTable(TableView::VerticalFillOrder::BOTTOM_UP);
    table->setContentOffset({0, -420});
    rows.heights.push_back(100);
    table->reloadData();
    // Eleven rows are 1100 tall and allow offsets down to -800, so -420 survives. Four rows are
    // 400 tall and allow only 300 - 400 = -100.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -420));
    rows.heights.resize(4);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -100)) << "clamped to the shorter content";
    table->setContentOffset({0, 0});
    EXPECT_EQ(table->visibleCells().front()->getIdx(), 0);
    EXPECT_GT(rows.scrolls, 0) << "the delegate hears offset changes";
}

TEST_F(TableViewTest, TwoShortRowsStillScrollBackAndTapCorrectly) {
    rows.heights = {60, 60};
    for (auto order : {TableView::VerticalFillOrder::BOTTOM_UP, TableView::VerticalFillOrder::TOP_DOWN}) {
        rows.taps.clear();
        auto table = makeTable(order);
        EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
        bool bottomUp = order == TableView::VerticalFillOrder::BOTTOM_UP;
        // The rows fill 0..120 from the bottom or 180..300 from the top, so y 150 is blank in both
        // orders.
        tap({50, bottomUp ? 30.0f : 270.0f});
        tap({50, bottomUp ? 90.0f : 210.0f});
        tap({50, 150});  // below or above the rows: nothing
        EXPECT_EQ(rows.taps, (std::vector<long>{0, 1}));

        drag({50, 100}, {50, 200});
        EXPECT_GT(table->getContentOffset().y, 0) << "bounce gives way";
        EXPECT_TRUE(rows.taps.size() == 2) << "a drag is not a tap";
        settle();
        EXPECT_EQ(table->getContentOffset(), Vec2(0, 0)) << "and springs back";
        // The next round adds its own table at the same place, and this one would otherwise
        // receive those touches too.
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, DragStartedOnAButtonScrollsInsteadOfPressing) {
    rows.heights = std::vector<float>(10, 100);
    auto table = makeTable(TableView::VerticalFillOrder::BOTTOM_UP);
    canvas.writePng("btn.png", 100, 80, lhtest::rgba(255, 0, 0));
    auto button = ui::Button::create("btn.png");
    std::vector<ui::Widget::TouchEventType> events;
    button->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) { events.push_back(t); });
    button->setPosition(100, 50);
    table->cellAtIndex(0)->addChild(button);
    drag({100, 50}, {100, 10});
    // The button spans y 10..90 and moves down with its row, so the finger is still on it at
    // release. The cancel therefore comes from the table taking over the drag, not from letting go
    // outside.
    EXPECT_EQ(events.back(), ui::Widget::TouchEventType::CANCELED);
    EXPECT_LT(table->getContentOffset().y, 0) << "the table moved with the finger";
    EXPECT_TRUE(rows.taps.empty());
}

}  // namespace
