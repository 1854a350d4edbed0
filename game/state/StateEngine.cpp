/*
 * Thin forwarding layer between the state code and the director's scheduler and event dispatcher.
 * A timer is identified by its target and key together, so the pair given when scheduling is the
 * one to ask isScheduled() about. Scheduling and dispatching need a live director, while
 * unscheduleAll() also works without one.
 */
#include "game/state/StateEngine.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace state_engine {

namespace {

engine::Scheduler& scheduler() {
    return *engine::Director::getInstance()->getScheduler();
}
engine::EventDispatcher& dispatcher() {
    return *engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

void scheduleEverySecond(engine::SchedulerFunc callback, engine::TargetId target, std::string_view key) {
    scheduler().schedule(std::move(callback), target, 1.0f, engine::Scheduler::kRepeatForever, 0.0f, false,
                         key);
}

void scheduleOnce(engine::SchedulerFunc callback, engine::TargetId target, float delay,
                  std::string_view key) {
    scheduler().scheduleOnce(std::move(callback), target, delay, key);
}

bool isScheduled(engine::TargetId target, std::string_view key) {
    return scheduler().isScheduled(key, target);
}

// Drops the target's timers under every key. With no director there is no scheduler to ask, so the
// call does nothing.
void unscheduleAll(engine::TargetId target) {
    // The director may already be gone when the last singleton dies at process exit.
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(target);
    }
}

void dispatch(std::string_view eventName) {
    dispatcher().dispatchCustomEvent(eventName);
}

void dispatch(std::string_view eventName, const engine::Value& value) {
    dispatcher().dispatchCustomEvent(eventName, value);
}

}  // namespace state_engine
