#include "game/tower/AdPanel.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/WebView.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"

using namespace engine;

namespace {
constexpr float kBelowHeaderGuard = 215;
// The panel is drawn a little smaller than its layout and stands 8 units in from the right edge: its
// left edge (640 - 8 - 0.9 x 160 = 488) stays right of every floor's controls, the widest being a
// construction's or level-up's box with its "即完成" button (up to x = 480), so that the tower scrolls
// beneath it without a control or a floor's name ever under it.
constexpr float kPanelScale = 0.9f;
constexpr float kRightMargin = 8;
}  // namespace

AdPanel::Built AdPanel::build(bool withIconAd, const Size& visibleSize, const std::string& iconAdURL,
                              ButtonCallback zoom, ButtonCallback myPage, std::function<void()> iconAdClosed) {
    const char* file = withIconAd ? "Layer_ad.csb" : "Layer_zoom.csb";
    Built built;
    RefPtr<Node> panel = LayoutLoader::createNode(file);
    if (!panel) {
        logf("AdPanel: %s cannot be read; no zoom and statistics buttons", file);
        return built;
    }
    // Both hang from their top edge just below the header's touch guard, which reaches 211 units down
    // the screen (the header and its news strip): above that line no tap reaches the icon ad or the
    // buttons. They stand at the right edge: every floor's name is written at the left of its bar,
    // and a panel on the left lay over the names as the tower scrolled beneath it.
    panel->setAnchorPoint({1, 1});
    panel->setScale(kPanelScale);
    panel->setPosition(visibleSize.width - kRightMargin, visibleSize.height - kBelowHeaderGuard);

    Node* raw = panel.get();
    auto swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [raw](Touch* touch, Event*) {
        if (!raw->isEffectivelyVisible() || !raw->getParent()) return false;
        return raw->getBoundingBox().containsPoint(raw->getParent()->convertTouchToNodeSpace(touch));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, raw);

    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(file)) {
        Timeline* playing = timeline.get();
        raw->runAction(std::move(timeline));
        playing->gotoFrameAndPlay(0, true);
    }

    if (withIconAd) {
        RefPtr<ui::WebView> icon = ui::WebView::create();
        if (icon) {
            icon->setName("iconAdView");
            icon->setAnchorPoint({0, 1});
            icon->setContentSize({154, 154});
            icon->setScrollEnabled(false);
            // The icon ad's page is one tile: whatever it links to (the advertised app's store page)
            // opens outside the game, never inside the tile.
            icon->setOnShouldStartLoading([](ui::WebView*, const std::string& address) {
                logf("AdPanel: icon ad %s opened outside the game", address.c_str());
                DataManager::getInstance()->setOKForeGround(true);
                NativeManager::getInstance()->openURL(address.c_str());
                return false;
            });
            icon->loadURL(iconAdURL);
            icon->setPosition(3, raw->getContentSize().height - 20);
            built.iconAdView = icon.get();
            ui::WebView* shown = icon.get();
            raw->addChild(std::move(icon), 0);
            // The kit's close mark, small, on the icon ad's top-right corner.
            auto close = ui::Button::create("cmn_btn_close_normal.png", "cmn_btn_close_pressed.png", "",
                                            ui::TextureResType::PLIST);
            if (close) {
                close->setName("Button_iconAdClose");
                close->setScale(0.42f);
                close->setPosition(3 + 154 - 6, raw->getContentSize().height - 20 - 6);
                close->addClickEventListener([shown, closed = std::move(iconAdClosed)](Ref*) {
                    log("AdPanel: icon ad closed");
                    shown->setVisible(false);
                    if (closed) closed();
                });
                raw->addChild(std::move(close), 1);
            }
        }
    }
    if (auto* button = raw->findChildByName<ui::Button>("Button_1")) button->addTouchEventListener(zoom);
    if (auto* button = raw->findChildByName<ui::Button>("Button_2")) button->addTouchEventListener(myPage);
    built.panel = std::move(panel);
    return built;
}
