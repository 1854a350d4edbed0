#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Value.h"

// The few engine services the state library uses: the director's scheduler and event dispatcher.
namespace state_engine {

void scheduleEverySecond(engine::SchedulerFunc callback, engine::TargetId target, std::string_view key);
void scheduleOnce(engine::SchedulerFunc callback, engine::TargetId target, float delay, std::string_view key);
bool isScheduled(engine::TargetId target, std::string_view key);
void unscheduleAll(engine::TargetId target);

void dispatch(std::string_view eventName);
void dispatch(std::string_view eventName, const engine::Value& value);

}  // namespace state_engine
