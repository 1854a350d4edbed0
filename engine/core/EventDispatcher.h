#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/EventCustom.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {

class Node;

// Base of every listener. A listener registered with scene-graph priority lives as long as its node.
class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard, Custom };
    explicit EventListener(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    Kind kind_;
    bool enabled_ = true;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom&)>;
    static RefPtr<EventListenerCustom> create(std::string eventName, Callback callback);
    EventListenerCustom() : EventListener(Kind::Custom) {}
    bool init(std::string eventName, Callback callback);
    const std::string& eventName() const { return eventName_; }
    void invoke(EventCustom& event) { if (callback_) callback_(event); }

private:
    std::string eventName_;
    Callback callback_;
};

// Delivers touches (one by one, with swallowing), the back key and named custom events.
// Custom events are delivered synchronously inside dispatchCustomEvent. Adding or removing listeners
// (itself or others) and dispatching further events from inside a listener are safe; a listener removed
// during a dispatch is not called again.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int fixedPriority);
    // Fixed priority 1; returns the listener so that it can be removed later.
    EventListenerCustom* addCustomEventListener(std::string eventName, EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(std::string_view eventName);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();

    void dispatchCustomEvent(std::string_view eventName);
    void dispatchCustomEvent(std::string_view eventName, const char* text);
    void dispatchCustomEvent(std::string_view eventName, const Value& value);

    // Touch and keyboard dispatch entry points, used by the hosts' input layer; declared by the
    // implementation alongside the touch listener types.
    struct Impl;

private:
    void dispatch(EventCustom& event);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
