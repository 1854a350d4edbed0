#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Timers keyed by (target, key). Every callback runs on the game thread inside update().
//
// Time semantics: a timer fires when its accumulated time reaches its interval (after the initial
// delay); a late frame fires it at most once and carries the remainder, so there is no catch-up burst
// and a timer cancelled inside its own callback never fires again.
// - With a delay, the first firing comes when the delay has passed, then one every interval; without
//   one, the first firing comes after one interval (interval 0 = every update).
// - The callback receives the time accumulated since its previous firing.
// - The remainder carried is less than one interval: a frame late by several intervals drops the
//   missed firings instead of replaying them.
// - A timer scheduled while update() runs first advances in the next update().
// - `paused` = true pauses the whole target (as a node that is not on stage yet); false leaves the
//   target's paused state as it is.
// - Rescheduling from inside the timer's own final call (a one-shot re-arming itself) starts a new
//   timer with the new parameters.
// Order inside update(): the main-thread queue, then per-frame callbacks, then timers.
class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();

    // Scheduling an existing (target, key) again only updates its interval (and nothing else).
    // repeat = number of extra firings after the first (0 = once), kRepeatForever for ever.
    void schedule(SchedulerFunc callback, TargetId target, float interval, unsigned repeat, float delay,
                  bool paused, std::string_view key);
    void schedule(SchedulerFunc callback, TargetId target, float interval, bool paused,
                  std::string_view key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void scheduleOnce(SchedulerFunc callback, TargetId target, float delay, std::string_view key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
    }
    void unschedule(std::string_view key, TargetId target);
    void unscheduleAllForTarget(TargetId target);
    // Unschedules everything of a target that is going away and forgets its paused state.
    void forgetTarget(TargetId target);
    bool isScheduled(std::string_view key, TargetId target) const;

    // A per-frame callback for the target (one per target), lower priority runs first.
    void scheduleUpdate(TargetId target, int priority, SchedulerFunc callback);
    void unscheduleUpdate(TargetId target);
    bool isUpdateScheduled(TargetId target) const;

    void pauseTarget(TargetId target);
    void resumeTarget(TargetId target);
    bool isTargetPaused(TargetId target) const;
    // Pauses every target and returns the ones it paused (the app going to the background).
    std::unordered_set<TargetId> pauseAllTargets();
    void resumeTargets(const std::unordered_set<TargetId>& targets);

    // Thread-safe: queue a function to run on the game thread at the start of the next update().
    void performFunctionInMainThread(std::function<void()> function);

    // Advances every timer by dt (seconds) and runs what is due.
    void update(float dt);

    // Time scale for every timer (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float timeScale_ = 1.0f;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
};

}  // namespace engine
