/*
 * Bends the pace of a wrapped action: progress passes through the subclass's ease() curve and on
 * to the inner action's update(). The wrapper keeps the time and takes over the inner duration, so
 * it fits wherever the inner action would. Starting and stopping are passed on as well.
 */
#include "engine/core/actions/EaseActions.h"

#include <cmath>

namespace engine {

bool ActionEase::init(RefPtr<FiniteTimeAction> inner) {
    if (!inner) return false;
    inner_ = std::move(inner);
    setDuration(inner_->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

void ActionEase::update(float progress) {
    // The ends are exact whatever the curve's rounding, so a finished ease lands on its target value.
    inner_->update(progress <= 0.0f ? 0.0f : progress >= 1.0f ? 1.0f : ease(progress));
}

RefPtr<EaseIn> EaseIn::create(RefPtr<FiniteTimeAction> inner, float rate) {
    return engine::create<EaseIn>(std::move(inner), rate);
}

bool EaseIn::init(RefPtr<FiniteTimeAction> inner, float rate) {
    rate_ = rate;
    return ActionEase::init(std::move(inner));
}

// Rate 2 turns 0.5 into 0.25, a slow start; rate 1 changes nothing.
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

RefPtr<Action> EaseIn::clone() const {
    return create(inner_->cloneFinite(), rate_);
}

RefPtr<EaseOut> EaseOut::create(RefPtr<FiniteTimeAction> inner, float rate) {
    return engine::create<EaseOut>(std::move(inner), rate);
}

bool EaseOut::init(RefPtr<FiniteTimeAction> inner, float rate) {
    rate_ = rate;
    return ActionEase::init(std::move(inner));
}

float EaseOut::ease(float t) const {
    // The inverse power gives a fast start: rate 2 turns 0.25 into 0.5. Rate 0 would divide by
    // zero, so it jumps to the end.
    return rate_ == 0.0f ? 1.0f : std::pow(t, 1.0f / rate_);
}

RefPtr<Action> EaseOut::clone() const {
    return create(inner_->cloneFinite(), rate_);
}

RefPtr<EaseInOut> EaseInOut::create(RefPtr<FiniteTimeAction> inner, float rate) {
    return engine::create<EaseInOut>(std::move(inner), rate);
}

bool EaseInOut::init(RefPtr<FiniteTimeAction> inner, float rate) {
    rate_ = rate;
    return ActionEase::init(std::move(inner));
}

float EaseInOut::ease(float t) const {
    // Each half gets its own curve, and they meet at 0.5. With rate 2, 0.25 gives 0.125 and 0.75
    // gives 0.875.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

RefPtr<Action> EaseInOut::clone() const {
    return create(inner_->cloneFinite(), rate_);
}

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<FiniteTimeAction> inner) {
    return engine::create<EaseBackIn>(std::move(inner));
}

float EaseBackIn::ease(float t) const {
    constexpr float overshoot = 1.70158f;
    // Negative until t is about 0.63, for example -0.088 at 0.5, so the inner action first moves
    // backward. An inner action must accept progress below 0; the composites clamp it for their
    // children.
    return t * t * ((overshoot + 1.0f) * t - overshoot);
}

RefPtr<Action> EaseBackIn::clone() const {
    return create(inner_->cloneFinite());
}

}  // namespace engine
