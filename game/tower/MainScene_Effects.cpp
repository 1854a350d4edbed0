// The main scene's effects layered on the tower: the background that grows with the tower, and the
// hooks of fever time, the ad panel, the milestone story and the tutorial.
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "game/tower/MyPageLayer.h"
#include "game/tower/ZoomScene.h"

using namespace engine;

namespace {

constexpr const char* kBgLevelUpLayout = "Layer_bglvup.csb";

}  // namespace

int MainScene::getBgLevel(int maxRank) {
    if (maxRank <= 4) return 1;
    if (maxRank <= 14) return 2;
    return 3;
}

Size MainScene::getBgsize(int level) {
    switch (level) {
        case 1:
            return {640, 1280};
        case 2:
            return {640, 1704};
        case 3:
            return {640, 2272};
        default:
            return {0, 0};
    }
}

void MainScene::reloadBgSprite() {
    changeBgSprite(getBgLevel(DataManager::getInstance()->getNowBuildingMaxRank()));
}

void MainScene::changeBgSprite(int level) {
    char file[32];
    std::snprintf(file, sizeof file, "bg_%d.png", level);
    char key[32];
    std::snprintf(key, sizeof key, "changeBg%d", level);
    SettingsStore& store = SettingsStore::getInstance();
    if (level == 1 || store.getBoolForKey(key, false)) {
        replaceBgSprite(file, level);
        return;
    }

    RefPtr<Node> celebration = LayoutLoader::createNode(kBgLevelUpLayout);
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kBgLevelUpLayout);
    if (!celebration || !timeline) {
        // Without its animation the tower still gets its new sky.
        logf("MainScene: %s cannot be played; changing the background at once", kBgLevelUpLayout);
        replaceBgSprite(file, level);
        return;
    }
    celebration->setName("bgLvUp");
    addChild(celebration, 3);
    RefPtr<Node> blocker = Utils::getTransparentLayer();
    blocker->setContentSize(visibleSize);
    blocker->setPosition(0, 0);
    addChild(blocker, 9);
    openIsOtherViewMode(true);
    store.setBoolForKey(key, true);
    store.flush();

    // The swap happens 1.4 s in, under the celebration; should the animation end first, its end swaps.
    auto swapped = std::make_shared<bool>(false);
    const std::string picture = file;
    auto swap = [this, picture, level, swapped] {
        if (*swapped) return;
        *swapped = true;
        replaceBgSprite(picture, level);
        towerTable->setContentOffset(towerTable->getContentOffset() + Vec2{0, 1}, false);
    };
    Node* blockerNode = blocker.get();
    celebration->runAction(timeline);
    timeline->setLastFrameCallFunc([this, blockerNode, swap] {
        swap();
        removeChildByName("bgLvUp");
        removeChild(blockerNode);
        openIsOtherViewMode(false);
    });
    timeline->gotoFrameAndPlay(0, false);
    celebration->runAction(Sequence::create({DelayTime::create(1.4f), CallFunc::create(swap)}));
}

void MainScene::replaceBgSprite(std::string file, int level) {
    if (!background) {
        auto sprite = Sprite::create(file);
        if (!sprite) {
            logf("MainScene: no background picture %s", file.c_str());
            return;
        }
        background = sprite.get();
        addChild(sprite, 0);
    } else {
        replaceImage(background, file.c_str());
    }
    background->setContentSize(getBgsize(level));
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
}

void MainScene::replaceImage(Sprite* sprite, const char* file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return;
    // The whole image becomes the sprite's frame.
    sprite->setSpriteFrame(SpriteFrame::createWithTexture(texture).get());
}

// --- fever time: the overlay, gauge, banner and music arrive with the lobby's fever visitor

void MainScene::feverStart() {
    log("MainScene: fever time is not part of this build yet");
}

void MainScene::feverEnd() {
    log("MainScene: fever time is not part of this build yet");
}

void MainScene::update(float) {}

// --- the ad panel with the zoom and statistics buttons, and the ad wall

void MainScene::showLayerAd() {
    if (DataManager::getInstance()->getTutorialType() != TutorialEnd) return;
    // Builds "Layer_ad.csb" or "Layer_zoom.csb" once the zoom view and statistics page exist.
    log("MainScene: the ad panel is not part of this build yet");
}

void MainScene::zoomCallback(Ref* sender, ui::Widget::TouchEventType type) {
    if (DataManager::getInstance()->getTutorialType() != TutorialEnd) return;
    if (!PressButton::press(sender, type, [this](ui::Button&) {
            RefPtr<ZoomScene> zoom = ZoomScene::create();
            if (!zoom) return;
            openIsOtherViewMode(true);
            ZoomScene* view = zoom.get();
            view->setOpacity(0);
            addChild(std::move(zoom), 5);
            view->fadeInAnimation();
        }))
        return;
    NativeManager::getInstance()->gaiEventTracker("Main", "Zoom", "Open", 1);
}

void MainScene::myPageCallback(Ref* sender, ui::Widget::TouchEventType type) {
    if (DataManager::getInstance()->getTutorialType() != TutorialEnd) return;
    if (!PressButton::press(sender, type, [this](ui::Button&) {
            RefPtr<MyPageLayer> page = MyPageLayer::create();
            if (!page) return;
            openIsOtherViewMode(true);
            openSubScreen(std::move(page));
        }))
        return;
    NativeManager::getInstance()->gaiEventTracker("Main", "MyPage", "Open", 1);
}

void MainScene::showAppWebWall() {
    log("MainScene: the ad wall is not part of this build yet");
}

// --- the milestone story and its share offer

void MainScene::showMiddleStoryLayer() {
    // Opens StoryLayer (and, when it closes, showMiddleAlert) once the story player exists.
    log("MainScene: the milestone story is not part of this build yet");
}

void MainScene::showMiddleAlert() {
    DataManager* dm = DataManager::getInstance();
    dm->setShareLocalType(ShareLocalTypeRank);
    char text[512];
    std::snprintf(text, sizeof text,
                  "%d階完成おめでとう！お友達に自慢していただけたらチケットを%d枚プレゼントします♪\nbyくみ",
                  dm->getNowBuildingMaxRank() + 1, dm->getGiveTicketCountMiddleShare());
    auto alert = AlertLayer::createWithShareAlert(text, "");
    if (!alert) return;
    alert->setName("shareAlert");
    addChild(alert, 10);
    alert->showAlert();
}

// --- the tutorial's steps

void MainScene::showNextTutorial() {
    // Moves the finger and hands over to the tutorial overlay once the tutorial exists.
    log("MainScene: the tutorial steps are not part of this build yet");
}
