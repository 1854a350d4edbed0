/*
 * Keeps listeners of all kinds in one slot list and routes custom events, keys and new touches
 * through a shared ordered walk that picks candidates by kind, sorts them and calls them one by
 * one. A touch begin also records which listeners claimed that finger. Moves, ends and cancels
 * skip the walk and go straight to those claimers, so they do nothing for a finger id that has no
 * recorded begin. Removal clears a flag on the listener itself, which lets both delivery paths
 * recognise a removed listener they still hold.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Node.h"
#include "engine/core/SafeList.h"
#include "engine/core/Touch.h"

namespace engine {

RefPtr<EventListenerCustom> EventListenerCustom::create(std::string eventName, Callback callback) {
    // The namespace qualifier is required: inside this member, a plain create would find the
    // class's own function and not the template.
    return engine::create<EventListenerCustom>(std::move(eventName), std::move(callback));
}

bool EventListenerCustom::init(std::string eventName, Callback callback) {
    eventName_ = std::move(eventName);
    callback_ = std::move(callback);
    return true;
}

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return engine::create<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return engine::create<EventListenerKeyboard>();
}

namespace {

// Position of a node in drawing order, comparable across nodes: at each level the child's slot among
// its siblings, where the parent itself sits between its negative-z children and the others.
// Later in drawing order = in front.
std::vector<int64_t> drawingOrderKey(Node* node) {
    // The path is collected from the node up to its root and then reversed, so that keys compare
    // from the root down and the first level where two nodes differ decides.
    std::vector<Node*> path;
    for (Node* n = node; n; n = n->getParent()) path.push_back(n);
    std::reverse(path.begin(), path.end());

    std::vector<int64_t> key;
    key.reserve(path.size() + 1);
    // Separate trees (the two scenes of a transition) are ordered by creation: the newer in front.
    key.push_back(static_cast<int64_t>(path.front()->targetId()));
    // Number of negative-z children, which is the place the node itself takes among its children.
    // With children at z -1, 0 and 5 the slots are 0 for the first, 1 for the node itself, then 2
    // and 3.
    auto selfSlot = [](Node* n) {
        n->sortAllChildren();
        int64_t negatives = 0;
        for (const auto& c : n->getChildren()) {
            if (c->getLocalZOrder() < 0) ++negatives;
        }
        return negatives;
    };
    for (size_t i = 1; i < path.size(); ++i) {
        Node* parent = path[i - 1];
        // Indexes mean drawing order only after sorting, so the siblings are sorted before the
        // search.
        parent->sortAllChildren();
        const auto& siblings = parent->getChildren();
        int64_t index = 0;
        for (size_t s = 0; s < siblings.size(); ++s) {
            if (siblings[s].get() == path[i]) index = static_cast<int64_t>(s);
        }
        // Children with z of 0 or more move up by one to leave a free slot for the parent.
        key.push_back(path[i]->getLocalZOrder() < 0 ? index : index + 1);
    }
    // The node's own slot closes the key. Without it a parent's key would be a mere prefix of its
    // children's keys and would sort behind even the negative-z ones.
    key.push_back(selfSlot(node));
    return key;
}

struct Entry {
    RefPtr<EventListener> listener;
};

// One finger between its begin and its end or cancel. It owns references to its claimers, so they
// outlive their removal from the listener list.
struct TouchState {
    explicit TouchState(int id, const Vec2& location) : touch(id, location) {}
    Touch touch;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimedBy;
};

}  // namespace

struct EventDispatcher::Impl {
    SafeList<Entry> listeners;
    // Grows with each registration, so no two registrations in this dispatcher tie and the sort
    // below has a definite result.
    uint64_t nextArrival = 1;
    std::map<int, std::shared_ptr<TouchState>> touches;

    // Fixed-priority listeners have no node, so they pass without the running and visibility
    // checks.
    static bool eligible(const EventListener& l, bool needsVisibility) {
        if (!l.isRegistered() || !l.isEnabled() || l.isPaused()) return false;
        Node* node = l.getAssociatedNode();
        if (!node) return true;
        if (!node->isRunning()) return false;
        return !needsVisibility || node->isEffectivelyVisible();
    }

    // Calls fn(listener) for every eligible listener of the kind that passes the filter, in priority
    // order; fn returns false to stop.
    template <class Filter, class Fn>
    void walkInOrder(EventListener::Kind kind, Filter filter, Fn fn) {
        // Candidates are looked up again by slot number after callbacks have run, so slots must
        // keep their numbers for as long as this walk is open.
        SafeList<Entry>::Walk walk(listeners);
        struct Candidate {
            size_t slot;
            int group;
            int priority;
            std::vector<int64_t> graphKey;
            uint64_t arrival;
        };
        // The order is fixed before the first callback. A listener added by a callback is not in
        // it, and a filter sees the listeners as they were at the start.
        std::vector<Candidate> order;
        for (size_t i = 0; i < listeners.slotCount(); ++i) {
            if (!listeners.isAlive(i)) continue;
            EventListener& l = *listeners.at(i).listener;
            if (l.kind() != kind || !filter(l)) continue;
            Candidate c{i, 0, l.getFixedPriority(), {}, l.orderOfArrival_};
            if (l.getAssociatedNode()) {
                c.group = 1;
                c.graphKey = drawingOrderKey(l.getAssociatedNode());
            } else {
                // Groups run 0 for negative fixed priorities, 1 for scene-graph listeners, 2 for
                // the other fixed ones. Priorities -5 and -1 thus come before the nodes'
                // listeners, and 0 and 1 after them.
                c.group = l.getFixedPriority() < 0 ? 0 : 2;
            }
            order.push_back(std::move(c));
        }
        std::sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
            if (a.group != b.group) return a.group < b.group;
            // The comparison is reversed because a larger key is drawn later, and what is in front
            // must hear the event first.
            if (a.group == 1 && a.graphKey != b.graphKey) return a.graphKey > b.graphKey;
            if (a.priority != b.priority) return a.priority < b.priority;
            return a.arrival < b.arrival;
        });
        for (const Candidate& c : order) {
            if (!listeners.isAlive(c.slot)) continue;
            // Held for the call: the callback may remove its listener or destroy its node.
            RefPtr<EventListener> keep = listeners.at(c.slot).listener;
            // Checked here and not while collecting, since an earlier callback in this walk may
            // have paused or disabled the listener or hidden its node.
            if (!eligible(*keep, kind == EventListener::Kind::TouchOneByOne)) continue;
            RefPtr<Node> keepNode(keep->getAssociatedNode());
            if (!fn(*keep)) break;
        }
    }

    // Takes out each listener that matches the predicate and clears its flag. The flag matters
    // beyond the list: touches keep their own references to claimers and test it before calling
    // them.
    void markRemoved(auto pred) {
        listeners.removeIf([&](Entry& e) {
            if (!pred(*e.listener)) return false;
            e.listener->registered_ = false;
            return true;
        });
    }

    // Delivers a moved / ended / cancelled call to the listeners that claimed the touch.
    void deliverToClaimers(const std::shared_ptr<TouchState>& state, EventTouch::Code code) {
        EventTouch event(code);
        // Iterates over a copy, because the loop erases from the original and callbacks may change
        // it too.
        const auto claimers = state->claimedBy;
        for (const auto& l : claimers) {
            // Must come before the node is used: removal leaves the node pointer as it was, and
            // that node may be gone by now.
            if (!l->isRegistered()) continue;
            Node* node = l->getAssociatedNode();
            RefPtr<Node> keepNode(node);
            event.setCurrentTarget(node);
            if (!eligible(*l, true) && code != EventTouch::Code::Cancelled) {
                // Dropped from the claimers before the callback runs, so later moves or the end of
                // this touch no longer reach this listener.
                std::erase(state->claimedBy, l);
                if (l->onTouchCancelled) l->onTouchCancelled(&state->touch, &event);
                continue;
            }
            if (!eligible(*l, true)) continue;
            const auto& cb = code == EventTouch::Code::Moved   ? l->onTouchMoved
                             : code == EventTouch::Code::Ended ? l->onTouchEnded
                                                               : l->onTouchCancelled;
            if (cb) cb(&state->touch, &event);
            if (event.isStopped()) break;
        }
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    // Clears the registered flag on listeners that others still hold, so they don't look
    // registered after the dispatcher is gone.
    impl_->markRemoved([](const EventListener&) { return true; });
}

void EventDispatcher::addListener(RefPtr<EventListener> listener, Node* node, int fixedPriority) {
    // A listener has one registration at a time; adding it again changes neither its node nor its
    // priority until it is removed.
    if (!listener || listener->registered_) return;
    listener->registered_ = true;
    listener->paused_ = false;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    listener->orderOfArrival_ = impl_->nextArrival++;
    impl_->listeners.add(Entry{std::move(listener)});
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node) {
    if (!node) return;
    addListener(std::move(listener), node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int fixedPriority) {
    addListener(std::move(listener), nullptr, fixedPriority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(std::string eventName,
                                                             EventListenerCustom::Callback callback) {
    auto listener = EventListenerCustom::create(std::move(eventName), std::move(callback));
    // Taken before the move empties the smart pointer. The list holds the reference, so the caller
    // gets a non-owning pointer that can dangle once the listener is removed.
    EventListenerCustom* raw = listener.get();
    addEventListenerWithFixedPriority(std::move(listener), 1);
    return raw;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    impl_->markRemoved([&](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeCustomEventListeners(std::string_view eventName) {
    impl_->markRemoved([&](const EventListener& l) {
        // The kind test guards the cast that follows it.
        return l.kind() == EventListener::Kind::Custom &&
               static_cast<const EventListenerCustom&>(l).eventName() == eventName;
    });
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    // Fixed-priority listeners have a null node, so a null argument would otherwise match and
    // remove all of them.
    if (!node) return;
    impl_->markRemoved([&](const EventListener& l) { return l.getAssociatedNode() == node; });
}

void EventDispatcher::removeAllEventListeners() {
    impl_->markRemoved([](const EventListener&) { return true; });
}

namespace {
bool isInSubtree(Node* node, Node* root) {
    for (Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}
}  // namespace

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    impl_->listeners.forEach([&](Entry& e) {
        Node* n = e.listener->getAssociatedNode();
        // Pausing sets a plain flag and keeps no count, so a single resume undoes several pauses.
        // Fixed-priority listeners are left alone.
        if (n && (n == node || (recursive && isInSubtree(n, node)))) e.listener->paused_ = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    impl_->listeners.forEach([&](Entry& e) {
        Node* n = e.listener->getAssociatedNode();
        if (n && (n == node || (recursive && isInSubtree(n, node)))) e.listener->paused_ = false;
    });
}

size_t EventDispatcher::getListenerCount() const {
    return impl_->listeners.liveCount();
}

// Looks at the listeners only, not at the dispatcher's own enabled and input switches. A node with
// several such listeners appears once for each.
std::vector<Node*> EventDispatcher::nodesTakingTouches() const {
    std::vector<Node*> nodes;
    for (size_t i = 0; i < impl_->listeners.slotCount(); ++i) {
        if (!impl_->listeners.isAlive(i)) continue;
        const EventListener& l = *impl_->listeners.at(i).listener;
        if (l.kind() != EventListener::Kind::TouchOneByOne || !l.getAssociatedNode()) continue;
        if (!static_cast<const EventListenerTouchOneByOne&>(l).isSwallowTouches()) continue;
        if (Impl::eligible(l, true)) nodes.push_back(l.getAssociatedNode());
    }
    return nodes;
}

void EventDispatcher::dispatchCustomEvent(std::string_view eventName) {
    EventCustom event{std::string(eventName)};
    dispatch(event);
}

void EventDispatcher::dispatchCustomEvent(std::string_view eventName, const char* text) {
    EventCustom event{std::string(eventName), text};
    dispatch(event);
}

void EventDispatcher::dispatchCustomEvent(std::string_view eventName, const Value& value) {
    // The event borrows the caller's value by address. Delivery finishes before this returns, so a
    // listener that needs the value later must copy it.
    EventCustom event{std::string(eventName), nullptr, &value};
    dispatch(event);
}

void EventDispatcher::dispatch(EventCustom& event) {
    if (!enabled_) return;
    impl_->walkInOrder(
        EventListener::Kind::Custom,
        [&](const EventListener& l) {
            return static_cast<const EventListenerCustom&>(l).eventName() == event.name;
        },
        [&](EventListener& l) {
            static_cast<EventListenerCustom&>(l).invoke(event);
            // Custom events cannot be stopped; each eligible listener of that name is called with
            // the same event object.
            return true;
        });
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (!enabled_ || !inputEnabled_) return;
    // A begin for a finger we still track means we missed its end: close the old touch first.
    if (impl_->touches.contains(id)) dispatchTouchCancelled(id, location);
    // Shared ownership keeps the touch alive through this walk even if a callback ends or cancels
    // it and so erases it from the map.
    auto state = std::make_shared<TouchState>(id, location);
    impl_->touches[id] = state;
    EventTouch event(EventTouch::Code::Began);
    impl_->walkInOrder(
        EventListener::Kind::TouchOneByOne, [](const EventListener&) { return true; },
        [&](EventListener& base) {
            auto& l = static_cast<EventListenerTouchOneByOne&>(base);
            // Without a begin callback a listener cannot claim, so its other touch callbacks don't
            // run either.
            if (!l.onTouchBegan) return true;
            event.setCurrentTarget(l.getAssociatedNode());
            const bool claimed = l.onTouchBegan(&state->touch, &event);
            // A listener that removed itself in its begin callback is not recorded, even if it
            // returned true.
            if (claimed && l.isRegistered()) {
                state->claimedBy.emplace_back(&l);
                // A claim without swallowing lets the walk go on, so one touch can have several
                // claimers. They are stored, and later called, in walk order.
                if (l.isSwallowTouches()) return false;
            }
            return !event.isStopped();
        });
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    auto state = it->second;
    // The position is updated even while the dispatcher is disabled, so it is current when
    // delivery resumes.
    state->touch.moveTo(location);
    if (!enabled_) return;
    impl_->deliverToClaimers(state, EventTouch::Code::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    auto state = it->second;
    // Erased before delivery, so a callback that begins a touch with the same id starts a new one,
    // and a second end for this id is ignored. The local pointer keeps the state alive.
    impl_->touches.erase(it);
    if (state->touch.getLocation() != location) state->touch.moveTo(location);
    if (!enabled_) return;
    impl_->deliverToClaimers(state, EventTouch::Code::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    auto state = it->second;
    impl_->touches.erase(it);
    if (state->touch.getLocation() != location) state->touch.moveTo(location);
    // Unlike moves and ends, this does not test the enabled switch, so claimers can drop their
    // pressed state while the dispatcher is disabled.
    impl_->deliverToClaimers(state, EventTouch::Code::Cancelled);
}

void EventDispatcher::cancelAllTouches() {
    // Ids are copied first because each cancel erases from the map. If a callback has already
    // closed one of them, its cancel finds nothing and returns.
    std::vector<std::pair<int, Vec2>> active;
    for (const auto& [id, state] : impl_->touches) active.emplace_back(id, state->touch.getLocation());
    for (const auto& [id, location] : active) dispatchTouchCancelled(id, location);
}

// Keys are not tracked as touches are: press and release are separate walks, each testing the
// switches and eligibility at its own moment.
void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (!enabled_) return;
    if (!inputEnabled_) return;
    EventKeyboard event(key, true);
    impl_->walkInOrder(
        EventListener::Kind::Keyboard, [](const EventListener&) { return true; },
        [&](EventListener& base) {
            auto& l = static_cast<EventListenerKeyboard&>(base);
            event.setCurrentTarget(l.getAssociatedNode());
            if (l.onKeyPressed) l.onKeyPressed(key, &event);
            return !event.isStopped();
        });
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (!enabled_) return;
    if (!inputEnabled_) return;
    EventKeyboard event(key, false);
    impl_->walkInOrder(
        EventListener::Kind::Keyboard, [](const EventListener&) { return true; },
        [&](EventListener& base) {
            auto& l = static_cast<EventListenerKeyboard&>(base);
            event.setCurrentTarget(l.getAssociatedNode());
            // A listener without this callback is passed over and the key goes on to the next one.
            if (l.onKeyReleased) l.onKeyReleased(key, &event);
            return !event.isStopped();
        });
}

}  // namespace engine
