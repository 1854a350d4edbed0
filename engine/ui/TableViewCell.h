#pragma once

#include "engine/core/Node.h"

namespace engine {

// One row of a table view. The table sets its index and position; content goes in as children.
class TableViewCell : public Node {
  public:
    static RefPtr<TableViewCell> create() { return engine::create<TableViewCell>(); }
    static constexpr long kInvalidIndex = -1;

    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    // Called when the table takes the cell back for reuse.
    virtual void reset() { idx_ = kInvalidIndex; }

  private:
    long idx_ = kInvalidIndex;
};

}  // namespace engine
