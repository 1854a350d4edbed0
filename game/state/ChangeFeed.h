#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "game/state/StateChange.h"

// The typed changes of the game, delivered synchronously on the game thread to whoever listens. A
// listener lives as long as its Subscription: a screen keeps it as a member, so it goes with the screen.
// Listening, stopping and publishing from inside a listener are safe; a listener removed during a
// delivery is not called again.
class ChangeFeed {
  public:
    using Listener = std::function<void(const StateChange&)>;

    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset();

      private:
        friend class ChangeFeed;
        struct Listeners;
        Subscription(std::weak_ptr<Listeners> listeners, uint64_t id) : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        uint64_t id_ = 0;
    };

    ChangeFeed();
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

    [[nodiscard]] Subscription listen(Listener listener);
    // Only the changes of one kind: feed.on<change::Floor>([](const change::Floor& c) { ... }).
    template <class Change, class Fn>
    [[nodiscard]] Subscription on(Fn fn) {
        return listen([fn = std::move(fn)](const StateChange& c) {
            if (const Change* mine = std::get_if<Change>(&c)) fn(*mine);
        });
    }

    void publish(const StateChange& change);

  private:
    std::shared_ptr<Subscription::Listeners> listeners_;
};
