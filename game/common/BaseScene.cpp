/*
 * Builds a black layer of reduced height and takes it away again with word to the main scene.
 * init() records the full visible size in screenSize before shrinking the layer, and close() uses
 * that size for its curtain. After a short wait close() sends the events and removes the screen.
 */
#include "game/common/BaseScene.h"

#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"

using namespace engine;

RefPtr<BaseScene> BaseScene::createBaseScene() {
    return engine::create<BaseScene>();
}

bool BaseScene::init() {
    Size visible = Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 255}, visible.width, visible.height)) return false;
    screenSize = visible;
    // Leaves the banner strip and the header uncovered: 100 + 50 below, 50 + 100 above.
    setContentSize({visible.width, visible.height - 300});
    setPosition(0, 200);
    return true;
}

void BaseScene::close(bool reload) {
    auto curtain = LayerColor::create({0, 0, 0, 255}, screenSize.width, screenSize.height);
    curtain->setOpacity(0);
    // A raw pointer is enough: the curtain that runs the action is a child of this screen.
    Node* self = this;
    // The fade goes to the opacity it already has: a 0.2 s pause before the screen leaves.
    curtain->runAction(Sequence::create({FadeTo::create(0.2f, 0), CallFunc::create([self, reload] {
                                             // removeFromParent() may drop the last reference to
                                             // the screen, so this one holds it until the callback
                                             // is over.
                                             RefPtr<Node> keep(self);
                                             NativeManager::getInstance()->gaiScreenTracker("MainScene");
                                             // With `reload` set both events go out, the reload
                                             // first; otherwise only the second is sent.
                                             if (reload) callTopLayerReloadData();
                                             callTopLayerNotReloadData();
                                             self->removeFromParent();
                                         })}));
    addChild(curtain);
}

void BaseScene::callTopLayerReloadData() {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(GameEvents::TopReloadData);
}

void BaseScene::callTopLayerNotReloadData() {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(GameEvents::NotReload);
}
