#include "game/common/BaseScene.h"

#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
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
    BaseScene* self = this;
    // The fade goes to the opacity it already has: a 0.2 s pause before the screen leaves.
    curtain->runAction(Sequence::create({FadeTo::create(0.2f, 0), CallFunc::create([self, reload] {
                                             RefPtr<Node> keep(self);
                                             NativeManager::getInstance()->gaiScreenTracker("MainScene");
                                             self->tellOpenerClosed(reload);
                                             self->removeFromParent();
                                         })}));
    addChild(curtain);
}

void BaseScene::tellOpenerClosed(bool towerChanged) {
    // Taken first: the handler may remove this screen, and a second close must not answer again.
    ClosedHandler handler = std::exchange(closedHandler, nullptr);
    if (handler) handler(towerChanged);
}
