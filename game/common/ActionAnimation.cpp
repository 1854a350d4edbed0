/*
 * Builds small scale and fade actions for buttons and popups out of the engine's basic actions.
 * The functions keep no state; the pulses share one three-step helper and differ only in times and
 * scales.
 */
#include "game/common/ActionAnimation.h"

#include "engine/core/actions/Actions.h"

using namespace engine;

namespace {
// The scales are absolute and the last step goes to 1, so a node that normally has another scale
// does not return to it.
RefPtr<FiniteTimeAction> pulse(float upTime, float upX, float upY, float downTime, float downX, float downY,
                               float backTime) {
    return Sequence::create({ScaleTo::create(upTime, upX, upY), ScaleTo::create(downTime, downX, downY),
                             ScaleTo::create(backTime, 1.0f)});
}

// An empty callback is accepted and does nothing.
RefPtr<FiniteTimeAction> call(std::function<void()> callback) {
    return CallFunc::create([callback = std::move(callback)] {
        if (callback) callback();
    });
}
}  // namespace

RefPtr<ActionAnimation> ActionAnimation::create() {
    return engine::create<ActionAnimation>();
}

RefPtr<FiniteTimeAction> ActionAnimation::buttonPushAnimation(std::function<void()> callback) {
    // The callback is the last step and runs after 3 * 0.05 = 0.15 s.
    return Sequence::create({ScaleTo::create(0.05f, 1.01f, 1.02f), ScaleTo::create(0.05f, 0.95f, 0.95f),
                             ScaleTo::create(0.05f, 1.0f), call(std::move(callback))});
}

RefPtr<FiniteTimeAction> ActionAnimation::bigSmallAnimation() {
    return pulse(0.2f, 1.04f, 1.06f, 0.2f, 0.92f, 0.8f, 0.1f);
}

RefPtr<FiniteTimeAction> ActionAnimation::slowBigSmallAnimation() {
    return pulse(0.4f, 1.01f, 1.02f, 0.4f, 0.95f, 0.94f, 0.3f);
}

RefPtr<FiniteTimeAction> ActionAnimation::vSlowBigSmallAnimaion() {
    // The slowest pulse, 2.4 s in all against 0.5 s for bigSmallAnimation().
    return pulse(0.8f, 1.01f, 1.02f, 0.8f, 0.95f, 0.94f, 0.8f);
}

RefPtr<FiniteTimeAction> ActionAnimation::hiBigSmallAnimation() {
    return pulse(0.1f, 1.01f, 1.02f, 0.1f, 0.95f, 0.94f, 0.1f);
}

RefPtr<FiniteTimeAction> ActionAnimation::openAnimation() {
    // Both parts run side by side, so opening takes 0.5 s, starting from the node's current scale.
    return Spawn::create({EaseInOut::create(ScaleTo::create(0.5f, 1.0f), 8.0f),
                          EaseInOut::create(FadeTo::create(0.5f, 100), 8.0f)});
}

RefPtr<FiniteTimeAction> ActionAnimation::closeAnimation(std::function<void()> callback) {
    // The steps run one after another, so the callback comes after 0.2 s.
    return Sequence::create(
        {ScaleTo::create(0.1f, 0.0f), FadeTo::create(0.1f, 0), call(std::move(callback))});
}
