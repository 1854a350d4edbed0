/*
 * Runs the street in front of the tower: it sends visitors in from both ends, catches them under a
 * finger and switches the lights for fever. init builds the nodes and schedules update, which on
 * each frame compares the crowd with the current balance row and calls showCharactor when there is
 * room. charas lists the visitors that can still be caught; its pointers are borrowed, since the
 * layer owns the visitors as children. A touch passes touchStartsHere and then touchPointCheck,
 * which takes one visitor off that list and starts its animation and the catcher's.
 */
#include "game/tower/LobbyLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "game/state/DataManager.h"
#include "game/tower/LobbyCharactorLayer.h"

using namespace engine;

namespace {

constexpr const char* kStorey = "Layer_1F.csb";
constexpr const char* kCatcher = "00_1_catch.csb";
constexpr const char* kSpotlight = "Layer_spotlight.csb";
constexpr const char* kSweepName = "spotLightAnimationNode";
constexpr int kCatcherIdleTag = 0x10bb;
constexpr int kSweepTag = 0x5907;
constexpr int kSweepFirst = 10, kSweepLast = 250, kFadeFirst = 255, kFadeLast = 315;

DataManager* dm() {
    return DataManager::getInstance();
}

int zForY(float y) {
    // A lower y is nearer to the viewer and gets a higher z: y 2 gives 365 and y 106 gives 261, so
    // near visitors cover far ones.
    return static_cast<int>(LobbyLayer::kHeight - y);
}

}  // namespace

RefPtr<LobbyLayer> LobbyLayer::createLobbyLayer() {
    RefPtr<LobbyLayer> lobby(new LobbyLayer());
    if (!lobby->init()) return nullptr;
    return lobby;
}

bool LobbyLayer::init() {
    const float width = Director::getInstance()->getVisibleSize().width;
    if (!LayerColor::init({0, 0, 0, 0}, width, kHeight)) return false;

    RefPtr<Node> storey = LayoutLoader::createNode(kStorey);
    if (!storey) return false;
    storey->setAnchorPoint({0, 0});
    storey->setPosition(0, 148);
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kStorey)) {
        Timeline* raw = timeline.get();
        storey->runAction(std::move(timeline));
        raw->gotoFrameAndPlay(0, true);
    }
    addChild(std::move(storey));

    if (RefPtr<Node> spot = LayoutLoader::createNode(kSpotlight)) {
        spot->setAnchorPoint({0, 0});
        spotLightNode = spot.get();
        addChild(std::move(spot));
    }

    RefPtr<Node> catcher = LayoutLoader::createNode(kCatcher);
    // The catcher is required, unlike the spotlights: touchPointCheck uses catchNode without a
    // null check.
    if (!catcher) return false;
    catcher->setContentSize({70, 90});
    catcher->setAnchorPoint({0, 0});
    catcher->setPosition(width - 100, 170);
    catchNode = catcher.get();
    addChild(std::move(catcher), 0);
    catchAnimationStart();

    // Starting above zero brings the first visitor sooner: with a maxCharaCount of 5 and a time of
    // 60, the count has 55 steps to go instead of 60.
    spawnCount = dm()->getNowLobbyBalance().maxCharaCount;
    fingerStage = dm()->tutorial().stage();

    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch, and its later moves and end then come here. Nothing is
    // caught yet, so a plain tap catches when the finger lifts.
    touches->onTouchBegan = [this](Touch* touch, Event*) { return touchStartsHere(touch->getLocation()); };
    // Moves catch too: one swipe across the street gathers every visitor it crosses.
    touches->onTouchMoved = [this](Touch* touch, Event*) { touchPointCheck(convertTouchToNodeSpace(touch)); };
    touches->onTouchEnded = [this](Touch* touch, Event*) { touchPointCheck(convertTouchToNodeSpace(touch)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    scheduleUpdate();
    return true;
}

bool LobbyLayer::touchStartsHere(const Vec2& world) const {
    if (!isEffectivelyVisible()) return false;
    const Size& size = getContentSize();
    if (!Rect{0, 0, size.width, size.height}.containsPoint(convertToNodeSpace(world))) return false;
    // Inside the tower the lobby may be partly scrolled out of the view (under the banner strip); a touch
    // there must not catch visitors the player cannot see.
    for (Node* up = getParent(); up; up = up->getParent()) {
        if (auto* view = dynamic_cast<ui::ScrollView*>(up)) {
            const Size& viewSize = view->getContentSize();
            return Rect{0, 0, viewSize.width, viewSize.height}.containsPoint(view->convertToNodeSpace(world));
        }
    }
    return true;
}

bool LobbyLayer::isKanban() const {
    return std::any_of(charas.begin(), charas.end(),
                       [](const LobbyCharactorLayer* c) { return c->getCharaType() == CharaFever; });
}

void LobbyLayer::showCharactor() {
    DataManager* data = dm();
    auto type = static_cast<CHARA_TYPE>(engine::random().nextInt(0, kOrdinaryCharaTypeCount - 1));
    // A fever visitor is ruled out while another can still be caught or fever is already on.
    // Otherwise the fever lesson forces one, and in ordinary play feverPer counts in thousandths:
    // 50 means about one spawn in twenty.
    if (!isKanban() && !data->getIsFeaverMode()) {
        const Tutorial& lesson = data->tutorial();
        if (lesson.isFeverLesson() ||
            (lesson.visitorsComeByChance() &&
             engine::random().nextInt(0, 1000) < data->getNowLobbyBalance().feverPer))
            type = CharaFever;
    }
    RefPtr<LobbyCharactorLayer> chara = LobbyCharactorLayer::createLobbyCharactorLayer(type);
    if (!chara) return;
    const float x = engine::random().nextInt(0, 1) ? 800.0f : -100.0f;
    const float y = static_cast<float>(2 + engine::random().nextInt(0, 104));
    chara->setName("lobbyVisitor");
    chara->setPosition(x, y);
    LobbyCharactorLayer* raw = chara.get();
    addChild(std::move(chara), zForY(y));
    raw->moveAnimation();
    charas.push_back(raw);
}

void LobbyLayer::catchAnimationStart() {
    if (!catchNode) return;
    // Without this a second call would leave two idle timelines running on the catcher.
    catchNode->stopActionByTag(kCatcherIdleTag);
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kCatcher);
    if (!timeline) return;
    timeline->setTag(kCatcherIdleTag);
    Timeline* raw = timeline.get();
    catchNode->runAction(std::move(timeline));
    raw->gotoFrameAndPlay(0, true);
}

bool LobbyLayer::touchPointCheck(const Vec2& point) {
    auto hit = std::find_if(charas.begin(), charas.end(), [&point](LobbyCharactorLayer* c) {
        return c->getBoundingBox().containsPoint(point);
    });
    if (hit == charas.end()) return false;
    LobbyCharactorLayer* chara = *hit;
    // Off the list before the animation begins, so that the next move of the same swipe cannot
    // catch this visitor again and update sees a free place. The node itself stays a child of the
    // layer.
    charas.erase(hit);

    const Vec2 at = chara->getPosition();
    // Also drops a dash to an earlier visitor together with its closing callback; the new sequence
    // brings its own, so the idle animation still returns.
    catchNode->stopAllActions();
    // Ten below the visitor's z, so the catcher is drawn behind it: a visitor at y 50 has 317, the
    // catcher gets 307.
    reorderChild(catchNode, zForY(at.y) - 10);
    const float besideX = chara->getIsLeftChara() ? at.x - 50 : at.x + 50;
    catchNode->runAction(Sequence::create({
        MoveTo::create(0.2f, {besideX, at.y - 2}),
        MoveBy::create(0.1f, {20, 0}),
        MoveBy::create(0.1f, {-20, 0}),
        CallFunc::create([this] { catchAnimationStart(); }),
    }));
    chara->shopInAnimation();
    return true;
}

void LobbyLayer::update(float) {
    DataManager* data = dm();
    // A visitor's hint is otherwise only redrawn when it turns at the end of the street: when the catching
    // lesson ends, the visitors still walking must stop pointing at themselves.
    if (data->tutorial().stage() != fingerStage) {
        fingerStage = data->tutorial().stage();
        for (LobbyCharactorLayer* chara : charas) chara->addFinger();
    }
    const LobbyBalance row = data->getNowLobbyBalance();
    const int max = row.maxCharaCount;
    int limit = max;
    int interval = row.time;
    if (data->getIsFeaverMode()) {
        if (!feverSpotOn) startFeverSpotlight();
        // Fever fills the street at once to twice the usual crowd, 10 for a maximum of 5. When a
        // visitor cannot be built the size stays the same, and without the break this loop would
        // never end.
        while (static_cast<int>(charas.size()) < 2 * max) {
            const size_t before = charas.size();
            showCharactor();
            if (charas.size() == before) break;
        }
        limit = 2 * max;
        interval = 1;
    } else {
        if (feverSpotOn) endFeverSpotlight();
        // The lesson may go one over the maximum, so its fever visitor gets in even when the
        // street is already full of ordinary ones.
        if (data->tutorial().isFeverLesson() && static_cast<int>(charas.size()) <= max) showCharactor();
    }
    if (static_cast<int>(charas.size()) >= limit) {
        // A full street holds the count at zero, so outside fever a catch is followed by a whole
        // interval before a replacement walks in.
        spawnCount = 0;
        return;
    }
    if (!data->tutorial().visitorsWalkIn()) return;
    if (spawnCount >= interval) {
        showCharactor();
        spawnCount = 0;
    }
    spawnCount += 1;
}

void LobbyLayer::startFeverSpotlight() {
    // Set before loading, so a layout that fails to load is not tried again on every frame.
    feverSpotOn = true;
    RefPtr<Node> sweep = LayoutLoader::createNode(kSpotlight);
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kSpotlight);
    if (!sweep || !timeline) return;
    sweep->setName(kSweepName);
    sweep->setAnchorPoint({0, 0});
    timeline->setTag(kSweepTag);
    Timeline* raw = timeline.get();
    sweep->runAction(std::move(timeline));
    raw->gotoFrameAndPlay(kSweepFirst, kSweepLast, true);
    addChild(std::move(sweep));
    if (spotLightNode) spotLightNode->setVisible(false);
}

void LobbyLayer::endFeverSpotlight() {
    feverSpotOn = false;
    Node* sweep = getChildByName(kSweepName);
    auto* timeline = sweep ? dynamic_cast<Timeline*>(sweep->getActionByTag(kSweepTag)) : nullptr;
    if (!timeline) {
        if (sweep) removeChild(sweep);
        if (spotLightNode) spotLightNode->setVisible(true);
        return;
    }
    // The lights swing back to their resting place, then the still ones take over.
    timeline->setLastFrameCallFunc([this, sweep] {
        removeChild(sweep);
        // Fever may have begun again during the swing back; then the still lights must stay
        // hidden.
        if (spotLightNode && !feverSpotOn) spotLightNode->setVisible(true);
    });
    timeline->gotoFrameAndPlay(kFadeFirst, kFadeLast, false);
}
