/*
 * Keeps the one installed plug-in in a function-local static; installing another destroys the
 * previous one.
 */
#include "game/app/VideoRewardPlugin.h"

namespace {
std::unique_ptr<VideoRewardPlugin>& slot() {
    static std::unique_ptr<VideoRewardPlugin> plugin;
    return plugin;
}
}  // namespace

VideoRewardPlugin* VideoRewardPlugin::installed() {
    return slot().get();
}

void VideoRewardPlugin::install(std::unique_ptr<VideoRewardPlugin> plugin) {
    slot() = std::move(plugin);
}
