#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list that callbacks may change while it is being walked: the one helper behind the scheduler,
// the action manager and the event dispatcher.
//
// - While any walk is in progress (nesting depth > 0), add() parks the item in a pending list; it is
//   not visited by walks already running and joins the list when the outermost walk ends.
// - remove marks an item dead; dead items are skipped at once by every walk (also the ones further
//   up the stack) and are destroyed only when the outermost walk ends, so a callback that removes
//   itself is not destroyed while it is still running.
// - With an ordering, items are kept sorted; equal items keep their order of arrival.
template <class T>
class SafeList {
  public:
    using Less = std::function<bool(const T&, const T&)>;

    SafeList() = default;
    explicit SafeList(Less less) : less_(std::move(less)) {}
    SafeList(const SafeList&) = delete;
    SafeList& operator=(const SafeList&) = delete;

    // Keeps a walk open for as long as it lives (for walks that need their own visiting order).
    class Walk {
      public:
        explicit Walk(SafeList& list) : list_(list) { ++list_.depth_; }
        ~Walk() {
            if (--list_.depth_ == 0) list_.compact();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

      private:
        SafeList& list_;
    };

    void add(T item) {
        if (depth_ > 0) {
            pending_.push_back(Slot{std::move(item), true});
        } else {
            insert(Slot{std::move(item), true});
        }
    }

    // Marks every live item that matches as dead (or erases it when no walk is running).
    // Returns how many matched.
    template <class Pred>
    size_t removeIf(Pred pred) {
        size_t count = 0;
        for (auto* slots : {&slots_, &pending_}) {
            for (Slot& s : *slots) {
                if (s.alive && pred(s.item)) {
                    s.alive = false;
                    ++count;
                }
            }
        }
        if (count > 0 && depth_ == 0) compact();
        return count;
    }

    void clear() {
        removeIf([](const T&) { return true; });
    }

    // Visits every live item present when the walk started; fn(T&) may add, remove and walk again.
    template <class Fn>
    void forEach(Fn&& fn) {
        Walk walk(*this);
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].alive) fn(slots_[i].item);
        }
    }

    // The first live item that matches, pending ones included; null if none.
    template <class Pred>
    T* find(Pred pred) {
        for (auto* slots : {&slots_, &pending_}) {
            for (Slot& s : *slots) {
                if (s.alive && pred(s.item)) return &s.item;
            }
        }
        return nullptr;
    }
    template <class Pred>
    const T* find(Pred pred) const {
        return const_cast<SafeList*>(this)->find(std::move(pred));
    }

    // Index access for walks that choose their own order (inside a Walk; indices stay valid until
    // the outermost walk ends). Pending items are not reachable this way.
    size_t slotCount() const { return slots_.size(); }
    bool isAlive(size_t i) const { return slots_[i].alive; }
    T& at(size_t i) { return slots_[i].item; }

    size_t liveCount() const {
        size_t n = 0;
        for (auto* slots : {&slots_, &pending_}) {
            for (const Slot& s : *slots) n += s.alive ? 1 : 0;
        }
        return n;
    }
    bool isWalking() const { return depth_ > 0; }

  private:
    struct Slot {
        T item;
        bool alive;
    };

    void insert(Slot slot) {
        if (!less_) {
            slots_.push_back(std::move(slot));
            return;
        }
        auto pos = std::upper_bound(slots_.begin(), slots_.end(), slot,
                                    [this](const Slot& a, const Slot& b) { return less_(a.item, b.item); });
        slots_.insert(pos, std::move(slot));
    }

    void compact() {
        // Moving the dead out first lets their destructors add or remove items (a node dying in a
        // callback releases its own listeners) without touching the vectors being compacted.
        std::vector<Slot> dead;
        auto split =
            std::stable_partition(slots_.begin(), slots_.end(), [](const Slot& s) { return s.alive; });
        std::move(split, slots_.end(), std::back_inserter(dead));
        slots_.erase(split, slots_.end());
        std::vector<Slot> arrivals = std::exchange(pending_, {});
        for (Slot& s : arrivals) {
            if (s.alive)
                insert(std::move(s));
            else
                dead.push_back(std::move(s));
        }
        // Destructors run with the list in a consistent state; anything they add lands normally.
        dead.clear();
    }

    Less less_;
    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    int depth_ = 0;
};

}  // namespace engine
