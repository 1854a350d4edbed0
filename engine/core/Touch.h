/*
 * Tracks a finger's start, previous and current positions, and defines the event type that reports
 * a touch phase.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Geometry.h"

namespace engine {

// One finger, in design-space coordinates (Y up).
class Touch {
  public:
    // All three positions start equal, so the delta is zero until the first move.
    Touch(int id, const Vec2& location)
        : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The old location must be saved before it is overwritten, or getDelta() would be zero. Moving
    // from (10, 10) to (13, 14) gives (3, 4).
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

class EventTouch : public Event {
  public:
    enum class Code { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Code code) : Event(Type::Touch), code_(code) {}
    Code getEventCode() const { return code_; }

  private:
    Code code_;
};

}  // namespace engine
