// The main scene's effects layered on the tower: the background that grows with the tower, and the
// hooks of fever time, the ad panel, the milestone story and the tutorial.
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/WebView.h"
#include "game/common/AudioManager.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/HouseAdPages.h"
#include "game/services/AppConfig.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"
#include "game/shops/StockingListLayer.h"
#include "game/state/DataManager.h"
#include "game/story/StoryLayer.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/text/Texts.h"
#include "game/tower/AdPanel.h"
#include "game/tower/AdWallView.h"
#include "game/tower/FeverLayer.h"
#include "game/tower/MainScene.h"
#include "game/tower/MyPageLayer.h"
#include "game/tower/ZoomScene.h"

using namespace engine;

namespace {

constexpr const char* kBgLevelUpLayout = "Layer_bglvup.csb";
constexpr const char* kFeverBanner = "feverAnimationLayer";
constexpr const char* kAdPanel = "adPanel";
constexpr const char* kAdWall = "adWallView";

DataManager* dm() {
    return DataManager::getInstance();
}

}  // namespace

// Ranks up to 4 give level 1, 5 to 14 level 2, and 15 or more level 3. The rank is one less than
// the floor number players read (showMiddleAlert adds one), so level 2 begins at rank 5, shown as
// floor 6.
int MainScene::getBgLevel(int maxRank) {
    if (maxRank <= 4) return 1;
    if (maxRank <= 14) return 2;
    return 3;
}

// The width stays 640 while the height grows with the level. A level outside 1 to 3 gives an empty
// size, which would make the background invisible; getBgLevel returns only 1 to 3.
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

// Goes through changeBgSprite, so a plain reload can also start the celebration if the tower's
// current level has not been seen yet.
void MainScene::reloadBgSprite() {
    changeBgSprite(getBgLevel(DataManager::getInstance()->getNowBuildingMaxRank()));
}

void MainScene::changeBgSprite(int level) {
    char file[32];
    // Level 2 gives "bg_2.png"; the buffer has room for the digits of whatever int is passed.
    std::snprintf(file, sizeof file, "bg_%d.png", level);
    // Level 1 is the starting picture and has nothing to celebrate; a level already marked as seen
    // is swapped in without the animation too.
    if (level == 1 || dm()->playerSettings().backgroundSeen(level)) {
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
    // The last-frame callback finds the celebration by this name to remove it, so both places must
    // use the same one.
    celebration->setName("bgLvUp");
    addChild(celebration, 3);
    // Lies at 9, above the celebration at 3, and leaves together with it in the last-frame
    // callback.
    RefPtr<Node> blocker = Utils::getTransparentLayer();
    blocker->setContentSize(visibleSize);
    blocker->setPosition(0, 0);
    addChild(blocker, 9);
    openIsOtherViewMode(true);
    // Celebrated once: a celebration that could not be saved plays again at the next launch.
    dm()->playerSettings().markBackgroundSeen(level);

    // The swap happens 1.4 s in, under the celebration; should the animation end first, its end swaps.
    auto swapped = std::make_shared<bool>(false);
    // The callbacks run after this function has returned, so they carry their own copy of the
    // name.
    const std::string picture = file;
    // Two callbacks hold copies of this lambda, so the flag is shared through a pointer; a plain
    // bool captured by value would be separate in each copy and the swap would run twice.
    auto swap = [this, picture, level, swapped] {
        if (*swapped) return;
        *swapped = true;
        replaceBgSprite(picture, level);
        towerTable->setContentOffset(towerTable->getContentOffset() + Vec2{0, 1}, false);
    };
    Node* blockerNode = blocker.get();
    celebration->runAction(timeline);
    // With a last frame at 2 s, the delayed call has swapped at 1.4 s and swap() does nothing
    // here; with a last frame at 1 s, the swap happens here. The closing
    // openIsOtherViewMode(false) pairs with the call made at the start, so the two must stay
    // balanced.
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
    // Only the first successful call creates the sprite; later ones change its image, so the
    // background pointer and its place at the back stay the same. If the first picture is missing,
    // background stays null and the next call tries again.
    if (!background) {
        auto sprite = Sprite::create(file);
        if (!sprite) {
            logf("MainScene: no background picture %s", file.c_str());
            return;
        }
        // A plain pointer, not an owner: the scene's child list keeps the sprite alive.
        background = sprite.get();
        addChild(sprite, 0);
    } else {
        replaceImage(background, file.c_str());
    }
    // Set on every call, for a new sprite and a changed image alike, because the height depends on
    // the level.
    background->setContentSize(getBgsize(level));
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
}

void MainScene::replaceImage(Sprite* sprite, const char* file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    // A picture that cannot be loaded leaves the sprite with the image it had.
    if (!texture) return;
    // The whole image becomes the sprite's frame.
    sprite->setSpriteFrame(SpriteFrame::createWithTexture(texture).get());
}

// --- fever time: the veil with its gauge and stars, the banner, the fever music

void MainScene::feverStart() {
    // The id is kept because feverEnd needs it to end this sound; feverEnd then resets it to 0.
    feverSeId = FeverLayer::startSound(feverSeId);

    // The tower is locked at the lobby for the whole fever: touches stay off until feverEnd turns
    // them on again, while the table scrolls down to offset 0.
    towerTable->setTouchEnabled(false);
    towerTable->setContentOffsetInDuration({0, 0}, 0.2f);

    // A banner from an earlier fever may still be in its 0.4 s fade out. It goes first, so that
    // the lookup by name in feverEnd cannot meet the old one.
    removeChildByName(kFeverBanner);
    if (RefPtr<Node> banner = FeverLayer::createBanner()) {
        banner->setPosition(getContentSize().width / 2, getContentSize().height / 2 + 50);
        // Taken before the move, which leaves banner empty; the fade needs the node afterwards.
        Node* shown = banner.get();
        addChild(std::move(banner), 1);
        shown->runAction(FadeIn::create(0.4f));
    }
    // feverLayer is declared as a LayerColor, so the fades need the cast. A null layer casts to
    // null and is simply skipped.
    if (auto* veil = dynamic_cast<FeverLayer*>(feverLayer)) veil->fadeIn();
    NativeManager::getInstance()->gaiEventTracker("Lobby", "Fever", "Start", 1);
    // From here update runs each frame, until feverEnd or update itself unschedules it.
    scheduleUpdate();
}

void MainScene::feverEnd() {
    // The sound's end is told whether the milestone story is playing, since that story's close
    // callback starts the main music itself.
    FeverLayer::endSound(feverSeId, middleStoryPlaying);
    feverSeId = 0;
    towerTable->setTouchEnabled(true);

    auto* veil = dynamic_cast<FeverLayer*>(feverLayer);
    if (Node* banner = getChildByName(kFeverBanner)) {
        // The veil is hidden only after the banner's 0.4 s fade; hiding it at once would cut off
        // its own fade out, started just below.
        banner->runAction(Sequence::create({FadeOut::create(0.4f), CallFunc::create([this] {
                                                removeChildByName(kFeverBanner);
                                                if (feverLayer) feverLayer->setVisible(false);
                                            })}));
        if (veil) veil->fadeOut();
    }
    unscheduleUpdate();
    if (feverGauge) feverGauge->setPercentage(0);

    // The fever's end ended the fever lesson (the state moved it on with the fever).
    if (dm()->tutorial().stage() == TutorialFeverEnded) tutorialReStart();
    NativeManager::getInstance()->gaiEventTracker("Lobby", "Fever", "End", 1);
}

void MainScene::update(float) {
    auto* veil = dynamic_cast<FeverLayer*>(feverLayer);
    const float total = static_cast<float>(dm()->getNowLobbyBalance().feverTime);
    const float counted = static_cast<float>(dm()->getFeverTimeNowCount());
    // Stops itself when there is no veil to draw on or when showRemaining answers false, without
    // waiting for feverEnd.
    if (!veil || !veil->showRemaining(counted, total)) unscheduleUpdate();
}

// --- the ad panel with the zoom and statistics buttons, and the ad wall

namespace {

// The panel with the icon ad or without it. The icon ad's close mark puts the panel without it in its
// place on the next frame (the mark's own touch is still being handled when it asks).
void addAdPanel(MainScene& scene, engine::ui::WebView*& iconAdView, bool withIconAd,
                const Size& visibleSize) {
    AdPanel::Built built = AdPanel::build(
        withIconAd, visibleSize, HouseAdPages::inLanguage(AppConfig::getIconAdURL()),
        [&scene](Ref* sender, ui::Widget::TouchEventType type) { scene.zoomCallback(sender, type); },
        [&scene](Ref* sender, ui::Widget::TouchEventType type) { scene.myPageCallback(sender, type); },
        [&scene, &iconAdView, visibleSize] {
            // Cleared at once, although the panel stays until the next frame: a change of language
            // in between then finds no view to load a page into.
            iconAdView = nullptr;
            // The references point to the scene and to its own member, so they hold as long as the
            // scene does. The rebuild passes false, which gives the panel without the icon ad.
            scene.scheduleOnce(
                [&scene, &iconAdView, visibleSize](float) {
                    scene.removeChildByName(kAdPanel);
                    addAdPanel(scene, iconAdView, false, visibleSize);
                },
                0.0f, "adPanel.iconAdClosed");
        });
    if (!built.panel) return;
    built.panel->setName(kAdPanel);
    iconAdView = built.iconAdView;
    scene.addChild(std::move(built.panel), 2);
}

}  // namespace

// Does nothing before the tutorial is finished or while a panel is already there, so repeated
// calls do not stack panels.
void MainScene::showLayerAd() {
    if (!dm()->tutorial().isFinished()) return;
    if (getChildByName(kAdPanel)) return;
    addAdPanel(*this, iconAdView, AdManager::getInstance()->getIsAdVisible(), visibleSize);
    // Captures the scene rather than the view, so each change of language reads the current
    // iconAdView; once the ad has been closed it is null and no page is loaded.
    iconAdLanguage = TowerText::LanguageWatch([this] {
        if (iconAdView) iconAdView->loadURL(HouseAdPages::inLanguage(AppConfig::getIconAdURL()));
    });
}

void MainScene::zoomCallback(Ref* sender, ui::Widget::TouchEventType type) {
    if (!DataManager::getInstance()->tutorial().isFinished()) return;
    // The lambda opens the screen; the event below is tracked only when press answers true, so
    // other touch phases leave through the return.
    if (!PressButton::press(sender, type, [this](ui::Button&) {
            RefPtr<ZoomScene> zoom = ZoomScene::create();
            // Checked before openIsOtherViewMode(true): with no screen to close, nothing would
            // switch that mode off again.
            if (!zoom) return;
            openIsOtherViewMode(true);
            ZoomScene* view = zoom.get();
            // The handler is in place before the screen is shown, so its closing always reaches
            // the tower. Opacity 0 gives the fade in its starting point.
            view->setClosedHandler(subScreenClosedHandler());
            view->setOpacity(0);
            addChild(std::move(zoom), 5);
            view->fadeInAnimation();
        }))
        return;
    NativeManager::getInstance()->gaiEventTracker("Main", "Zoom", "Open", 1);
}

void MainScene::myPageCallback(Ref* sender, ui::Widget::TouchEventType type) {
    if (!DataManager::getInstance()->tutorial().isFinished()) return;
    if (!PressButton::press(sender, type, [this](ui::Button&) {
            RefPtr<MyPageLayer> page = MyPageLayer::create();
            if (!page) return;
            // As with the zoom, the mode changes only once the page exists; placing the page is
            // left to openSubScreen.
            openIsOtherViewMode(true);
            openSubScreen(std::move(page));
        }))
        return;
    NativeManager::getInstance()->gaiEventTracker("Main", "MyPage", "Open", 1);
}

void MainScene::showAppWebWall() {
    const std::string url =
        HouseAdPages::inLanguage(
            AdWallView::wallURL(AppConfig::getAdWallServerURL(), AppConfig::getAppProWallAndroidID()));
    RefPtr<AdWallView> wall = AdWallView::create(url);
    if (!wall) return;
    wall->setName(kAdWall);
    wall->setContentSize(visibleSize);
    wall->setAnchorPoint({0.5f, 0.5f});
    wall->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // At 100 the wall covers the alerts at 10 and the sub-screens at 5.
    addChild(std::move(wall), 100);
}

// --- the milestone story and its share offer

void MainScene::showMiddleStoryLayer() {
    auto story = StoryLayer::create(false, DataManager::getInstance()->getEndStoryIndex());
    if (!story) {
        log("MainScene: the milestone story cannot be shown");
        return;
    }
    // Set only once the story exists; set earlier, a failed creation would leave it true with no
    // close callback to clear it.
    middleStoryPlaying = true;
    openIsOtherViewMode(true);
    story->setPosition(0, 0);
    story->setCloseButtonCallBack([this] {
        openIsOtherViewMode(false);
        showMiddleAlert();
        middleStoryPlaying = false;
        AudioManager::getInstance()->playBgm(AudioManager::Main, true);
    });
    addChild(story, 5);
}

void MainScene::showMiddleAlert() {
    DataManager* dm = DataManager::getInstance();
    dm->setShareLocalType(ShareLocalTypeRank);
    // The rank counts from zero, so rank 9 is announced as floor 10.
    const std::string text = Texts::format(
        "tower.alert.floor_milestone", {{"floor", std::to_string(dm->getNowBuildingMaxRank() + 1)},
                                        {"tickets", std::to_string(dm->getGiveTicketCountMiddleShare())}});
    auto alert = AlertLayer::createWithShareAlert(text, "");
    if (!alert) return;
    alert->setName("shareAlert");
    addChild(alert, 10);
    alert->showAlert();
}

// --- the tutorial's steps

void MainScene::showNextTutorial() {
    // Works in two passes over the tutorial's state: the first switch shows where to tap or
    // scrolls to the lobby, the second does the work tied to a stage. Both read the state afresh,
    // so the method can be called again after a restart.
    DataManager* dm = DataManager::getInstance();
    auto pointAt = [this](float x, float y) {
        if (!fingerIcon) return;
        fingerIcon->setPosition(x, y);
        fingerIcon->setVisible(true);
    };
    // A lesson resumed after a restart finds the stocking list closed: its finger then points at the
    // floor that opens it (or puts the delivery on sale).
    StockingListLayer* list = nullptr;
    for (const auto& child : getChildren())
        if (auto* l = dynamic_cast<StockingListLayer*>(child.get())) list = l;
    // Lessons before TutorialFirstSale use the second floor, later ones the third. On a view 640
    // wide the finger stands at (345, 430) or (345, 680).
    const int lessonFloor = dm->tutorial().stage() >= TutorialFirstSale ? 3 : 2;
    auto pointAtTheLessonFloor = [&] { pointAt(visibleSize.width / 2 + 25, lessonFloor == 2 ? 430 : 680); };
    // The stage is tested first, so tickets are asked for only during the first order. A failed
    // save shows the alert, and the finger is still placed below.
    if (dm->tutorial().stage() == TutorialFirstOrder && dm->rewards().giveLessonTickets().isNotSaved())
        showAlert(kNotSavedText);
    switch (dm->tutorial().pointsAt()) {
        case Tutorial::Target::SecondFloor:
        case Tutorial::Target::ThirdFloor:
            pointAtTheLessonFloor();
            break;
        case Tutorial::Target::DeliverySkip:
        case Tutorial::Target::StockOnSale:
            if (list)
                list->showLessonFinger();
            else
                pointAtTheLessonFloor();
            break;
        case Tutorial::Target::ConstructionSkip:
            pointAt(visibleSize.width / 2 + 100, 700);  // the second shop's skip button
            break;
        case Tutorial::Target::LobbyVisitor:
        case Tutorial::Target::FeverVisitor:
            // These visitors are met in the lobby, so the table scrolls down to it unless it is
            // already there; no finger is placed.
            if (towerTable->getContentOffset().y != 0) towerTable->setContentOffsetInDuration({0, 0}, 1.0f);
            break;
        case Tutorial::Target::Nothing:
            break;
    }
    switch (dm->tutorial().stage()) {
        case TutorialFeverEnded:
            // The gift comes before the overlay moves on: if it could not be saved, the overlay
            // stays where it is, and a later call in this stage tries again.
            if (dm->rewards().giveGraduationGift().isNotSaved()) {
                showAlert(kNotSavedText);
                break;
            }
            if (tutorialLayer) tutorialLayer->reStart();
            break;
        case TutorialEnd:
            // The hand-off happens once, when the overlay has played its last line and left.
            if (!tutorialLayer || !tutorialLayer->isFinished()) break;
            // Clearing the pointer is what makes the hand-off single: later calls leave at the
            // check above.
            tutorialLayer = nullptr;
            NativeManager::getInstance()->loginGameCenter();
            showLoginBonusLayer();
            showBanner(0);
            showLayerAd();
            break;
        default:
            break;
    }
}
