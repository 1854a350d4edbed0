#pragma once

#include <functional>

#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/state/ChangeFeed.h"
#include "game/state/ConfigRecords.h"

namespace engine {
class Label;
class LabelBMFont;
namespace ui {
class Button;
}
}  // namespace engine

// One row of the shop-type list: the type's icon, name and opening price with a build button, or a
// locked row with the name and price hidden. A price the player cannot pay shows greyed, one the
// running lesson pays for says so (kLessonPaysKey); both follow the wallet while the row is shown.
// The row only reports the chosen type to whoever made it; the screen does the purchase.
class ShopSelectCellLayer : public engine::LayerColor {
  public:
    static constexpr float kHeight = 160;
    static constexpr const char* kLessonPaysKey = "shops.select.lesson_pays";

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
    // The row's look of its price (unlocked rows only): whether it shows as payable, and the lesson's
    // label.
    bool looksPayable() const;
    engine::Label* getLessonLabel() const { return lessonLabel; }

  private:
    void showPriceLook();

    int index = 0;
    ShopInfo info;
    Chosen onChosen;
    engine::ui::Button* buyButton = nullptr;
    engine::LabelBMFont* priceLabel = nullptr;
    engine::Label* lessonLabel = nullptr;
    ChangeFeed::Subscription changes;
};
