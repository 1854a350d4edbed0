#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer: every track is one mixer channel playing a fully decoded chunk, so a
// loop repeats sample-exactly. SDL_mixer reports a finished channel on its audio thread; the id is
// queued and reported on the game thread at the next frame.
class SdlAudioBackend final : public AudioBackend {
  public:
    struct Pcm {
        int sampleRate = 0;
        int channels = 0;
        std::vector<int16_t> samples;  // interleaved
        double seconds() const {
            return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
        }
    };

    // Null when there is no audio device (a log line says why).
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "SDL_mixer"; }
    bool start(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    void forget(int id) override;
    void update() override;

    // Whether the mixer is still sounding this track (playing or paused).
    bool isSounding(int id) const;
    // Decodes a file the way it would be played, in the device's format (16-bit samples).
    std::optional<Pcm> decode(const std::string& fullPath) const;

  private:
    struct Playing {
        int channel = -1;
        std::string path;
    };
    struct CachedChunk {
        Mix_Chunk* chunk = nullptr;
        int users = 0;
    };

    SdlAudioBackend(int sampleRate, int channels);
    static void onChannelFinished(int channel);
    int ownedChannel(int id) const;
    int claimFreeChannel(int id);
    Mix_Chunk* acquireChunk(const std::string& path);
    void releaseChunk(const std::string& path);

    int sampleRate_;
    int channels_;
    std::map<int, Playing> playing_;             // game thread only
    std::map<std::string, CachedChunk> chunks_;  // game thread only

    // Which id each mixer channel plays (0 for none) and the ids that ended; shared with the audio
    // thread.
    mutable std::mutex channelMutex_;
    std::vector<int> channelIds_;
    std::vector<int> finished_;
};

// The device backend when a device opens, else the virtual one; the game runs either way.
std::unique_ptr<AudioBackend> openAudioBackend();
// The same, on a thread that SDL did not create (AudioEngine::openBackendInBackground): what SDL kept
// for the thread is let go before it ends.
std::unique_ptr<AudioBackend> openAudioBackendOnOwnThread();

}  // namespace engine
