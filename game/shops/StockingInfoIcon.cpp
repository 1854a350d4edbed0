/*
 * Switches the parts of a small badge on and off according to the state in a shop record. init()
 * finds the parts once and keeps plain pointers to them; updateIcon() then sets the visibility of
 * the parts for the given state and works out the bar from the start time and the stock line's
 * duration. The two text animations are siblings of the layout, so hiding the layout does not hide
 * them and they are switched separately.
 */
#include "game/shops/StockingInfoIcon.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/common/ActionAnimation.h"
#include "game/common/CountdownView.h"
#include "game/state/DataManager.h"

using namespace engine;

namespace {

// Marks the sell-start pulse so that updateIcon() can tell whether it is already running.
constexpr int kSellStartPulseTag = 4301;

// What is left of a timed phase, as the bar shows it: 100 at the start, 0 at the end, below 0 once the
// sales clock is late to move the shop on.
void showRemaining(ui::LoadingBar* bar, int32_t startTime, double duration) {
    // Only the bar is handed over; the badge has neither a time text nor a ticket price to update.
    CountdownView(nullptr, bar, nullptr)
        .showBar(CountdownView::remainingSeconds(startTime, duration), duration);
}

// Accepts null, so a part that the layout lacks is simply skipped.
void show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

RefPtr<StockingInfoIcon> StockingInfoIcon::create() {
    return engine::create<StockingInfoIcon>();
}

// A missing layout does not make this fail. An empty node takes its place, the lookups find
// nothing, and updateIcon() skips the absent parts.
bool StockingInfoIcon::init() {
    if (!LayerColor::init({0, 0, 0, 0}, 78, 77)) return false;

    RefPtr<Node> layout = LayoutLoader::createNode("stock_InfoIcon.csb");
    if (!layout) {
        engine::log("StockingInfoIcon: stock_InfoIcon.csb is missing; the badge stays empty");
        layout = Node::create();
    }
    layout->setContentSize({78, 77});
    layout->setPosition(0, 0);
    // The plain pointer stays valid because the layout is added as a child on the next line.
    layout_ = layout.get();
    addChild(layout);

    ordering_ = layout_->findChildByName("ordering");
    orderingBar_ = layout_->findChildByName<ui::LoadingBar>("LoadingBar");
    sellStart_ = layout_->findChildByName("sellstart");
    sallingBase_ = layout_->findChildByName("sallingBase");
    if (sallingBase_) {
        // Searched for inside sallingBase_, so both stay null when that node is absent.
        sallingBar_ = sallingBase_->findChildByName<ui::LoadingBar>("LoadingBar_3");
        itemIcon_ = sallingBase_->findChildByName<Sprite>("itemIcon");
    }

    stockingAnimationNode_ =
        addTextAnimation("Lantern_common_asetts/txt_animation_shiiretyuu_s.csb", "stockingAnimationNode", 47);
    sallingAnimationNode_ =
        addTextAnimation("Lantern_common_asetts/txt_animation_hanbaityuu_s.csb", "sallingAnimationNode", 40);
    return true;
}

// Adds a looping text animation that starts hidden. Gives null when the file cannot be loaded, and
// leaves the node standing still when only its timeline is missing.
Node* StockingInfoIcon::addTextAnimation(const char* file, const char* name, float x) {
    RefPtr<Node> node = LayoutLoader::createNode(file);
    if (!node) return nullptr;
    node->setName(name);
    node->setPosition(x, -5);
    node->setVisible(false);
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(file)) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    Node* raw = node.get();
    addChild(node);
    return raw;
}

// Can be called repeatedly with a fresh record. Each branch sets every part it depends on, so no
// state relies on which one was shown before.
void StockingInfoIcon::updateIcon(Shop shop) {
    if (shop.state == OrderArrived) {
        show(layout_, true);
        show(sellStart_, true);
        show(ordering_, false);
        show(orderingBar_, false);
        show(sallingBase_, false);
        show(stockingAnimationNode_, false);
        show(sallingAnimationNode_, false);
        // The badge is refreshed every second: start the pulse once, not one more copy per tick.
        if (sellStart_ && !sellStart_->getActionByTag(kSellStartPulseTag)) {
            Action* pulse =
                sellStart_->runAction(RepeatForever::create(ActionAnimation::bigSmallAnimation()));
            pulse->setTag(kSellStartPulseTag);
        }
        return;
    }

    if (sellStart_) {
        sellStart_->stopAllActions();
        // Stopping the pulse midway would leave the mark at whatever size it had reached, so the
        // scale is put back by hand.
        sellStart_->setScale(1.0f);
        sellStart_->setVisible(false);
    }

    if (shop.state == Ordering) {
        show(layout_, true);
        show(ordering_, true);
        show(orderingBar_, true);
        show(sallingBase_, false);
        // The record holds just the start time; the length of the wait comes from the stock line's
        // data.
        const Stocking line = DataManager::getInstance()->getStocking(shop.type, shop.stockingType);
        showRemaining(orderingBar_, shop.orderStartTime, line.orderTime);
        show(stockingAnimationNode_, true);
        show(sallingAnimationNode_, false);
        return;
    }

    if (shop.state == Selling) {
        show(layout_, true);
        show(ordering_, false);
        show(orderingBar_, false);
        show(sallingBase_, true);
        if (itemIcon_) {
            char frame[40];
            std::snprintf(frame, sizeof frame, "ic_item_l_%02d_%d.png", static_cast<int>(shop.type),
                          static_cast<int>(shop.stockingType));
            if (!itemIcon_->setSpriteFrame(frame)) engine::logf("StockingInfoIcon: no item icon %s", frame);
        }
        const Stocking line = DataManager::getInstance()->getStocking(shop.type, shop.stockingType);
        showRemaining(sallingBar_, shop.salesStartTime, line.consumedTime);
        show(stockingAnimationNode_, false);
        show(sallingAnimationNode_, true);
        return;
    }

    // The remaining states have nothing to show. The two animations must be hidden as well, since
    // they are not inside the layout.
    show(layout_, false);
    show(stockingAnimationNode_, false);
    show(sallingAnimationNode_, false);
}
