/*
 * Turns raw touches into press, click and cancel events for one widget. onEnter registers the
 * touch listener and onExit removes it. A touch that passes hitTest highlights the widget, is
 * reported through emit and is offered to the ancestors; if one claims a move, takenOverBy_ sends
 * the rest of the touch there. highlighted_ is both the pressed look and the record of whether the
 * finger is inside, which decides between ENDED and CANCELED.
 */
#include "engine/ui/Widget.h"

#include <utility>

#include "engine/core/Director.h"
#include "engine/render/ClippingRectangleNode.h"

namespace engine::ui {

Widget::Widget() = default;

// The listener's lambdas hold a bare this, so it must not stay registered after the widget is
// gone. peekInstance can return null, in which case there is no dispatcher to leave.
Widget::~Widget() {
    if (listening_) {
        if (Director* director = Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(listener_.get());
    }
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // These lambdas capture this without a reference; onExit and the destructor unregister them.
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Set directly rather than through setHighlighted, so that subclasses get one
    // onPressStateChanged for the whole change.
    if (!enabled) highlighted_ = false;
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    Vec2 local = convertToNodeSpace(worldPoint);
    if (!Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* clip = dynamic_cast<const ClippingRectangleNode*>(n);
        if (clip && clip->isClippingEnabled() &&
            !clip->getClippingRegion().containsPoint(clip->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    // listening_ prevents a second registration and is set just when a director was there to
    // accept the listener.
    if (!listening_ && listener_) {
        if (Director* director = Director::peekInstance()) {
            director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
            listening_ = true;
        }
    }
}

void Widget::onExit() {
    if (listening_) {
        if (Director* director = Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(listener_.get());
        listening_ = false;
    }
    highlighted_ = false;
    Node::onExit();
}

void Widget::emit(TouchEventType type) {
    // The callback may remove this widget from its parent; stay alive until we are done.
    RefPtr<Widget> keep(this);
    if (touchCallback_) touchCallback_(this, type);
    // On a release inside, the touch callback runs before the click callback.
    if (type == TouchEventType::ENDED && clickCallback_) clickCallback_(this);
}

void Widget::offerToAncestors(TouchEventType type, Touch* touch) {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* ancestor = dynamic_cast<Widget*>(n);
        if (!ancestor) continue;
        // Nearest ancestor first. A claim counts for MOVED alone and ends the walk; for BEGAN and
        // ENDED the result is ignored, so the walk goes on to the ancestors further up.
        if (ancestor->interceptTouchEvent(type, this, touch) && type == TouchEventType::MOVED) {
            takenOverBy_ = ancestor;
            return;
        }
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    // Returning false declines the touch, so no move or end follows for this widget.
    if (!touchEnabled_ || !enabled_ || !isEffectivelyVisible() || !hitTest(touch->getLocation()))
        return false;
    RefPtr<Widget> keep(this);
    touchBegan_ = touch->getLocation();
    // Clears the claim of an earlier touch, which would otherwise divert this one.
    takenOverBy_ = nullptr;
    setHighlighted(true);
    emit(TouchEventType::BEGAN);
    offerToAncestors(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    if (takenOverBy_) {
        // After a takeover the widget's own callbacks stay silent and the owner gets the moves.
        takenOverBy_->interceptTouchEvent(TouchEventType::MOVED, this, touch);
        return;
    }
    offerToAncestors(TouchEventType::MOVED, touch);
    if (takenOverBy_) {
        // The widget reports a single CANCELED at the moment of takeover; the later end of the
        // touch goes to the owner alone.
        setHighlighted(false);
        emit(TouchEventType::CANCELED);
        return;
    }
    // Sliding out drops the highlight and sliding back restores it, so a finger that returns
    // before release still clicks.
    setHighlighted(hitTest(touchMoved_));
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    // Cleared before the call, so the widget is ready for a new touch whatever the owner does.
    if (Widget* owner = std::exchange(takenOverBy_, nullptr)) {
        owner->interceptTouchEvent(TouchEventType::ENDED, this, touch);
        return;
    }
    // Read before the next line clears it. The pressed look is gone by the time callbacks run.
    bool inside = highlighted_;
    setHighlighted(false);
    emit(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    // The callbacks may have detached the widget, and then there are no ancestors to tell.
    if (getParent()) offerToAncestors(TouchEventType::ENDED, touch);
}

void Widget::onTouchCancelled(Touch* touch) {
    // A touch already taken over was reported as CANCELED then, so just the owner hears of it now.
    if (Widget* owner = std::exchange(takenOverBy_, nullptr)) {
        owner->interceptTouchEvent(TouchEventType::CANCELED, this, touch);
        return;
    }
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

}  // namespace engine::ui
