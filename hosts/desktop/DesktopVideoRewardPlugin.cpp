/*
 * Answers both requests with success by queueing a function on the director's scheduler; no movie
 * is loaded and the movie ids are ignored.
 */
#include "hosts/desktop/DesktopVideoRewardPlugin.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

void DesktopVideoRewardPlugin::init(const std::string& packageName, const std::string&, const std::string&,
                                    VideoRewardInitListener* listener) {
    engine::logf("desktop video plug-in: init for %s", packageName.c_str());
    if (!listener) return;
    // The listener is captured as a raw pointer, so it must still exist when the queued function
    // runs.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [listener] { listener->initSuccess(); });
}

void DesktopVideoRewardPlugin::prepareAd(VideoRewardPrepareListener* listener) {
    if (!listener) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [listener] { listener->prepareAdSuccess(); });
}
