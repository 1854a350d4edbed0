#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing, but keeps time like a device would: each track has the real length of its file and
// finishes on the engine clock (a virtual clock in tests and headless runs). Used for tests, headless
// runs and machines without an audio device; tests read what is playing through tracks().
class VirtualAudioBackend final : public AudioBackend {
  public:
    struct Track {
        int id = 0;
        std::string path;  // full path
        bool loop = false;
        float volume = 1.0f;
        bool paused = false;
        double duration = 0.0;  // seconds
        double position = 0.0;  // seconds into the current pass
    };

    const char* name() const override { return "virtual"; }
    bool start(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    void update() override;

    // Oldest first.
    std::vector<Track> tracks() const;
    const Track* find(int id) const;

  private:
    struct Running {
        Track track;
        double lastTime = 0.0;  // clock time up to which position is counted
    };
    void advance(Running& running, double now) const;

    std::map<int, Running> running_;
};

}  // namespace engine
