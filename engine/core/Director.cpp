/*
 * Runs frames and scene changes for a single, lazily created instance. Once a scene runs, requests
 * edit stack_ at once but only park the new scene in next_. applyNextScene consumes it at the next
 * step, so until then the top of the stack and running_ can differ. A transition first becomes
 * running_ itself and later hands over through finishTransition, which takes the same pending path
 * with nextAlreadyOnStage_ set.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/TransitionScene.h"

namespace engine {
namespace {

Director* g_director = nullptr;
// While the director tears down, nodes that die must not call back into half-destroyed services.
bool g_tearingDown = false;

}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

// During teardown this turns null only once the services start to die; scenes that exit before
// that still get the director.
Director* Director::peekInstance() {
    return g_tearingDown ? nullptr : g_director;
}

// g_director is cleared after the delete, so getInstance() called from a scene's onExit returns
// the dying director instead of building a second one.
void Director::resetInstance() {
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // Scenes leave the stage while the services still work, so their nodes unregister cleanly.
    next_ = nullptr;
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    for (auto& scene : stack_) {
        if (scene != running_) scene->cleanup();
    }
    stack_.clear();
    running_ = nullptr;
    g_tearingDown = true;
    actionManager_.reset();
    scheduler_.reset();
    dispatcher_.reset();
    g_tearingDown = false;
}

void Director::step(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    clock().onFrame(dt);
    if (next_) applyNextScene();
    scheduler_->update(dt);
    actionManager_->update(dt);
    ++totalFrames_;
    totalTime_ += dt;
}

void Director::mainLoop() {
    mainLoop(static_cast<float>(animationInterval_));
}

void Director::mainLoop(float dt) {
    if (animationStopped_) return;
    step(dt);
}

// --- scenes

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    // replaceScene calls back here when the stack is empty. That cannot loop: after the first push
    // the stack stays non-empty until teardown.
    if (running_ || next_) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(scene);
    running_ = scene;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    stack_.back() = scene;
    setNextScene(std::move(scene), true);
}

void Director::pushScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    stack_.push_back(scene);
    setNextScene(std::move(scene), false);
}

void Director::popScene() {
    if (stack_.size() < 2) {
        log("Director: popScene with nothing beneath the running scene ignored");
        return;
    }
    stack_.pop_back();
    setNextScene(stack_.back(), true);
}

void Director::setNextScene(RefPtr<Scene> scene, bool cleanupOutgoing) {
    // The last request before a step wins; a scene parked earlier is not entered in that step.
    next_ = std::move(scene);
    cleanupOutgoing_ = cleanupOutgoing;
    nextAlreadyOnStage_ = false;
}

void Director::finishTransition(TransitionScene* transition, RefPtr<Scene> incoming) {
    if (!transition || running_.get() != transition || !incoming) return;
    // The incoming scene takes over the transition's slot: [A, T] becomes [A, B].
    std::replace(stack_.begin(), stack_.end(), RefPtr<Scene>(transition), incoming);
    next_ = std::move(incoming);
    cleanupOutgoing_ = true;
    nextAlreadyOnStage_ = true;
}

void Director::applyNextScene() {
    RefPtr<Scene> outgoing = running_;
    RefPtr<Scene> incoming = std::move(next_);
    const bool cleanup = cleanupOutgoing_;
    const bool alreadyOnStage = nextAlreadyOnStage_;
    // Pending state is cleared before any callback runs, so a scene change requested from onExit
    // or onEnter survives and waits for the next step.
    next_ = nullptr;
    nextAlreadyOnStage_ = false;

    if (incoming->isTransition()) {
        // The transition exits the outgoing scene itself when it is done.
        static_cast<TransitionScene*>(incoming.get())->setOutgoingScene(outgoing, cleanup);
        running_ = incoming;
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
        return;
    }
    // A push and a pop within one frame make the running scene its own successor; it must then
    // neither exit nor enter again.
    if (outgoing && outgoing != incoming) {
        if (!alreadyOnStage) outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (cleanup) outgoing->cleanup();
    }
    running_ = incoming;
    if (!alreadyOnStage && outgoing != incoming) running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::drawScene(Renderer& renderer) {
    if (running_) running_->visit(renderer, AffineTransform::identity());
}

// --- design resolution

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy /*policy*/) {
    // Sizes that are not positive are ignored, which keeps the divisions in getContentScale and
    // getVisibleSize away from zero.
    if (width > 0.0f && height > 0.0f) designSize_ = {width, height};
}

void Director::setFrameSize(float widthPixels, float heightPixels) {
    if (widthPixels > 0.0f && heightPixels > 0.0f) frameSize_ = {widthPixels, heightPixels};
}

float Director::getContentScale() const {
    return frameSize_.width / designSize_.width;
}

Size Director::getVisibleSize() const {
    // With a 1280 x 2560 window and a design width of 640 the scale is 2 and the visible height
    // 1280; the design height plays no part.
    return {designSize_.width, frameSize_.height / getContentScale()};
}

Vec2 Director::convertFramePointToDesign(float xPixels, float yPixels) const {
    const float scale = getContentScale();
    // In that same window the pixel (640, 560) becomes (320, 1280 - 280) = (320, 1000).
    return {xPixels / scale, getVisibleSize().height - yPixels / scale};
}

}  // namespace engine
