/*
 * Builds a panel screen from a named layout and carries it to a single close. initPanel() sizes
 * the layer first and then stores the name, because loadPanel() reads both. The close button and
 * the back key meet in closeWithAnimation(), whose last step runs closeLayer() to inform the
 * opener and detach the screen.
 */
#include "game/common/PanelScreen.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "game/common/ActionAnimation.h"
#include "game/common/PressButton.h"

using namespace engine;

Node* PanelScreen::initPanel(const char* name) {
    const Size window = Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 0}, window.width, window.height)) return nullptr;
    screenSize = window;
    // The open and close animations scale the screen about its middle; the position still names the
    // bottom-left corner.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);

    layoutName = name;
    RefPtr<Node> layout = loadPanel();
    if (!layout) return nullptr;
    // The raw pointer is taken before the move empties `layout`; from then on the child list keeps
    // the panel alive.
    panel = layout.get();
    addChild(std::move(layout));

    // A missing button layout does not fail the screen, since the back key still closes it.
    if (RefPtr<Node> closeNode = LayoutLoader::createNode("closeButton.csb")) {
        closeNode->setAnchorPoint({0, 0});
        closeNode->setPosition(window.width * 0.5f - closeNode->getContentSize().width * 0.5f, 18);
        if (auto* button = closeNode->getChildByName<ui::Button>("Button_1")) {
            button->setTouchEnabled(true);
            button->addTouchEventListener(
                [this](Ref* sender, ui::Widget::TouchEventType type) { closeCallback(sender, type); });
        }
        addChild(std::move(closeNode));
    }

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(swallow, this);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (isBackKey(key)) closeWithAnimation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return panel;
}

RefPtr<Node> PanelScreen::loadPanel() const {
    RefPtr<Node> layout = LayoutLoader::createNode(layoutName);
    if (!layout) return nullptr;
    layout->setAnchorPoint({0.5f, 0});
    layout->setPosition(getContentSize().width * 0.5f, 102);
    return layout;
}

Node* PanelScreen::reloadPanel() {
    RefPtr<Node> layout = loadPanel();
    if (!layout) return nullptr;
    // The order is read before the old panel goes, since removing it may destroy it. Pointers a
    // subclass kept into the old panel must be looked up again.
    const int z = panel ? panel->getLocalZOrder() : 0;
    if (panel) removeChild(panel);
    panel = layout.get();
    // Beneath whatever the screen opened over its panel (the replay list).
    addChild(std::move(layout), z);
    return panel;
}

void PanelScreen::closeCallback(Ref* sender, ui::Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](ui::Button&) { closeWithAnimation(); },
                       {.owner = this, .reenable = false});
}

void PanelScreen::closeWithAnimation() {
    // The flag is never cleared, so a back key during the animation cannot queue a second
    // closeLayer().
    if (closing) return;
    closing = true;
    runAction(ActionAnimation::closeAnimation([this] { closeLayer(); }));
}

void PanelScreen::closeLayer() {
    // The parent may hold the last reference, so this one keeps the screen alive until the
    // function returns.
    RefPtr<Node> keep(this);
    tellOpenerClosed(false);
    removeFromParent();
}
