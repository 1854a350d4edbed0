/*
 * Builds the dark veil with its round gauge and falling stars, and switches the sound between the
 * fever loop and the main music. A new layer is hidden and fully transparent, so fadeIn has to run
 * before it shows. The owner then feeds elapsed time to showRemaining, which empties the gauge and
 * reports when to stop. Banner and sound functions are static and keep no state here, so the
 * caller holds the loop id between startSound and endSound.
 */
#include "game/tower/FeverLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "game/common/AudioManager.h"

using namespace engine;

namespace {

constexpr const char* kStars = "Layer_fever_particle_star.csb";
constexpr const char* kBanner = "fevertime.csb";
constexpr float kFade = 0.4f;

void playLooping(Node* node, const char* layout) {
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(layout)) {
        // The raw pointer is taken first because std::move hands the reference to runAction and
        // leaves timeline empty. A layout without a timeline just leaves the node still.
        Timeline* raw = timeline.get();
        node->runAction(std::move(timeline));
        raw->gotoFrameAndPlay(0, true);
    }
}

}  // namespace

RefPtr<FeverLayer> FeverLayer::create(float width, float height) {
    RefPtr<FeverLayer> layer(new FeverLayer());
    if (!layer->init(width, height)) return nullptr;
    return layer;
}

bool FeverLayer::init(float width, float height) {
    if (!LayerColor::init({0, 0, 0, kVeilOpacity}, width, height)) return false;
    setAnchorPoint({0, 0});
    setPosition(0, kBottom);
    setVisible(false);
    setOpacity(0);
    setCascadeOpacityEnabled(true);

    const float centreX = Director::getInstance()->getVisibleSize().width / 2;
    if (RefPtr<Sprite> rim = Sprite::create("fever_progress_bg.png")) {
        rim->setAnchorPoint({0.5f, 0.5f});
        rim->setPosition(centreX, 50);
        addChild(std::move(rim), 8);
    }
    if (RefPtr<Sprite> fill = Sprite::create("fever_progress.png")) {
        RefPtr<ProgressTimer> progress = ProgressTimer::create(fill.get());
        if (progress) {
            progress->setAnchorPoint({0.5f, 0.5f});
            progress->setPosition(centreX, 50);
            progress->setPercentage(100);
            gauge = progress.get();
            addChild(std::move(progress));
        }
    }
    if (RefPtr<Node> particles = LayoutLoader::createNode(kStars)) {
        particles->setAnchorPoint({0, 0});
        // Undoes the layer's own offset: 365 up for the veil and 365 down here put the stars'
        // origin at the bottom of the parent's content, so they also fall in front of the lobby.
        particles->setPosition(0, -kBottom);
        stars = particles.get();
        playLooping(stars, kStars);
        addChild(std::move(particles));
    } else {
        log("FeverLayer: no star particles");
    }

    auto blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Returning false lets the touch go on to what lies beneath. The bounding box is in the
    // parent's coordinates, so the touch is converted to the parent's space, and without a parent
    // there is nothing to test against.
    blocker->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isEffectivelyVisible() || !getParent()) return false;
        return getBoundingBox().containsPoint(getParent()->convertTouchToNodeSpace(touch));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    return true;
}

void FeverLayer::fadeIn() {
    setVisible(true);
    runAction(FadeTo::create(kFade, kVeilOpacity));
}

void FeverLayer::fadeOut() {
    runAction(FadeTo::create(kFade, 0));
}

bool FeverLayer::showRemaining(float counted, float total) {
    if (!gauge) return false;
    // A fever length of zero, or a tower that grew into a shorter fever, leaves nothing to show.
    if (total <= 0 || counted >= total) {
        gauge->setPercentage(0);
        return false;
    }
    // With 15 of 60 seconds counted this gives 100 - 25 = 75 percent. The check above keeps total
    // from being zero here.
    gauge->setPercentage(100 - counted / total * 100);
    return true;
}

RefPtr<Node> FeverLayer::createBanner() {
    RefPtr<Node> banner = LayoutLoader::createNode(kBanner);
    if (!banner) return nullptr;
    banner->setName("feverAnimationLayer");
    banner->setAnchorPoint({0.5f, 0.5f});
    // The banner is returned transparent, so the caller has to raise its opacity; cascading makes
    // its children fade with it.
    banner->setOpacity(0);
    banner->setCascadeOpacityEnabled(true);
    playLooping(banner.get(), kBanner);
    return banner;
}

int FeverLayer::startSound(int runningLoop) {
    AudioManager* audio = AudioManager::getInstance();
    // An id of 0 means that no loop is playing. The old loop is stopped here because the caller
    // replaces its id with the returned one and could not stop it later.
    if (runningLoop != 0) audio->stopSE(runningLoop);
    const int loop = audio->playSe(AudioManager::Fever, true);
    audio->stopBgm();
    return loop;
}

void FeverLayer::endSound(int loop, bool storyPlaying) {
    AudioManager* audio = AudioManager::getInstance();
    if (loop != 0) audio->stopSE(loop);
    if (storyPlaying) return;
    audio->playSe(AudioManager::FeverEnd);
    audio->playBgm(AudioManager::Main, true);
}
