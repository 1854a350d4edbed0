#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventCustom.h"
#include "engine/core/Geometry.h"
#include "engine/core/KeyCode.h"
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

    // True from registration until removal (a removed listener is never called again).
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }
    // The node of a scene-graph listener, else null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t orderOfArrival_ = 0;
};

class EventListenerCustom : public EventListener {
  public:
    using Callback = std::function<void(EventCustom&)>;
    static RefPtr<EventListenerCustom> create(std::string eventName, Callback callback);
    EventListenerCustom() : EventListener(Kind::Custom) {}
    bool init(std::string eventName, Callback callback);
    const std::string& eventName() const { return eventName_; }
    void invoke(EventCustom& event) {
        if (callback_) callback_(event);
    }

  private:
    std::string eventName_;
    Callback callback_;
};

// Delivers touches (one by one, with swallowing), the back key and named custom events.
// Custom events are delivered synchronously inside dispatchCustomEvent. Adding or removing listeners
// (itself or others) and dispatching further events from inside a listener are safe; a listener removed
// during a dispatch is not called again, and one added during a dispatch first hears the next one.
//
// Order: fixed priorities below 0 (lowest first), then scene-graph listeners front-most first (the
// reverse of drawing order), then fixed priorities 0 and above (lowest first); ties in order of
// registration. A scene-graph listener hears nothing while its node is not running or is paused; for
// touches also while the node or any ancestor is invisible. A listener that claimed a touch and then
// stops being eligible gets onTouchCancelled once instead of the rest of that touch.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int fixedPriority);
    // Fixed priority 1; returns the listener so that it can be removed later.
    EventListenerCustom* addCustomEventListener(std::string eventName,
                                                EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(std::string_view eventName);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();

    void dispatchCustomEvent(std::string_view eventName);
    void dispatchCustomEvent(std::string_view eventName, const char* text);
    void dispatchCustomEvent(std::string_view eventName, const Value& value);

    // Entry points for the hosts' input layer; locations are in design space (Y up).
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    // Cancels every touch in progress (the app going to the background, a scene switch).
    void cancelAllTouches();
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    // With the dispatcher disabled nothing is delivered (custom events included).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Input off: new touches and keys are dropped, custom events still flow (transitions use this so
    // the game's timers keep talking while the screen fades).
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool isInputEnabled() const { return inputEnabled_; }
    // Registered listeners, all kinds (diagnostics and tests).
    size_t getListenerCount() const;
    // The nodes that a touch could be taken by now: each has a registered, enabled touch listener that
    // swallows the touches it takes, and is running and visible. In no particular order; for checks of
    // what lies under what.
    std::vector<Node*> nodesTakingTouches() const;

    struct Impl;

  private:
    void dispatch(EventCustom& event);
    void addListener(RefPtr<EventListener> listener, Node* node, int fixedPriority);
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
    bool inputEnabled_ = true;
};

}  // namespace engine
