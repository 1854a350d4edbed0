#pragma once

#include <memory>
#include <string>

// The video-reward ad plug-in's start-up handshake: initialise it with the app's package name and the
// two movie ids, hear whether that worked, then let it prepare a movie. Phones install their vendor
// bridge; the desktop's stand-in answers a frame later.
class VideoRewardInitListener {
  public:
    virtual ~VideoRewardInitListener() = default;
    virtual void initSuccess() = 0;
    virtual void initFailure(const char* message) = 0;
};

class VideoRewardPrepareListener {
  public:
    virtual ~VideoRewardPrepareListener() = default;
    virtual void prepareAdSuccess() = 0;
    virtual void prepareAdFailure(const char* message) = 0;
};

class VideoRewardPlugin {
  public:
    virtual ~VideoRewardPlugin() = default;
    virtual void init(const std::string& packageName, const std::string& iosMovieId,
                      const std::string& androidMovieId, VideoRewardInitListener* listener) = 0;
    virtual void prepareAd(VideoRewardPrepareListener* listener) = 0;

    static VideoRewardPlugin* installed();
    static void install(std::unique_ptr<VideoRewardPlugin> plugin);
};
