/*
 * Fades through a colour by animating the opacity of one overlay node laid over both scenes.
 * init() builds the overlay, onEnter() turns input off, and onEnterTransitionDidFinish() starts a
 * sequence that swaps the visible scene at the midpoint and ends in finish().
 */
#include "engine/core/TransitionFade.h"

#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
TransitionFade::OverlayFactory& overlayFactory() {
    static TransitionFade::OverlayFactory factory;
    return factory;
}

}  // namespace

void TransitionFade::setOverlayFactory(OverlayFactory factory) {
    overlayFactory() = std::move(factory);
}

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> incoming, const Color3B& color) {
    return engine::create<TransitionFade>(duration, std::move(incoming), color);
}

bool TransitionFade::init(float duration, RefPtr<Scene> incoming, const Color3B& color) {
    if (!initWithDuration(duration, std::move(incoming))) return false;
    color_ = color;
    const Size size = Director::getInstance()->getVisibleSize();
    overlay_ = overlayFactory() ? overlayFactory()(color, size) : nullptr;
    // Covers both a missing factory and one that returned null, so later code can rely on overlay_
    // being set.
    if (!overlay_) {
        overlay_ = Node::create();
        overlay_->setColor(color);
        overlay_->setContentSize(size);
    }
    overlay_->setOpacity(0);
    addChild(overlay_, 1);
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    if (Director* director = Director::peekInstance()) director->getEventDispatcher()->setInputEnabled(false);
}

void TransitionFade::onEnterTransitionDidFinish() {
    TransitionScene::onEnterTransitionDidFinish();
    // A second call must not start another sequence on the same overlay.
    if (started_) return;
    started_ = true;
    // First half: only the old scene under a darkening overlay; second half: only the new one.
    drawInScene_ = false;
    // A duration of 1.0 gives 0.5 to darken and 0.5 to clear.
    const float half = getDuration() * 0.5f;
    overlay_->runAction(Sequence::create({
        FadeIn::create(half),
        CallFunc::create([this] {
            // The overlay has fully faded in here, which hides the swap.
            drawOutScene_ = false;
            drawInScene_ = true;
        }),
        FadeOut::create(half),
        CallFunc::create([this] {
            if (Director* director = Director::peekInstance())
                director->getEventDispatcher()->setInputEnabled(true);
            finish();
        }),
    }));
}

}  // namespace engine
