#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyCode.h"

namespace engine {

class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode key_;
    bool pressed_;
};

// Every eligible keyboard listener hears a key, in priority order, until one stops propagation.
class EventListenerKeyboard : public EventListener {
  public:
    using Callback = std::function<void(KeyCode, Event*)>;
    static RefPtr<EventListenerKeyboard> create();
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    bool init() { return true; }

    Callback onKeyPressed;
    Callback onKeyReleased;
};

}  // namespace engine
