#include "platform/android/GameThread.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

void runOnGameThread(std::function<void()> task) {
    // peekInstance: a Java thread must never be the one that builds (or rebuilds) the director.
    engine::Director* director = engine::Director::peekInstance();
    if (!director) {
        engine::log("runOnGameThread: no game loop; a Java callback was dropped");
        return;
    }
    director->getScheduler()->performFunctionInMainThread(std::move(task));
}
