/*
 * Puts the purchase sheet over the running scene and hands the person's choice to the caller's
 * callback. confirm() builds the sheet, stores the callback in done_ and has the scheduler call
 * watch(). A button click, a newer confirm() or a sheet that stops running all lead to answer(),
 * which closes the sheet and then calls back. A held done_ is what counts as "shown", so it is set
 * when a sheet opens and cleared before the outcome is reported.
 */
#include "platform/desktop/billing/DesktopPurchaseDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Over every screen and alert, below nothing but the ad stand-ins' movie.
constexpr int kSheetZ = 20001;

// A layout without a text of this name is left as it is.
void setText(Node& layout, const char* name, const std::string& value) {
    if (auto* text = layout.getChildByName<ui::Text>(name)) text->setString(value);
}

// "com.lanternhill.store.3" shows the third pack's picture; ids without a number show the first.
std::string pictureOf(const std::string& itemId) {
    const size_t dot = itemId.find_last_of('.');
    // No dot gives 1. A tail that is not a number reads as 0 and is clamped to 1, and ".12" is
    // clamped to 7, so the frame name stays within 1 to 7.
    const int n = dot == std::string::npos ? 1 : std::atoi(itemId.c_str() + dot + 1);
    char frame[32];
    std::snprintf(frame, sizeof frame, "shop_ticket_%d.png", std::clamp(n, 1, 7));
    return frame;
}

}  // namespace

DesktopPurchaseDialog::DesktopPurchaseDialog() : watchTarget_(newTargetId()) {}

DesktopPurchaseDialog::~DesktopPurchaseDialog() {
    // The scheduled lambda and the button listeners hold this object's address, so both the update
    // and the sheet go before it does. A callback still waiting is dropped without being called.
    if (watching_) Director::getInstance()->getScheduler()->unscheduleUpdate(watchTarget_);
    if (sheet_) sheet_->removeFromParent();
}

void DesktopPurchaseDialog::confirm(const ConsumableItem& item,
                                    std::function<void(DesktopPurchaseOutcome)> done) {
    // The store asks one purchase at a time; an older sheet still open is given up.
    if (isShown()) answer(DesktopPurchaseOutcome::Cancel);
    Scene* running = Director::getInstance()->getRunningScene();
    RefPtr<Node> sheet = running ? build(item) : nullptr;
    // With no running scene or no layout the callback gets Cancel before confirm() returns, and no
    // state has been changed.
    if (!sheet) {
        engine::logf("desktop store: no purchase sheet for %s; cancelled", item.itemId.c_str());
        if (done) done(DesktopPurchaseOutcome::Cancel);
        return;
    }
    engine::logf("desktop store: asking about %s (%s)", item.itemId.c_str(), item.price.c_str());
    // An empty callback becomes one that does nothing, because isShown() tests done_: left empty,
    // answer() would return early and the buttons could not close the sheet.
    done_ = done ? std::move(done) : [](DesktopPurchaseOutcome) {};
    sheet_ = sheet;
    running->addChild(std::move(sheet), kSheetZ);
    // An update from an earlier sheet may still be scheduled, since answer() leaves it for watch()
    // to remove; the flag prevents a second one.
    if (!watching_) {
        watching_ = true;
        Director::getInstance()->getScheduler()->scheduleUpdate(watchTarget_, 0,
                                                                [this](float dt) { watch(dt); });
    }
}

void DesktopPurchaseDialog::answer(DesktopPurchaseOutcome outcome) {
    if (!isShown()) return;
    engine::logf("desktop store: the purchase was %s",
                 outcome == DesktopPurchaseOutcome::Success ? "confirmed" : "cancelled");
    // The callback is taken out and the sheet closed before the call. A second click then finds
    // nothing to answer, and a callback that calls confirm() opens a fresh sheet that is not
    // dismissed here.
    auto done = std::exchange(done_, nullptr);
    dismiss();
    done(outcome);
}

void DesktopPurchaseDialog::watch(float) {
    if (isShown() && sheet_ && !sheet_->isRunning()) {
        engine::log("desktop store: the purchase sheet's screen went away");
        answer(DesktopPurchaseOutcome::Cancel);
    }
    // Checked after the answer above, whose callback may have opened another sheet; in that case
    // the update goes on for the new one.
    if (!isShown() && watching_) {
        watching_ = false;
        Director::getInstance()->getScheduler()->unscheduleUpdate(watchTarget_);
    }
}

void DesktopPurchaseDialog::dismiss() {
    if (sheet_) sheet_->removeFromParent();
    sheet_ = nullptr;
}

RefPtr<Node> DesktopPurchaseDialog::build(const ConsumableItem& item) {
    RefPtr<Node> layout = LayoutLoader::createNode("Layer_desktopPurchase.csb");
    if (!layout) return nullptr;
    const Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<Node> root = LayerColor::create({0x14, 0x12, 0x33, 200}, visible.width, visible.height);
    root->setAnchorPoint({0, 0});
    root->setName(kNodeName);
    // The game below hears nothing while the sheet is up.
    auto swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow,
                                                                                          root.get());

    // The centre of the layout sits at half the visible size: 960 by 640 puts it at (480, 320).
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    setText(*layout, "txt_productTitle", item.title);
    setText(*layout, "txt_productDescription", item.description);
    setText(*layout, "txt_productPrice", item.price);
    if (auto* picture = layout->getChildByName<Sprite>("img_product"))
        picture->setSpriteFrame(pictureOf(item.itemId));
    const std::pair<const char*, DesktopPurchaseOutcome> buttons[] = {
        {"Button_purchase", DesktopPurchaseOutcome::Success},
        {"Button_cancel", DesktopPurchaseOutcome::Cancel}};
    for (const auto& [name, outcome] : buttons) {
        if (auto* button = layout->getChildByName<ui::Button>(name)) {
            // The outcome is copied by an init-capture because C++17 lambdas cannot capture a
            // structured binding by name.
            button->addClickEventListener([this, outcome = outcome](Ref*) { answer(outcome); });
        }
    }
    root->addChild(std::move(layout));
    return root;
}
