#pragma once

#include <functional>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

namespace engine {

// Touches one at a time. onTouchBegan returns true to claim the touch: only the listeners that claimed
// it get its moved / ended / cancelled calls. With swallowing on, a claim stops the touch from reaching
// the listeners behind. Hit-testing is the callback's business (convertTouchToNodeSpace + bounds).
class EventListenerTouchOneByOne : public EventListener {
  public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using Callback = std::function<void(Touch*, Event*)>;

    static RefPtr<EventListenerTouchOneByOne> create();
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool init() { return true; }

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    BeganCallback onTouchBegan;
    Callback onTouchMoved;
    Callback onTouchEnded;
    Callback onTouchCancelled;

  private:
    bool swallowTouches_ = false;
};

}  // namespace engine
