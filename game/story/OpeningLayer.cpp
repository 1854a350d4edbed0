/*
 * Plays the opening animation and moves on when tapped. The screen has two states: while the
 * timeline runs, a tap jumps to its closing part; once openingFinished is set, a tap leaves. The
 * timeline's last frame, a skipping tap and a missing timeline all reach that second state through
 * finishOpening. Where leaving leads depends on isMemories: back to the scene below, or on to the
 * story.
 */
#include "game/story/OpeningLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/TransitionFade.h"
#include "engine/layout/LayoutLoader.h"
#include "game/monetisation/AdManager.h"
#include "game/story/StoryLayer.h"
#include "game/story/StoryPictures.h"

using namespace engine;

namespace {

constexpr const char* kLayout = "Layer_OP.csb";

}  // namespace

RefPtr<Scene> OpeningLayer::createScene(bool isMemories) {
    auto scene = Scene::create();
    // A layer that fails to load leaves the returned scene empty instead of making it null.
    if (auto layer = create(isMemories)) scene->addChild(layer);
    return scene;
}

RefPtr<OpeningLayer> OpeningLayer::create(bool isMemories) {
    return engine::create<OpeningLayer>(isMemories);
}

OpeningLayer::~OpeningLayer() {
    StoryPictures::release(this, "artwork/opening/");
}

bool OpeningLayer::init(bool memories) {
    if (!Node::init()) return false;
    AdManager::getInstance()->hideAllBannerAd();
    isMemories = memories;
    setContentSize(Director::getInstance()->getVisibleSize());

    RefPtr<Node> layout = LayoutLoader::createNode(kLayout);
    if (!layout) return false;
    layout->setName("baseLayer");
    baseLayer = layout.get();
    addChild(layout);

    hitstop = baseLayer->findChildByName("hitstop");
    if (hitstop) {
        if (auto cue = LayoutLoader::createTimeline("hitstop.csb")) {
            hitstop->runAction(cue);
            // The cue loops from the start but stays hidden until finishOpening shows it, so
            // nothing has to be started at that moment.
            cue->gotoFrameAndPlay(0, true);
        }
        hitstop->setVisible(false);
    }

    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kLayout)) {
        timeline->setTag(kTimelineTag);
        baseLayer->runAction(timeline);
        timeline->setLastFrameCallFunc([this] { finishOpening(); });
        timeline->gotoFrameAndPlay(0, false);
    } else {
        log("OpeningLayer: the opening has no timeline; waiting for a tap");
        // Without a timeline no last frame would ever report the end, so the opening counts as
        // finished at once and the first tap leaves.
        finishOpening();
    }

    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch; otherwise onTouchEnded would not be called for it.
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void OpeningLayer::finishOpening() {
    if (hitstop) hitstop->setVisible(true);
    openingFinished = true;
}

void OpeningLayer::onTouchEnded(Touch*, Event*) {
    if (leaving) return;
    if (!openingFinished) {
        // Stopping the running timeline also drops its last-frame callback, hence the direct call
        // to finishOpening below. The looping cue runs on its own node and is not stopped.
        baseLayer->stopAllActions();
        if (RefPtr<Timeline> closing = LayoutLoader::createTimeline(kLayout)) {
            closing->setTag(kTimelineTag);
            baseLayer->runAction(closing);
            // The closing part plays once, without a callback. The next tap may leave while it is
            // still playing.
            closing->gotoFrameAndPlay(kClosingFrame, false);
        }
        finishOpening();
        return;
    }
    // Set before the scene change so that further taps during the fade cannot pop or replace a
    // second time.
    leaving = true;
    Director* director = Director::getInstance();
    if (isMemories) {
        // The opening was pushed on top of another scene in this mode, so popping returns there,
        // and the banner hidden in init is shown again.
        director->popScene();
        AdManager::getInstance()->showBannerAd();
        return;
    }
    // The prologue: the story plays episode 0 because the opening is not marked as ended yet.
    director->replaceScene(TransitionFade::create(kToPrologue, StoryLayer::createScene(false, 1)));
}
