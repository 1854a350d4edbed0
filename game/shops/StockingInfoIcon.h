#pragma once

#include "engine/core/Ref.h"
#include "engine/render/LayerColor.h"
#include "game/state/Shop.h"

namespace engine {
class Node;
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace engine

// The little stock badge beside a floor's shop: an order under way (bar + "仕入中" animation), an order
// waiting to go on sale (a pulsing sell-start mark), or a sale under way (item icon, bar, "販売中").
// Invisible in every other state. It keeps no game state: the floor cell feeds it the floor's record.
class StockingInfoIcon : public engine::LayerColor {
  public:
    static engine::RefPtr<StockingInfoIcon> create();
    bool init() override;

    void updateIcon(Shop shop);

    // The nodes it switches, for the cell's tests and screenshots.
    engine::Node* getBadgeLayout() const { return layout_; }
    engine::Node* getStockingAnimationNode() const { return stockingAnimationNode_; }
    engine::Node* getSallingAnimationNode() const { return sallingAnimationNode_; }

  private:
    engine::Node* addTextAnimation(const char* file, const char* name, float x);

    engine::Node* layout_ = nullptr;
    engine::Node* ordering_ = nullptr;
    engine::ui::LoadingBar* orderingBar_ = nullptr;
    engine::Node* sellStart_ = nullptr;
    engine::Node* sallingBase_ = nullptr;
    engine::ui::LoadingBar* sallingBar_ = nullptr;
    engine::Sprite* itemIcon_ = nullptr;
    engine::Node* stockingAnimationNode_ = nullptr;
    engine::Node* sallingAnimationNode_ = nullptr;
};
