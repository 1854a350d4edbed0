#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/EventListenerTouch.h"

// Classifies one touch at a time as a tap, a long press or a four-way swipe.
class EventListenerGesture : public engine::EventListenerTouchOneByOne {
  public:
    enum class SwipeDirection { Up = 1, Down = 2, Left = 3, Right = 4 };

    static engine::RefPtr<EventListenerGesture> create();
    EventListenerGesture() = default;
    ~EventListenerGesture() override;
    bool init();

    std::function<void(const engine::Vec2&)> onTap;
    std::function<void(const engine::Vec2&)> onLongTapBegan;
    std::function<void(const engine::Vec2&)> onLongTapEnded;
    std::function<void(SwipeDirection)> onSwipe;

    // Values of 0 or less are ignored.
    void setLongTapThreshouldSeconds(const float& seconds);
    void setSwipeThreshouldDistance(const float& distance);
    float getLongTapThresholdSeconds() const { return longTapThresholdSeconds; }
    float getSwipeThresholdDistance() const { return swipeThresholdDistance; }

    bool checkAvailable() const;
    engine::RefPtr<EventListenerGesture> clone() const;

    // The hold timer, every 0.05 s while a touch is down.
    void _updateInTouch(float dt);
    int getState() const { return state; }
    bool isTouching() const { return touching; }

  private:
    bool handleBegan(engine::Touch* touch);
    void handleMoved(engine::Touch* touch);
    void handleEnded(engine::Touch* touch);
    void handleCancelled();
    void stopHoldTimer();

    float longTapThresholdSeconds = 0.1f;
    float swipeThresholdDistance = 10.0f;
    int64_t touchStartMicros = 0;
    engine::Vec2 startLocation;
    engine::Vec2 currentLocation;
    int state = 0;  // 0 undecided, 2 long press, 3 swipe
    bool touching = false;
};
