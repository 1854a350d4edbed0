/*
 * Changes a node's position, scale, opacity or rotation over time by writing the property as a
 * function of progress. create stores the goal through init, startWithTarget reads the node's
 * current value as the start, and update works out the new value from those two and the progress
 * alone, so it must not run before the start. Since update adds nothing to its previous result,
 * steps may be skipped or repeated without drift. Clones are made from the goal, not from the
 * captured start.
 */
#include "engine/core/actions/IntervalActions.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {
namespace {

// Does not clamp t, so a curve that dips below 0 carries the result past its start: from 10 to 20,
// t = -0.1 gives 9.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// --- MoveTo

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return engine::create<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    setDuration(duration);
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

RefPtr<Action> MoveTo::clone() const {
    return create(duration_, end_);
}

// --- MoveBy

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return engine::create<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    setDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
}

// The position is always start plus a share of the delta, so a move made by other code meanwhile
// is overwritten at the next update.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

RefPtr<Action> MoveBy::clone() const {
    return create(duration_, delta_);
}

// --- ScaleTo / ScaleBy

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return engine::create<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    setDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<Action> ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return engine::create<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    byX_ = scaleX;
    byY_ = scaleY;
    return ScaleTo::init(duration, scaleX, scaleY);
}

// The base call must come first because it reads startX_ and startY_. The goal is then their
// product with the factors: a node at 0.5 with a factor of 3 ends at 1.5. This replaces the
// factors that init left in endX_ and endY_.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// Passes the factors on, since after a start endX_ and endY_ hold a product that belongs to one
// node.
RefPtr<Action> ScaleBy::clone() const {
    return create(duration_, byX_, byY_);
}

// --- FadeTo / FadeIn / FadeOut

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return engine::create<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    setDuration(duration);
    end_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // The clamp must come before the narrowing cast, because an easing curve can leave 0..1: from
    // 0 to 255, t = -0.1 gives -25.5, which becomes 0. Halves round away from zero, so 127.5 is
    // written as 128.
    const float value = std::clamp(lerp(start_, end_, t), 0.0f, 255.0f);
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

RefPtr<Action> FadeTo::clone() const {
    return create(duration_, end_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return engine::create<FadeIn>(duration);
}
RefPtr<Action> FadeIn::clone() const {
    return create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return engine::create<FadeOut>(duration);
}
RefPtr<Action> FadeOut::clone() const {
    return create(duration_);
}

// --- RotateTo / RotateBy

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return engine::create<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    setDuration(duration);
    end_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the sign of the difference and leaves it between -360 and 360; the two tests fold
    // it into -180..180. From 350 to 10 the difference is -340, which becomes 20, so the node
    // turns forward and ends at 370, the same direction as 10. An exact half turn keeps its sign.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RefPtr<Action> RotateTo::clone() const {
    return create(duration_, end_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return engine::create<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    setDuration(duration);
    by_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}

// The angle is not folded here as it is in RotateTo, so 720 makes two full turns.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + by_ * t);
}

RefPtr<Action> RotateBy::clone() const {
    return create(duration_, by_);
}

// --- DelayTime

RefPtr<DelayTime> DelayTime::create(float duration) {
    return engine::create<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    setDuration(duration);
    return true;
}

RefPtr<Action> DelayTime::clone() const {
    return create(duration_);
}

}  // namespace engine
