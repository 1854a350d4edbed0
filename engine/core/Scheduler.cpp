/*
 * Runs timed and per-frame callbacks from one update() call a frame. Timers and per-frame entries
 * sit in two lists that callbacks may change while they are walked, and a set of paused target ids
 * covers both kinds. Each frame, advance() adds the scaled time to a timer, decides whether it is
 * due and settles the remainder, then fire() calls it and retires it after its last repeat.
 * Cancelling sets a flag that fire() reads once the callback returns. Only the main-thread queue
 * is guarded by the mutex; the lists and the paused set are not locked.
 */
#include "engine/core/Scheduler.h"

#include <cmath>

#include "engine/core/SafeList.h"

namespace engine {
namespace {

// Frame times are floats; nine steps of 1/60 s must count as the 0.15 s they are meant to be.
constexpr double kTimeEpsilon = 1e-5;

struct Timer {
    TargetId target = 0;
    std::string key;
    SchedulerFunc callback;
    float interval = 0.0f;
    unsigned repeat = 0;
    float delay = 0.0f;
    // Time gathered towards the next firing, or towards the end of the delay while waitingForDelay
    // is set.
    double elapsed = 0.0;
    unsigned timesFired = 0;
    bool waitingForDelay = false;
    bool firing = false;
    bool cancelled = false;

    // Meaningful during a call, because timesFired counts only the calls already completed. With
    // repeat = 2 it holds 0, 1 and 2 in the three calls, so this is true in the third.
    bool finalFiring() const { return repeat != Scheduler::kRepeatForever && timesFired >= repeat; }
};

struct UpdateEntry {
    TargetId target = 0;
    int priority = 0;
    SchedulerFunc callback;
    bool cancelled = false;
};

}  // namespace

struct Scheduler::Impl {
    SafeList<Timer> timers;
    SafeList<UpdateEntry> updates{
        [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; }};
    // Kept by target rather than by timer, so a pause also holds for whatever the target schedules
    // later.
    std::unordered_set<TargetId> paused;

    Timer* findTimer(std::string_view key, TargetId target) {
        return timers.find(
            [&](const Timer& t) { return t.target == target && t.key == key && !t.cancelled; });
    }
    // The flag is set inside the predicate because the list's own dead mark cannot be seen from a
    // Timer, and fire() needs to know whether its callback cancelled it.
    void cancelTimers(auto pred) {
        timers.removeIf([&](Timer& t) {
            if (!pred(t)) return false;
            t.cancelled = true;
            return true;
        });
    }
    void cancelUpdates(TargetId target) {
        updates.removeIf([&](UpdateEntry& u) {
            if (u.target != target) return false;
            u.cancelled = true;
            return true;
        });
    }

    // The reference outlives the callback even when the timer cancels itself, since update() is
    // walking the list and removal is put off until that walk ends.
    void fire(Timer& t, float sinceLast) {
        t.firing = true;
        t.callback(sinceLast);
        t.firing = false;
        if (t.cancelled) return;
        // The count is compared before it is raised: repeat = 0 retires the timer after one call,
        // repeat = 2 after three. Endless timers skip the count altogether, so it cannot overflow.
        if (t.repeat != kRepeatForever && t.timesFired++ >= t.repeat) {
            cancelTimers([&](const Timer& other) { return &other == &t; });
        }
    }

    // Time is settled before fire(), so the callback finds the timer ready for its next interval.
    // Example with delay 1.0 and interval 0.5: at 1.2 elapsed the callback gets 1.2, 0.2 is
    // carried over, and the next firing is due 0.3 later.
    void advance(Timer& t, double dt) {
        t.elapsed += dt;
        if (t.waitingForDelay) {
            if (t.elapsed + kTimeEpsilon < t.delay) return;
            const double since = t.elapsed;
            // The tolerance can let a timer through slightly early, which would leave a negative
            // remainder without the clamp.
            t.elapsed = std::max(0.0, t.elapsed - t.delay);
            t.waitingForDelay = false;
            dropMissedIntervals(t);
            fire(t, static_cast<float>(since));
            return;
        }
        if (t.elapsed + kTimeEpsilon < t.interval) return;
        const double since = t.elapsed;
        t.elapsed = std::max(0.0, t.elapsed - t.interval);
        dropMissedIntervals(t);
        fire(t, static_cast<float>(since));
    }

    // A frame late by more than one whole interval fires once; the missed firings are dropped rather
    // than replayed in a burst. Code that must account for every second reads the clock instead.
    static void dropMissedIntervals(Timer& t) {
        // Interval 0.5 reached at 1.7 leaves 1.2 after the subtraction, which is cut to 0.2: one
        // firing instead of three. A zero interval must stay out of fmod, which would return NaN.
        if (t.interval > 0.0f && t.elapsed + kTimeEpsilon >= t.interval)
            t.elapsed = std::fmod(t.elapsed, t.interval);
        if (t.interval <= 0.0f) t.elapsed = 0.0;
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerFunc callback, TargetId target, float interval, unsigned repeat,
                         float delay, bool paused, std::string_view key) {
    if (Timer* existing = impl_->findTimer(key, target)) {
        // A timer in its last call is finished already: scheduling it again from its own callback
        // arms a fresh one, which is how one-shot timers re-arm themselves.
        if (!(existing->firing && existing->finalFiring())) {
            // Elapsed time is kept, so a shorter interval may already be due at the next update.
            existing->interval = std::max(0.0f, interval);
            return;
        }
        impl_->cancelTimers([&](const Timer& t) { return &t == existing; });
    }
    Timer t;
    t.target = target;
    t.key = std::string(key);
    t.callback = std::move(callback);
    t.interval = std::max(0.0f, interval);
    t.repeat = repeat;
    t.delay = std::max(0.0f, delay);
    t.waitingForDelay = t.delay > 0.0f;
    impl_->timers.add(std::move(t));
    if (paused) impl_->paused.insert(target);
}

void Scheduler::unschedule(std::string_view key, TargetId target) {
    impl_->cancelTimers([&](const Timer& t) { return t.target == target && t.key == key; });
}

void Scheduler::unscheduleAllForTarget(TargetId target) {
    impl_->cancelTimers([&](const Timer& t) { return t.target == target; });
    impl_->cancelUpdates(target);
}

// The paused id has to be erased separately, because unscheduling alone leaves it in the set.
void Scheduler::forgetTarget(TargetId target) {
    unscheduleAllForTarget(target);
    impl_->paused.erase(target);
}

// Still true during a one-shot's own call, as the timer is retired only after the callback
// returns.
bool Scheduler::isScheduled(std::string_view key, TargetId target) const {
    return impl_->findTimer(key, target);
}

void Scheduler::scheduleUpdate(TargetId target, int priority, SchedulerFunc callback) {
    // Dropping the old entry first keeps one callback per target. Replaced during an update, the
    // new one first runs in the next update.
    impl_->cancelUpdates(target);
    impl_->updates.add(UpdateEntry{target, priority, std::move(callback), false});
}

void Scheduler::unscheduleUpdate(TargetId target) {
    impl_->cancelUpdates(target);
}

bool Scheduler::isUpdateScheduled(TargetId target) const {
    return impl_->updates.find([&](const UpdateEntry& u) { return u.target == target && !u.cancelled; });
}

void Scheduler::pauseTarget(TargetId target) {
    impl_->paused.insert(target);
}
void Scheduler::resumeTarget(TargetId target) {
    impl_->paused.erase(target);
}
bool Scheduler::isTargetPaused(TargetId target) const {
    return impl_->paused.contains(target);
}

std::unordered_set<TargetId> Scheduler::pauseAllTargets() {
    std::unordered_set<TargetId> newlyPaused;
    auto note = [&](TargetId id) {
        // Targets that were already paused are left out of the result, so passing it to
        // resumeTargets() does not wake them.
        if (impl_->paused.insert(id).second) newlyPaused.insert(id);
    };
    impl_->timers.forEach([&](Timer& t) { note(t.target); });
    impl_->updates.forEach([&](UpdateEntry& u) { note(u.target); });
    return newlyPaused;
}

void Scheduler::resumeTargets(const std::unordered_set<TargetId>& targets) {
    for (TargetId id : targets) impl_->paused.erase(id);
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadQueue_.push_back(std::move(function));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> queued;
    {
        // The lock covers only the swap. Running the functions under it would deadlock as soon as
        // one of them queued another, since the mutex is not recursive.
        std::lock_guard lock(mainThreadMutex_);
        queued.swap(mainThreadQueue_);
    }
    // Functions queued while these run wait for the next update.
    for (auto& fn : queued) {
        if (fn) fn();
    }

    const float scaled = dt * timeScale_;
    // The paused set is checked just before each call, so a callback that pauses another target
    // takes effect within the same frame.
    impl_->updates.forEach([&](UpdateEntry& u) {
        if (!impl_->paused.contains(u.target)) u.callback(scaled);
    });
    impl_->timers.forEach([&](Timer& t) {
        if (!t.cancelled && !impl_->paused.contains(t.target)) impl_->advance(t, scaled);
    });
}

}  // namespace engine
