/*
 * Follows one finger from touch to release and settles on one gesture for it. handleBegan() notes
 * the time and place and starts a repeating timer; then _updateInTouch() may declare a long press
 * or handleMoved() a swipe, whichever comes first. Once `state` has left undecided neither can
 * change it. handleEnded() reports a tap if nothing was decided, and both it and handleCancelled()
 * make the listener ready for the next touch.
 */
#include "game/common/EventListenerGesture.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"

using namespace engine;

namespace {
constexpr const char* kHoldTimerKey = "_updateInTouch";
constexpr int kUndecided = 0;
constexpr int kLongPress = 2;
constexpr int kSwipe = 3;

int64_t nowMicros() {
    return int64_t(std::llround(engine::clock().nowPrecise() * 1'000'000.0));
}
}  // namespace

RefPtr<EventListenerGesture> EventListenerGesture::create() {
    return engine::create<EventListenerGesture>();
}

EventListenerGesture::~EventListenerGesture() {
    stopHoldTimer();
}

bool EventListenerGesture::init() {
    if (!EventListenerTouchOneByOne::init()) return false;
    onTouchBegan = [this](Touch* touch, Event*) { return handleBegan(touch); };
    onTouchMoved = [this](Touch* touch, Event*) { handleMoved(touch); };
    onTouchEnded = [this](Touch* touch, Event*) { handleEnded(touch); };
    onTouchCancelled = [this](Touch*, Event*) { handleCancelled(); };
    return true;
}

void EventListenerGesture::setLongTapThreshouldSeconds(const float& seconds) {
    if (seconds > 0) longTapThresholdSeconds = seconds;
}

void EventListenerGesture::setSwipeThreshouldDistance(const float& distance) {
    if (distance > 0) swipeThresholdDistance = distance;
}

bool EventListenerGesture::checkAvailable() const {
    return static_cast<bool>(onTouchBegan);
}

RefPtr<EventListenerGesture> EventListenerGesture::clone() const {
    // create() runs init(), which ties the touch handlers to the copy itself. Only the gesture
    // callbacks and settings are carried over, not a touch in progress.
    auto copy = create();
    if (!copy) return nullptr;
    copy->onTap = onTap;
    copy->onLongTapBegan = onLongTapBegan;
    copy->onLongTapEnded = onLongTapEnded;
    copy->onSwipe = onSwipe;
    copy->longTapThresholdSeconds = longTapThresholdSeconds;
    copy->swipeThresholdDistance = swipeThresholdDistance;
    copy->setSwallowTouches(isSwallowTouches());
    return copy;
}

void EventListenerGesture::stopHoldTimer() {
    // peekInstance() may give null, in which case there is no scheduler to leave.
    if (Director* director = Director::peekInstance())
        director->getScheduler()->unschedule(kHoldTimerKey, targetId());
}

bool EventListenerGesture::handleBegan(Touch* touch) {
    // A second finger is refused while the first is down, so it cannot reset the start time and
    // place.
    if (touching) return false;
    touching = true;
    state = kUndecided;
    touchStartMicros = nowMicros();
    startLocation = currentLocation = touch->getLocation();
    Director::getInstance()->getScheduler()->schedule([this](float dt) { _updateInTouch(dt); }, targetId(),
                                                      0.05f, false, kHoldTimerKey);
    return true;
}

void EventListenerGesture::_updateInTouch(float) {
    // The timer stops itself on the first tick after a decision.
    if (state != kUndecided) {
        stopHoldTimer();
        return;
    }
    double elapsed = double(nowMicros() - touchStartMicros) / 1'000'000.0;
    // Checked only on ticks, so the long press comes at the first tick past the threshold, not
    // exactly on it. It reports the last place the finger moved to.
    if (elapsed > longTapThresholdSeconds) {
        state = kLongPress;
        if (onLongTapBegan) onLongTapBegan(currentLocation);
    }
}

void EventListenerGesture::handleMoved(Touch* touch) {
    if (state != kUndecided) return;
    currentLocation = touch->getLocation();
    float dx = currentLocation.x - startLocation.x;
    float dy = currentLocation.y - startLocation.y;
    // The distances are cut to whole units before comparing: with a threshold of 10, a move of
    // 10.9 counts as 10 and is no swipe, while 11 is.
    int ax = int(std::fabs(dx));
    int ay = int(std::fabs(dy));
    SwipeDirection direction;
    // The longer axis decides and a tie goes to the horizontal one: 12 right and 12 up is a swipe
    // to the right.
    if (ax < ay) {
        if (!(float(ay) > swipeThresholdDistance)) return;
        direction = dy >= 0 ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        if (!(float(ax) > swipeThresholdDistance)) return;
        direction = dx >= 0 ? SwipeDirection::Right : SwipeDirection::Left;
    }
    state = kSwipe;
    if (onSwipe) onSwipe(direction);
}

void EventListenerGesture::handleEnded(Touch* touch) {
    // A callback may remove this listener, and the lines after it still use the fields.
    RefPtr<EventListenerGesture> keep(this);
    Vec2 delta = touch->getDelta();
    // Tap and long-press end receive the touch's last movement, not its location. A swipe was
    // already reported, so its release only resets.
    if (state == kUndecided && onTap) onTap(delta);
    if (state == kLongPress && onLongTapEnded) onLongTapEnded(delta);
    stopHoldTimer();
    state = kUndecided;
    touching = false;
}

// Resets like a normal end but calls none of the callbacks.
void EventListenerGesture::handleCancelled() {
    stopHoldTimer();
    state = kUndecided;
    touching = false;
}
