#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"

namespace engine {

class Scheduler;

enum class AudioState { None, Playing, Paused };

// Called with the track id and the path it was started with, on the game thread, when a track
// plays to its end. A stopped track gets no call.
using AudioFinishCallback = std::function<void(int id, const std::string& filePath)>;

// The id-based audio engine. Every started track gets an id that is never 0 and never reused, so
// 0 can stand for "nothing played" and a stale id can never touch a newer track.
class AudioEngine {
  public:
    static constexpr int kInvalidId = -1;

    struct CallCounts {
        int play = 0;
        int stop = 0;
        int pause = 0;
        int resume = 0;
        int setVolume = 0;
        int total() const { return play + stop + pause + resume + setVolume; }
    };

    static AudioEngine& getInstance();

    // Stops everything the previous backend played (without finish calls) and installs this one.
    // Null installs the virtual backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // Opens a backend on a thread of its own (finding and opening a sound device can take a tenth of a
    // second, longer without one) while the current backend goes on. Once it is open it takes over
    // at the next frame or play2d: every track then playing or paused starts again on it from the
    // beginning, in the same state and at the same volume, under the same id.
    void openBackendInBackground(std::function<std::unique_ptr<AudioBackend>()> open);
    // Waits for a backend being opened in the background and takes it over now.
    void finishOpeningBackend();

    // The scheduler whose frames drive the engine (finishes are delivered from its update, on the
    // game thread). Null, the default, means the director's scheduler, whichever director is current
    // when a track starts.
    void setScheduler(Scheduler* scheduler);

    // Resolves the file through the search paths. Returns the new id, or kInvalidId.
    int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);
    void stop(int id);
    void stopAll();
    void pause(int id);
    void resume(int id);
    // Pauses every playing track; resumeAll resumes exactly those, so a track paused on its own
    // stays paused.
    void pauseAll();
    void resumeAll();
    void setVolume(int id, float volume);
    float getVolume(int id) const;
    bool isLoop(int id) const;
    AudioState getState(int id) const;
    std::string getFilePath(int id) const;
    void setFinishCallback(int id, AudioFinishCallback callback);

    // Ids of the tracks that are playing or paused, oldest first.
    std::vector<int> trackIds() const;
    const CallCounts& callCounts() const { return counts_; }

    // Per frame, on the game thread: the engine schedules it itself; tests may call it directly.
    void update();

    // Stops everything, forgets every track and puts the virtual backend back (between tests).
    void reset();

  private:
    struct Track {
        std::string path;
        bool loop = false;
        float volume = 1.0f;
        AudioState state = AudioState::Playing;
        bool pausedByAll = false;
        AudioFinishCallback callback;
    };

    AudioEngine();
    void installBackend(std::unique_ptr<AudioBackend> backend);
    void takeOverOpenedBackend(bool wait);
    void deliverFinish(int id);
    Scheduler* scheduler() const;
    void ensureTicking();
    Track* find(int id);
    const Track* find(int id) const;

    std::unique_ptr<AudioBackend> backend_;
    std::future<std::unique_ptr<AudioBackend>> opening_;
    std::map<int, Track> tracks_;
    int nextId_ = 1;
    CallCounts counts_;
    Scheduler* scheduler_ = nullptr;
    TargetId targetId_;
};

}  // namespace engine
