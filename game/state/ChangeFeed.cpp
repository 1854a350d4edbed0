/*
 * Keeps the listeners in one shared list that the feed owns and each subscription watches weakly;
 * the id handed out by listen is what later finds the entry to remove.
 */
#include "game/state/ChangeFeed.h"

#include "engine/core/SafeList.h"

struct ChangeFeed::Subscription::Listeners {
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    engine::SafeList<Entry> list;
    // Ids start at 1, so 0 is left for a subscription that holds nothing.
    uint64_t nextId = 1;
};

// The source is left with no list and id 0, so its destructor removes nothing.
ChangeFeed::Subscription::Subscription(Subscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}

ChangeFeed::Subscription& ChangeFeed::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Must come before the fields are overwritten, or the old listener would stay in its list
        // with no id left to remove it.
        reset();
        listeners_ = std::move(other.listeners_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ChangeFeed::Subscription::reset() {
    // A subscription may outlive its feed: the lock then fails and only the fields are cleared.
    if (auto listeners = listeners_.lock()) {
        const uint64_t id = id_;
        listeners->list.removeIf([id](const Listeners::Entry& e) { return e.id == id; });
    }
    listeners_.reset();
    id_ = 0;
}

ChangeFeed::ChangeFeed() : listeners_(std::make_shared<Subscription::Listeners>()) {}
ChangeFeed::~ChangeFeed() = default;

ChangeFeed::Subscription ChangeFeed::listen(Listener listener) {
    const uint64_t id = listeners_->nextId++;
    listeners_->list.add({id, std::move(listener)});
    return Subscription(listeners_, id);
}

void ChangeFeed::publish(const StateChange& change) {
    // Held for the delivery: a listener may drop the last other reference (a reset of the game).
    std::shared_ptr<Subscription::Listeners> listeners = listeners_;
    listeners->list.forEach([&change](Subscription::Listeners::Entry& e) { e.fn(change); });
}
