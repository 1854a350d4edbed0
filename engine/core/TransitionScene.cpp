/*
 * Holds the outgoing and incoming scenes while a transition runs, forwarding enter, exit, cleanup
 * and drawing to them. The director's running scene is this one, until finish() retires the
 * outgoing scene and hands the incoming one over. The finished_ flag records that handover:
 * afterwards onExit() and cleanup() no longer touch the incoming scene.
 */
#include "engine/core/TransitionScene.h"

#include "engine/core/Director.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, RefPtr<Scene> incoming) {
    // A null incoming scene fails init, so later code can use inScene_ unchecked.
    if (!incoming || !Scene::init()) return false;
    duration_ = duration < 0.0f ? 0.0f : duration;
    inScene_ = std::move(incoming);
    return true;
}

void TransitionScene::setOutgoingScene(RefPtr<Scene> outgoing, bool cleanupWhenDone) {
    outScene_ = std::move(outgoing);
    cleanupOutScene_ = cleanupWhenDone;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
}

void TransitionScene::finish() {
    if (finished_) return;
    // Set before the calls below, so a nested finish() returns at once and a later onExit() leaves
    // the incoming scene running.
    finished_ = true;
    if (outScene_) {
        outScene_->onExit();
        if (cleanupOutScene_) outScene_->cleanup();
        outScene_ = nullptr;
    }
    drawOutScene_ = false;
    if (Director* director = Director::peekInstance()) director->finishTransition(this, inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (Director* director = Director::peekInstance()) director->getEventDispatcher()->setInputEnabled(true);
    // Torn down before it finished (director reset, another scene change): the held scenes leave too.
    if (!finished_) {
        // The outgoing scene is kept after its exit because cleanup() may still need it.
        if (outScene_) outScene_->onExit();
        if (inScene_ && inScene_->isRunning()) inScene_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) {
        if (outScene_ && cleanupOutScene_) outScene_->cleanup();
        if (inScene_) inScene_->cleanup();
    }
    outScene_ = nullptr;
}

// The scene visited second covers the first, so inSceneOnTop_ picks the order while the two draw
// flags can hide either scene.
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* first = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    Scene* second = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    const bool drawFirst = inSceneOnTop_ ? drawOutScene_ : drawInScene_;
    const bool drawSecond = inSceneOnTop_ ? drawInScene_ : drawOutScene_;
    if (first && drawFirst) first->visit(renderer, parentToWorld);
    if (second && drawSecond) second->visit(renderer, parentToWorld);
    // The transition's own children (a colour layer) go over both scenes.
    Scene::visit(renderer, parentToWorld);
}

}  // namespace engine
