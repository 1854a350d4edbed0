/*
 * Builds the row that offers a movie and connects its button to AdManager. The row only starts the
 * movie: it neither waits for a result nor credits anything itself.
 */
#include "game/store/PurchaseMovieCell.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "game/common/PressButton.h"
#include "game/monetisation/AdManager.h"

using engine::ui::Widget;

engine::RefPtr<PurchaseMovieCell> PurchaseMovieCell::create() {
    return engine::create<PurchaseMovieCell>();
}

bool PurchaseMovieCell::init() {
    if (!Node::init()) return false;
    setContentSize({kWidth, kHeight});
    engine::RefPtr<engine::Node> layout = engine::LayoutLoader::createNode("Layer_PurchaseMovieCell.csb");
    if (!layout) return false;
    layout->setContentSize({kWidth, kHeight});
    engine::Node* row = layout->getChildByName("ic_store_item");
    // A missing row node and a missing button both end up as null here, so one check and one log
    // line cover the two cases. Creation then fails, and the list shows an empty cell.
    movieButton = row ? row->getChildByName<engine::ui::Button>("Button_Movie") : nullptr;
    if (!movieButton) {
        engine::log("PurchaseMovieCell: Layer_PurchaseMovieCell.csb has no ic_store_item/Button_Movie");
        return false;
    }
    movieButton->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { movieButtonCallback(sender, type); });
    // The layout is attached only once the button is found. As a child it keeps the button alive,
    // which movieButton merely points to.
    addChild(layout);
    return true;
}

void PurchaseMovieCell::movieButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    // On release like the buy buttons, so that scrolling the list never starts a movie.
    PressButton::press(sender, type, [](engine::ui::Button&) { AdManager::getInstance()->showMovieAd(); },
                       {.owner = this});
}
