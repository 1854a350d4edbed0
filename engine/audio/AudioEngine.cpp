/*
 * Keeps a table of live tracks under engine ids and drives whichever backend is installed. play2d
 * adds a track once the backend has started it; the track leaves through stop, setBackend, or
 * deliverFinish when the backend reports its end. The scheduled update first takes over a backend
 * opened in the background, then lets the current one report finishes. The table holds path, loop,
 * volume and pause state, so a takeover can restart the tracks from it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/VirtualAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Threads.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
float clampVolume(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
constexpr const char* kTickKey = "engine.audio";
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

// A virtual backend is installed from the start, so backend_ is never null while a device is still
// being opened.
AudioEngine::AudioEngine() : targetId_(newTargetId()) {
    installBackend(std::make_unique<VirtualAudioBackend>());
}

void AudioEngine::installBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<VirtualAudioBackend>();
    // Each new backend needs the report set anew; without it reportFinished does nothing and ended
    // tracks would stay in the table.
    backend_->setFinishReport([this](int id) { deliverFinish(id); });
}

void AudioEngine::openBackendInBackground(std::function<std::unique_ptr<AudioBackend>()> open) {
    // An earlier opening is waited for and installed first, so the assignment below never
    // overwrites a pending result.
    takeOverOpenedBackend(true);
    // Without threads (the browser) the device is opened by finishOpeningBackend, which the host calls
    // on the player's first tap: a page may only start sound then.
    opening_ = std::async(kHasThreads ? std::launch::async : std::launch::deferred, std::move(open));
}

void AudioEngine::finishOpeningBackend() {
    takeOverOpenedBackend(true);
}

void AudioEngine::takeOverOpenedBackend(bool wait) {
    if (!opening_.valid()) return;
    // A deferred future answers deferred, not ready, so polling from update or play2d does not run
    // it; it runs only at a get().
    if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // get() leaves opening_ invalid, so a result is taken once. A null result keeps the current
    // backend and its tracks.
    std::unique_ptr<AudioBackend> opened = opening_.get();
    if (!opened) return;
    // The old backend is silenced but tracks_ stays, which keeps ids, callbacks and pause state
    // for the restart below.
    for (const auto& [id, track] : tracks_) backend_->stop(id);
    installBackend(std::move(opened));
    log(std::string("audio: using the ") + backend_->name() + " backend");
    for (auto& [id, track] : tracks_) {
        const std::string fullPath = FileUtils::getInstance().fullPathForFilename(track.path);
        if (fullPath.empty() || !backend_->start(id, fullPath, track.loop, track.volume)) continue;
        if (track.state == AudioState::Paused) backend_->pause(id);
    }
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // A backend still being opened would otherwise take over afterwards.
    if (opening_.valid()) opening_.get();
    for (const auto& [id, track] : tracks_) backend_->stop(id);
    tracks_.clear();
    installBackend(std::move(backend));
    log(std::string("audio: using the ") + backend_->name() + " backend");
}

void AudioEngine::setScheduler(Scheduler* scheduler) {
    // The tick moves with the scheduler. After a null, the next play2d schedules it again through
    // ensureTicking.
    if (Scheduler* old = this->scheduler()) old->unschedule(kTickKey, targetId_);
    scheduler_ = scheduler;
    if (scheduler_) ensureTicking();
}

Scheduler* AudioEngine::scheduler() const {
    if (scheduler_) return scheduler_;
    Director* director = Director::peekInstance();
    return director ? director->getScheduler() : nullptr;
}

void AudioEngine::ensureTicking() {
    // Asked of the scheduler itself rather than remembered: a director torn down and built again
    // (as tests do) brings a new scheduler that knows nothing of us.
    Scheduler* s = scheduler_ ? scheduler_ : Director::getInstance()->getScheduler();
    if (!s || s->isScheduled(kTickKey, targetId_)) return;
    s->schedule([this](float) { update(); }, targetId_, 0.0f, false, kTickKey);
}

AudioEngine::Track* AudioEngine::find(int id) {
    auto it = tracks_.find(id);
    return it == tracks_.end() ? nullptr : &it->second;
}

const AudioEngine::Track* AudioEngine::find(int id) const {
    auto it = tracks_.find(id);
    return it == tracks_.end() ? nullptr : &it->second;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume) {
    ++counts_.play;
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(filePath);
    if (fullPath.empty()) {
        logf("audio: \"%s\" not found", filePath.c_str());
        return kInvalidId;
    }
    ensureTicking();
    // Polled before the start, so a backend that is ready plays the new track directly instead of
    // restarting it a frame later.
    takeOverOpenedBackend(false);
    // The id is spent even if start fails: when the track for id 1 cannot play, the next attempt
    // gets 2. A file that is not found spends none.
    const int id = nextId_++;
    volume = clampVolume(volume);
    if (!backend_->start(id, fullPath, loop, volume)) {
        logf("audio: cannot play \"%s\"", fullPath.c_str());
        return kInvalidId;
    }
    Track track;
    track.path = filePath;
    track.loop = loop;
    track.volume = volume;
    tracks_.emplace(id, std::move(track));
    return id;
}

void AudioEngine::stop(int id) {
    ++counts_.stop;
    // Erased before the backend is told, so a finish that still arrives for this id finds no track
    // and calls nothing.
    if (tracks_.erase(id) == 0) return;
    backend_->stop(id);
}

void AudioEngine::stopAll() {
    // A copy, since stop erases from tracks_. Each track counts as one stop, while pauseAll counts
    // once in total.
    auto ids = trackIds();
    for (int id : ids) stop(id);
}

void AudioEngine::pause(int id) {
    ++counts_.pause;
    Track* track = find(id);
    if (!track || track->state != AudioState::Playing) return;
    track->state = AudioState::Paused;
    backend_->pause(id);
}

void AudioEngine::resume(int id) {
    ++counts_.resume;
    Track* track = find(id);
    if (!track || track->state != AudioState::Paused) return;
    track->state = AudioState::Playing;
    // If this stayed set, the sequence pauseAll, resume(1), pause(1), resumeAll would resume track
    // 1 although it was last paused on its own.
    track->pausedByAll = false;
    backend_->resume(id);
}

void AudioEngine::pauseAll() {
    ++counts_.pause;
    for (auto& [id, track] : tracks_) {
        if (track.state != AudioState::Playing) continue;
        track.state = AudioState::Paused;
        track.pausedByAll = true;
        backend_->pause(id);
    }
}

void AudioEngine::resumeAll() {
    ++counts_.resume;
    for (auto& [id, track] : tracks_) {
        if (track.state != AudioState::Paused || !track.pausedByAll) continue;
        track.state = AudioState::Playing;
        track.pausedByAll = false;
        backend_->resume(id);
    }
}

void AudioEngine::setVolume(int id, float volume) {
    ++counts_.setVolume;
    Track* track = find(id);
    if (!track) return;
    track->volume = clampVolume(volume);
    backend_->setVolume(id, track->volume);
}

float AudioEngine::getVolume(int id) const {
    const Track* track = find(id);
    return track ? track->volume : 0.0f;
}

bool AudioEngine::isLoop(int id) const {
    const Track* track = find(id);
    return track && track->loop;
}

AudioState AudioEngine::getState(int id) const {
    const Track* track = find(id);
    return track ? track->state : AudioState::None;
}

std::string AudioEngine::getFilePath(int id) const {
    const Track* track = find(id);
    return track ? track->path : std::string();
}

void AudioEngine::setFinishCallback(int id, AudioFinishCallback callback) {
    if (Track* track = find(id)) track->callback = std::move(callback);
}

std::vector<int> AudioEngine::trackIds() const {
    std::vector<int> ids;
    ids.reserve(tracks_.size());
    for (const auto& entry : tracks_) ids.push_back(entry.first);
    return ids;
}

void AudioEngine::deliverFinish(int id) {
    auto it = tracks_.find(id);
    if (it == tracks_.end()) return;  // stopped before the news arrived
    Track track = std::move(it->second);
    // Forget the track before the callback, which may well start the same file again.
    tracks_.erase(it);
    backend_->forget(id);
    if (track.callback) track.callback(id, track.path);
}

void AudioEngine::update() {
    takeOverOpenedBackend(false);
    backend_->update();
}

void AudioEngine::reset() {
    // nextId_ is not reset, so ids handed out before stay unknown afterwards instead of matching
    // new tracks.
    setBackend(nullptr);
    counts_ = {};
}

}  // namespace engine
