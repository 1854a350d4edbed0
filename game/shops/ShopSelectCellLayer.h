#pragma once

#include <functional>

#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/state/ConfigRecords.h"

// One row of the shop-type list: the type's icon, name and opening price with a build button, or a
// locked row with the name and price hidden. The row only reports the chosen type to whoever made it;
// the screen does the purchase.
class ShopSelectCellLayer : public engine::LayerColor {
  public:
    static constexpr float kHeight = 160;

    using Chosen = std::function<void(ShopType)>;
    static engine::RefPtr<ShopSelectCellLayer> create(int index, Chosen onChosen = {});
    using engine::LayerColor::init;
    virtual bool init(int index, Chosen onChosen);

    // Whether the row at `index` can be bought now.
    static bool getIsNormalNode(int index);
    // The sprite frame of a shop type's icon (the darts bar for an unknown type, after a log line).
    static const char* iconFrameFor(ShopType type);

    void buyButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getIndex() const { return index; }

  private:
    int index = 0;
    ShopInfo info;
    Chosen onChosen;
};
