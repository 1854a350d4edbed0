/*
 * Turns touches into movement of an inner container and clips what is drawn to the view's box. A
 * touch, whether on the view itself or passed up by a child widget, goes through beginTouch,
 * dragTo and endTouch. Release then leads to a tap, a timed move to a snap offset, or a glide.
 * From there update advances one motion per frame: the timed move first, then the glide, then the
 * spring back into range. Each of these moves ends in moveContainerTo, which locks the unused axis
 * and reports the change.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

namespace {
// A frame of 1/60 s closes 12/60 = 0.2 of the remaining distance.
constexpr float kSpringRate = 12.0f;     // per second, how fast an overscroll returns
constexpr float kGlideDecay = 0.05f;     // share of the speed left after one second of gliding
constexpr float kMinGlideSpeed = 20.0f;  // units per second below which a glide stops
constexpr float kSnapSeconds = 0.25f;    // how long the move to a snap offset takes
}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return engine::create<ScrollView>();
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    setTouchEnabled(true);
    container_ = Node::create();
    container_->setCascadeOpacityEnabled(true);
    addChild(container_);
    return true;
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The container is null until init has created it, so a size set before that reaches only the
    // widget.
    if (container_) setInnerContainerSize(container_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    float oldHeight = container_->getContentSize().height;
    Size inner{std::max(size.width, view.width), std::max(size.height, view.height)};
    container_->setContentSize(inner);
    // Keep what is at the top of the view at the top, as a list growing downwards expects.
    Vec2 offset = container_->getPosition();
    // With a view 100 high at the top of a 300 high container, the offset is -200; growing to 500
    // gives -200 + 300 - 500 = -400, again the top.
    offset.y += oldHeight - inner.height;
    // A container with no height yet has no position to keep, so it starts at its top.
    if (oldHeight == 0) offset.y = view.height - inner.height;
    moveContainerTo(clampOffset(offset));
}

Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getContentSize();
    const Size& inner = container_->getContentSize();
    // Capping at 0 keeps the lower limit from passing the upper one, which std::clamp requires.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::outOfBounds() const {
    return !(clampOffset(getContentOffset()) == getContentOffset());
}

void ScrollView::moveContainerTo(const Vec2& offset) {
    Vec2 next = offset;
    if (direction_ == Direction::VERTICAL) next.x = container_->getPosition().x;
    if (direction_ == Direction::HORIZONTAL) next.y = container_->getPosition().y;
    // An unchanged offset raises no callback, so a callback that sets the same offset again does
    // not recurse.
    if (next == container_->getPosition()) return;
    container_->setPosition(next);
    onScrolled();
}

void ScrollView::onScrolled() {
    if (scrollCallback_) {
        // The callback may drop the last outside reference to this view; this one keeps it alive
        // until the call returns.
        RefPtr<ScrollView> keep(this);
        scrollCallback_(this);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // The offset is not clamped here: one outside the range is taken as it is, and update springs
    // it back over the next frames.
    animating_ = gliding_ = false;
    velocity_ = {};
    moveContainerTo(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // update divides by the duration, so zero or less must become an immediate move.
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    gliding_ = false;
    velocity_ = {};
    animating_ = true;
    animationFrom_ = getContentOffset();
    animationTo_ = offset;
    animationTime_ = 0;
    animationDuration_ = seconds;
}

void ScrollView::update(float dt) {
    // While a finger is down it alone moves the content.
    if (dt <= 0 || tracking_) return;
    if (animating_) {
        animationTime_ += dt;
        float t = std::min(1.0f, animationTime_ / animationDuration_);
        // Fast at first and slowing to the end: halfway through the time, 0.75 of the distance is
        // done.
        float eased = 1.0f - (1.0f - t) * (1.0f - t);
        // Cleared before the move because the move runs the scroll callback, which may start a new
        // animation that must not be switched off afterwards.
        animating_ = t < 1.0f;
        moveContainerTo(animationFrom_ + (animationTo_ - animationFrom_) * eased);
        return;
    }
    Vec2 offset = getContentOffset();
    if (gliding_) {
        offset += velocity_ * dt;
        // Raising to the power of dt makes the slowdown independent of the frame rate: two half
        // steps leave the same speed as one whole step.
        velocity_ = velocity_ * std::pow(kGlideDecay, dt);
        if (!bounce_) {
            Vec2 clamped = clampOffset(offset);
            if (!(clamped == offset)) velocity_ = {};
            offset = clamped;
        } else if (!(clampOffset(offset) == offset)) {
            velocity_ = velocity_ * std::pow(0.0001f, dt);  // overshooting: brake hard
        }
        // Once the glide ends out of range, the next update falls through to the spring below.
        if (velocity_.length() < kMinGlideSpeed) gliding_ = false;
        moveContainerTo(offset);
        return;
    }
    if (outOfBounds()) {
        Vec2 target = clampOffset(offset);
        Vec2 next = offset + (target - offset) * std::min(1.0f, dt * kSpringRate);
        // Each step covers only a share of the gap, so the last half unit is closed at once to end
        // the motion.
        if (next.distance(target) < 0.5f) next = target;
        moveContainerTo(next);
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.multiply(getNodeToParentTransform());
    const Size& size = getContentSize();
    renderer.pushClip(world.apply(Rect(0, 0, size.width, size.height)));
    // popClip must run even when nothing is drawn, to match the push above.
    if (!renderer.isClipEmpty()) Widget::visit(renderer, parentToWorld);
    renderer.popClip();
}

void ScrollView::beginTouch(const Vec2& at) {
    tracking_ = true;
    dragging_ = false;
    animating_ = gliding_ = false;
    velocity_ = {};
    touchStart_ = lastTouch_ = at;
}

void ScrollView::dragTo(const Vec2& at) {
    if (!tracking_) return;
    if (!dragging_ && at.distance(touchStart_) < kDragThreshold) return;
    if (!dragging_) lastTouch_ = at;  // no jump by the threshold distance
    dragging_ = true;
    // Subtracting two converted points cancels the view's position and leaves the movement in its
    // own units, so a scaled view still follows the finger.
    Vec2 local = convertToNodeSpace(at) - convertToNodeSpace(lastTouch_);
    lastTouch_ = at;
    Vec2 offset = getContentOffset();
    Vec2 clamped = clampOffset(offset + local);
    Vec2 next = offset + local;
    if (!(clamped == next)) {
        // Past an end the content follows the finger at half speed, or not at all without bounce.
        next = bounce_ ? offset + local * 0.5f : clamped;
    }
    float dt = float(Director::getInstance()->getAnimationInterval());
    // Averages the old speed with this step's, taking one frame interval as the step's time. From
    // rest, two moves of 10 units at 1/60 s give 300, then 450. The lower bound on dt avoids
    // dividing by zero.
    velocity_ = velocity_ * 0.5f + (local / std::max(dt, 1e-3f)) * 0.5f;
    moveContainerTo(next);
}

void ScrollView::endTouch(const Vec2& at) {
    if (!tracking_) return;
    tracking_ = false;
    if (!dragging_) {
        onTap(at);
        return;
    }
    dragging_ = false;
    if (!snapOffsets_.empty()) {
        setContentOffsetInDuration(snapTarget(), kSnapSeconds);
        return;
    }
    gliding_ = velocity_.length() >= kMinGlideSpeed;
}

Vec2 ScrollView::snapTarget() const {
    // Distances along the scrolling direction only.
    auto along = [this](const Vec2& v) {
        return direction_ == Direction::VERTICAL ? v.y : direction_ == Direction::HORIZONTAL ? v.x : v.length();
    };
    const Vec2 here = getContentOffset();
    const Vec2* nearest = &snapOffsets_.front();
    for (const Vec2& snap : snapOffsets_)
        if (here.distance(snap) < here.distance(*nearest)) nearest = &snap;
    const float speed = along(velocity_);
    if (direction_ == Direction::BOTH || std::abs(speed) < kFlickSpeed) return clampOffset(*nearest);
    // A flick: the closest snap ahead of the view in the flick's direction, if there is one.
    const Vec2* ahead = nullptr;
    for (const Vec2& snap : snapOffsets_) {
        // The sign makes gaps ahead positive. At -130 with speed -600 and snaps 0, -100 and -200,
        // the gaps are -130, -30 and 70, so -200 wins although -100 is nearer. The 0.5 margin
        // skips a snap the view already rests on.
        const float gap = along(snap - here) * (speed > 0 ? 1.0f : -1.0f);
        if (gap > 0.5f && (!ahead || gap < along(*ahead - here) * (speed > 0 ? 1.0f : -1.0f))) ahead = &snap;
    }
    return clampOffset(ahead ? *ahead : *nearest);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    beginTouch(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    dragTo(touch->getLocation());
    Widget::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // Handlers run by the base class may release the view, and endTouch still needs its members.
    RefPtr<ScrollView> keep(this);
    Widget::onTouchEnded(touch);
    endTouch(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch) {
    // No tap, snap or glide follows a cancel; content left out of range springs back in update.
    tracking_ = dragging_ = false;
    Widget::onTouchCancelled(touch);
}

bool ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    (void)sender;
    switch (type) {
        case TouchEventType::BEGAN:
            beginTouch(touch->getLocation());
            return false;
        case TouchEventType::MOVED:
            dragTo(touch->getLocation());
            // True only once the movement has passed the drag threshold, so smaller moves stay
            // with the child.
            return dragging_;
        case TouchEventType::ENDED:
            if (dragging_) {
                endTouch(touch->getLocation());
            } else {
                tracking_ = false;  // the child handled the tap itself
            }
            return false;
        case TouchEventType::CANCELED:
            tracking_ = dragging_ = false;
            return false;
    }
    return false;
}

}  // namespace engine::ui
