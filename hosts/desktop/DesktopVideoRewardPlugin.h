#pragma once

#include "game/app/VideoRewardPlugin.h"

// The desktop has no movie plug-in to start: initialising and preparing succeed a frame later, on the
// game thread, as the phone's plug-in reports them.
class DesktopVideoRewardPlugin final : public VideoRewardPlugin {
  public:
    void init(const std::string& packageName, const std::string& iosMovieId,
              const std::string& androidMovieId, VideoRewardInitListener* listener) override;
    void prepareAd(VideoRewardPrepareListener* listener) override;
};
