/*
 * Walks one visitor along the lobby street and plays its exit when it is caught. moveAnimation()
 * starts a chain of walkLeg() calls that turns the visitor at each end; shopInAnimation() breaks
 * the chain and either starts fever or collects the reward and sends the visitor through a door,
 * and both exits end by removing the node. The figure is a child layout made for one facing, so
 * buildFigure() replaces walkNode, excNode and fingerNode at every turn, and pointers to them must
 * be read again after setLeftChara().
 */
#include "game/tower/LobbyCharactorLayer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/common/Utils.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "game/tower/TowerText.h"

using namespace engine;

namespace {

// Indexed by the visitor type, as is kWalkFootY, so a new type needs an entry at the same place in
// both tables. The %s takes "left" or "right".
constexpr const char* kWalkFiles[] = {
    "00_1_girl_1_%s_walk.csb", "00_1_man_1_%s_walk.csb", "00_1_man_3_%s_walk.csb", "00_1_man_4_%s_walk.csb",
    "00_1_man_6_%s_walk.csb",  "00_1_man_7_%s_walk.csb", "00_1_man_5_%s_walk.csb",
};
constexpr float kWalkFootY[] = {20, 20, 13, 35, 20, 32, 60};
constexpr const char* kExclamation = "exc.csb";
constexpr const char* kCoinUp = "Lantern_common_asetts/Node_coinup.csb";
// Above every z-order by y on the street (the lobby is far less than this tall).
constexpr int kCaughtZOrder = 100000;
constexpr int kCoinFrames = 21;
// The patrol turns beyond both edges of the street, so a visitor always leaves the view before it turns.
constexpr float kPatrolLeftX = -200;
constexpr float kPatrolRightX = 800;

DataManager* dm() {
    return DataManager::getInstance();
}

Size charaSize(CHARA_TYPE type) {
    if (type == CharaMan4) return {100, 110};
    if (type == CharaFever) return {130, 220};
    return {80, 110};
}

std::string walkFile(CHARA_TYPE type, bool left) {
    char name[64];
    std::snprintf(name, sizeof name, kWalkFiles[type], left ? "left" : "right");
    return name;
}

// A layout with its own timeline playing in a loop from frame 0.
RefPtr<Node> loopingLayout(const std::string& file, Timeline** timelineOut = nullptr) {
    RefPtr<Node> node = LayoutLoader::createNode(file);
    if (!node) return nullptr;
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(file)) {
        // Taken before the move below empties the RefPtr. timelineOut is written only when a
        // timeline exists, so callers must set their pointer to null beforehand.
        Timeline* raw = timeline.get();
        node->runAction(std::move(timeline));
        raw->gotoFrameAndPlay(0, true);
        if (timelineOut) *timelineOut = raw;
    }
    return node;
}

}  // namespace

RefPtr<LobbyCharactorLayer> LobbyCharactorLayer::createLobbyCharactorLayer(CHARA_TYPE type) {
    RefPtr<LobbyCharactorLayer> chara(new LobbyCharactorLayer());
    if (!chara->init(type)) return nullptr;
    return chara;
}

// Fails for a type outside the range, before it can index the tables, and also when the walking
// layout cannot be loaded, so no visitor without a figure is handed out.
bool LobbyCharactorLayer::init(CHARA_TYPE type) {
    if (!Node::init()) return false;
    if (type < CharaGirl1 || type > CharaFever) return false;
    chara_type = type;
    setContentSize(charaSize(type));
    // Lets the fade on this node at the shop door reach the figure and the pop-ups.
    setCascadeOpacityEnabled(true);
    is_left_chara = true;
    buildFigure();
    return walkNode != nullptr;
}

// Does nothing when the facing is unchanged, which keeps the walk cycle from restarting at frame
// 0.
void LobbyCharactorLayer::setLeftChara(bool left) {
    if (left == is_left_chara) return;
    is_left_chara = left;
    buildFigure();
}

void LobbyCharactorLayer::buildFigure() {
    // Only the figure, the exclamation mark and the hint are rebuilt: a coin pop-up or shower that is
    // still playing stays on the visitor when it turns.
    for (Node* own : {walkNode, excNode, fingerNode})
        if (own) removeChild(own);
    // The removed children may be gone by now, and the timeline went with the old figure. If the
    // new layout fails to load these stay null, so users of walkNode and excNode test them first.
    walkNode = excNode = fingerNode = nullptr;
    walkTimeline = nullptr;

    RefPtr<Node> walk = loopingLayout(walkFile(chara_type, is_left_chara), &walkTimeline);
    if (!walk) {
        logf("LobbyCharactorLayer: no walking figure for visitor type %d", int(chara_type));
        return;
    }
    walkNode = walk.get();
    walk->setCascadeOpacityEnabled(true);
    addChild(std::move(walk));
    // Must come before the exclamation mark, which is placed relative to the figure: 40 + 30 gives
    // x = 70.
    fitCharaPosition();

    if (RefPtr<Node> exc = loopingLayout(kExclamation)) {
        exc->setAnchorPoint({0, 0});
        exc->setPosition(walkNode->getPositionX() + 30, 80);
        // Present but clear until walkIntoShop() flashes it.
        exc->setOpacity(0);
        excNode = exc.get();
        addChild(std::move(exc), 1);
    }
    addFinger();
}

void LobbyCharactorLayer::fitCharaPosition() {
    if (walkNode) walkNode->setPosition(40, kWalkFootY[chara_type]);
}

// Can be called again at any time, since it first removes the old hint. The fever target marks
// only the fever visitor, while the lobby target marks visitors of every type; with another target
// no hint is shown.
void LobbyCharactorLayer::addFinger() {
    if (fingerNode) removeChild(fingerNode);
    fingerNode = nullptr;
    const Tutorial::Target target = dm()->tutorial().pointsAt();
    Vec2 at;
    if (target == Tutorial::Target::FeverVisitor && chara_type == CharaFever) {
        at = {50, 220};
    } else if (target == Tutorial::Target::LobbyVisitor) {
        at = {50, 120};
    } else {
        return;
    }
    RefPtr<Node> finger = Utils::getFingerIconNode();
    if (!finger) return;
    finger->setRotation(180);
    finger->setScale(0.6f);
    finger->setPosition(at);
    fingerNode = finger.get();
    addChild(std::move(finger), 3);
}

// Needs the position and the parent to be set first. A visitor right of x = 0 begins by walking
// left, others by walking right. The z-order falls as y rises, so those lower on the street are
// drawn in front: y = 100 gives 267, y = 150 gives 217.
void LobbyCharactorLayer::moveAnimation() {
    const bool leftFirst = getPositionX() > 0;
    setLeftChara(leftFirst);
    walkLeg(leftFirst);
    if (Node* lobby = getParent()) lobby->reorderChild(this, 367 - static_cast<int>(getPositionY()));
    is_move = true;
}

void LobbyCharactorLayer::walkLeg(bool towardLeft) {
    // Every leg draws its own pace, so a crowd drifts apart instead of walking in step.
    const float seconds = 4.5f + 2.5f * static_cast<float>(engine::random().nextDouble());
    const Vec2 end{towardLeft ? kPatrolLeftX : kPatrolRightX, getPositionY()};
    // Each leg queues the next one when it ends, so the patrol goes on until the actions are
    // stopped.
    runAction(Sequence::create({MoveTo::create(seconds, end), CallFunc::create([this, towardLeft] {
                                    setLeftChara(!towardLeft);
                                    walkLeg(!towardLeft);
                                })}));
}

void LobbyCharactorLayer::shopInAnimation() {
    // Ends the patrol; otherwise its move would fight the exit walk and its callback would turn
    // the visitor round again.
    stopAllActions();
    if (chara_type == CharaFever) {
        walkOffForFever();
    } else {
        walkIntoShop();
    }
}

void LobbyCharactorLayer::walkOffForFever() {
    const bool offLeft = getPositionX() > 0;
    setLeftChara(offLeft);
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
    runAction(
        Sequence::create({MoveTo::create(1.0f, {offLeft ? -100.0f : visibleWidth + 100, getPositionY()}),
                          RemoveSelf::create()}));
    // Holds a reference until this method returns, because starting fever may lead to this
    // visitor's removal while the lines below still use its members.
    RefPtr<LobbyCharactorLayer> keep(this);
    dm()->fever().start();
    NativeManager::getInstance()->gaiEventTracker("lobby", "fever", "start", 0);
    if (dm()->tutorial().isFeverLesson()) {
        removeChildByName("finger");
        // Cleared together with the removal so that a later rebuild does not use a stale pointer.
        fingerNode = nullptr;
    }
}

void LobbyCharactorLayer::walkIntoShop() {
    NativeManager::getInstance()->gaiEventTracker("lobby", "chara", "tap", 1);
    const float x = getPositionX();
    const float y = getPositionY();
    // The street is split at x = 280. A visitor at 200 turns left to the door at 110 and takes 90
    // * 0.009 = 0.81 seconds; one at 300 turns right to the door at 450 and takes 1.35 seconds.
    const bool leftDoor = x <= 280;
    const float entrance = leftDoor ? 110 : 450;
    const Vec2 drift = leftDoor ? Vec2{10, 10} : Vec2{-70, 20};
    // Turning may rebuild the exclamation mark, so it has to happen before the flash; a fade
    // started on the old mark would be lost with it.
    setLeftChara(entrance < x);
    if (excNode) {
        excNode->setOpacity(255);
        excNode->runAction(FadeOut::create(0.5f));
    }

    // Paid and counted the moment the visitor heads for the door, so a reload of the tower cannot lose
    // it; what the visitor brought is only shown from here on.
    Rewards::Catch paid;
    const VerbResult caught = dm()->rewards().catchVisitor(&paid);
    // When the catch could not be saved the player sees an alert and no reward, but the visitor
    // still walks inside and is removed.
    if (caught.isNotSaved()) {
        Utils::showMainSceneAlert(kNotSavedText);
    } else if (paid.ticket) {
        showTicket();
    } else {
        showCoin();
    }

    runAction(Sequence::create({
        MoveTo::create(std::fabs(x - entrance) * 0.009f, {entrance, y}),
        MoveTo::create(1.5f, {entrance, 200}),
        CallFunc::create([this, leftDoor] {
            // At the door the visitor faces the way it will drift: right at the left door, left at
            // the right one. The turn makes a new walkNode, so the fade has to be started after
            // it.
            setLeftChara(!leftDoor);
            if (walkNode) walkNode->runAction(FadeOut::create(2.0f));
        }),
        Spawn::create({FadeOut::create(2.0f), ScaleTo::create(2.0f, 0.3f), MoveBy::create(2.0f, drift)}),
        CallFunc::create([this] {
            is_move = false;
            // The tutorial's catching lesson ends with the first visitor inside.
            if (dm()->tutorial().isCatchingLesson()) {
                Utils::undertutorialReady();
                // The tutorial restarts only when the step change is reported as done.
                if (dm()->tutorial().moveOn(TutorialSecondSale, TutorialVisitorCaught).isDone())
                    Utils::underTutorialRestart();
            }
        }),
        RemoveSelf::create(),
    }));
}

void LobbyCharactorLayer::showCoin() {
    startCoinUpAnimation(false);
    coinParaParaAnimation();
    AudioManager::getInstance()->playSe(AudioManager::CharaTap);
}

// A ticket gets the pop-up and its own sound, without the coin shower.
void LobbyCharactorLayer::showTicket() {
    startCoinUpAnimation(true);
    AudioManager::getInstance()->playSe(AudioManager::TicketGet);
}

// Only displays the reward; catchVisitor() has already been called by then. The caption is worked
// out from the current lobby balance row rather than from the Catch that call filled in.
void LobbyCharactorLayer::startCoinUpAnimation(bool ticket) {
    RefPtr<Node> popup = LayoutLoader::createNode(kCoinUp);
    if (!popup) return;
    popup->setName("coinup");
    popup->setAnchorPoint({0.5f, 1.0f});
    popup->setPosition(getContentSize().width / 2, getContentSize().height - 30);
    if (auto* text = popup->findChildByName<ui::Text>("Text_time")) {
        const LobbyBalance row = dm()->getNowLobbyBalance();
        std::string caption;
        if (ticket) {
            caption = Texts::format(
                Texts::countedKey("tower.lobby.catch_tickets", row.ticketCountMax),
                {{"tickets", std::to_string(row.ticketCountMax)}});
            text->setTextColor({255, 255, 0, 255});
        } else {
            // During fever the shown amount is doubled: a row worth 50 reads as 100.
            const double amount = dm()->getIsFeaverMode() ? row.makeMoney * 2 : row.makeMoney;
            caption = Texts::format("tower.lobby.catch_coins", {{"coins", Utils::formatAmount(amount)}});
            text->setTextColor({255, 255, 255, 255});
        }
        text->setString(caption);
    }
    // Kept because the move below empties popup; from then on the visitor owns the node.
    Node* shown = popup.get();
    addChild(std::move(popup), 1);
    // The reward reads above the crowd: a caught visitor is drawn in front of every walking one.
    if (Node* street = getParent()) street->reorderChild(this, kCaughtZOrder);
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kCoinUp);
    if (!timeline || timeline->getDuration() <= 0) {
        // Without a playable timeline no last frame would ever remove the pop-up, so it is taken
        // away after one second.
        shown->runAction(Sequence::create({DelayTime::create(1.0f), RemoveSelf::create()}));
        return;
    }
    Timeline* raw = timeline.get();
    shown->runAction(std::move(timeline));
    // Set before playback starts, and played once without looping, so the pop-up removes itself at
    // the end.
    raw->setLastFrameCallFunc([shown] { shown->removeFromParent(); });
    raw->gotoFrameAndPlay(0, false);
}

// Plays 21 pictures over two seconds, about 0.095 seconds each. The wait of 1.8 and the fade of
// 0.2 add up to the same two seconds, so the shower disappears as its last picture shows. If the
// first picture cannot be loaded there is no shower.
void LobbyCharactorLayer::coinParaParaAnimation() {
    RefPtr<Sprite> coins = Sprite::create("money_small/money_s_01.png");
    if (!coins) return;
    coins->setName("coinShower");
    coins->setContentSize({159, 162});
    coins->setAnchorPoint({0.5f, 0.5f});
    coins->setPosition(getContentSize().width / 2, 40);
    std::vector<RefPtr<Ref>> frames;
    for (int i = 1; i <= kCoinFrames; ++i) {
        char file[48];
        std::snprintf(file, sizeof file, "money_small/money_s_%02d.png", i);
        // A picture that fails to load is skipped, which shortens the animation by one frame.
        if (Texture* texture = TextureCache::getInstance().addImage(file))
            frames.push_back(SpriteFrame::createWithTexture(RefPtr<Texture>(texture)));
    }
    RefPtr<Animation> animation = Animation::create(std::move(frames), 2.0f / kCoinFrames);
    coins->runAction(Animate::create(animation));
    coins->runAction(
        Sequence::create({DelayTime::create(1.8f), FadeOut::create(0.2f), RemoveSelf::create()}));
    // One level above the pop-up, so the coins fall in front of the caption.
    addChild(std::move(coins), 2);
}
