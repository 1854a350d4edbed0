/*
 * Keeps a position for each track and moves it on by the clock time passed since the track was
 * last looked at. advance does that sum for both pause and update, and update then reports the
 * tracks that have reached their end. Nothing moves between those calls, so positions read from
 * outside are as old as the last one.
 */
#include "engine/audio/VirtualAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Clock.h"

namespace engine {

bool VirtualAudioBackend::start(int id, const std::string& fullPath, bool loop, float volume) {
    const auto duration = probeAudioDuration(fullPath);
    // A file whose length cannot be read is refused, as its end could never be timed.
    if (!duration) return false;
    Running running;
    running.track.id = id;
    running.track.path = fullPath;
    running.track.loop = loop;
    running.track.volume = volume;
    running.track.duration = *duration;
    running.lastTime = clock().nowPrecise();
    running_[id] = std::move(running);
    return true;
}

void VirtualAudioBackend::stop(int id) {
    running_.erase(id);
}

void VirtualAudioBackend::pause(int id) {
    auto it = running_.find(id);
    if (it == running_.end() || it->second.track.paused) return;
    // Counts the time played so far before the flag is set, because advance adds nothing to a
    // paused track.
    advance(it->second, clock().nowPrecise());
    it->second.track.paused = true;
}

void VirtualAudioBackend::resume(int id) {
    auto it = running_.find(id);
    if (it == running_.end() || !it->second.track.paused) return;
    it->second.track.paused = false;
    // Otherwise the paused time since the last update would count as played.
    it->second.lastTime = clock().nowPrecise();
}

void VirtualAudioBackend::setVolume(int id, float volume) {
    auto it = running_.find(id);
    if (it != running_.end()) it->second.track.volume = volume;
}

void VirtualAudioBackend::advance(Running& running, double now) const {
    Track& track = running.track;
    // A clock that steps back counts as no time passed, so positions never run backwards.
    const double elapsed = std::max(0.0, now - running.lastTime);
    running.lastTime = now;
    if (track.paused) return;
    track.position += elapsed;
    // A 10-second loop at 9.5 that plays one more second lands on 0.5. A zero length is left out
    // because fmod by zero gives no number.
    if (track.loop && track.duration > 0.0) track.position = std::fmod(track.position, track.duration);
}

void VirtualAudioBackend::update() {
    const double now = clock().nowPrecise();
    std::vector<int> finished;
    for (auto& [id, running] : running_) {
        advance(running, now);
        if (!running.track.loop && running.track.position >= running.track.duration) finished.push_back(id);
    }
    // Reported after the walk: a finish callback may start or stop tracks.
    for (int id : finished) {
        // Erased first, so a callback no longer finds the track here. If it stops another track in
        // this list, that one is still reported, and the engine ignores an id it no longer knows.
        running_.erase(id);
        reportFinished(id);
    }
}

std::vector<VirtualAudioBackend::Track> VirtualAudioBackend::tracks() const {
    std::vector<Track> out;
    out.reserve(running_.size());
    for (const auto& entry : running_) out.push_back(entry.second.track);
    return out;
}

const VirtualAudioBackend::Track* VirtualAudioBackend::find(int id) const {
    auto it = running_.find(id);
    // Points into the map, so it is good only until that track is erased.
    return it == running_.end() ? nullptr : &it->second.track;
}

}  // namespace engine
