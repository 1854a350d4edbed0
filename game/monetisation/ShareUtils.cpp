/*
 * Hands a post to the one installed platform object and turns its report of a finished post into a
 * custom event, queued so that it is sent on the main thread. setPlatform has to come before
 * share, which otherwise logs a line and drops the post.
 */
#include "game/monetisation/ShareUtils.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Value.h"
#include "game/services/GameEvents.h"

namespace {
std::unique_ptr<SharePlatform>& platform() {
    static std::unique_ptr<SharePlatform> p;
    return p;
}
}  // namespace

void ShareUtils::setPlatform(std::unique_ptr<SharePlatform> p) {
    platform() = std::move(p);
}

SharePlatform* ShareUtils::getPlatform() {
    return platform().get();
}

void ShareUtils::share(ShareType type, std::string text, std::string link, std::string imagePath) {
    if (!platform()) {
        engine::log("ShareUtils: no sharing on this platform");
        return;
    }
    platform()->share(type == Twitter, text, link, imagePath);
}

// The lambda runs after this call has returned, so it captures the finished int by value. A type
// other than Twitter gives 1, in step with share.
void ShareUtils::shareEnd(ShareType type) {
    const int target = type == Twitter ? 0 : 1;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([target] {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(GameEvents::ShareEnd,
                                                                                   engine::Value(target));
    });
}
