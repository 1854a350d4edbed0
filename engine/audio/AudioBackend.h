#pragma once

#include <functional>
#include <string>

namespace engine {

// What actually makes (or pretends to make) the sound. The AudioEngine owns the ids, the callbacks and
// the state of every track; a backend only plays what it is told and reports tracks that played to
// their end. Every method is called on the game thread.
class AudioBackend {
  public:
    // Reports that a track played to its end; only ever called on the game thread, from update().
    using FinishReport = std::function<void(int id)>;

    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    void setFinishReport(FinishReport report) { report_ = std::move(report); }

    // Starts the file (a full path) under the engine's id. False when it cannot be played.
    virtual bool start(int id, const std::string& fullPath, bool loop, float volume) = 0;
    // Stops a track; no finish is reported for it afterwards.
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    // The engine has delivered the finish of this id and forgets it.
    virtual void forget(int /*id*/) {}
    // Once per frame on the game thread: report what has finished since the last frame.
    virtual void update() {}

  protected:
    void reportFinished(int id) const {
        if (report_) report_(id);
    }

  private:
    FinishReport report_;
};

}  // namespace engine
